// Stand-in until the site panel is merged, which defines this: no site is ever open here.
// Drop this file then.
#include "app/MainWindow.h"

QString MainWindow::siteFolder() const
{
    return {};
}
