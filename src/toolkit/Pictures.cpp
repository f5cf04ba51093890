/*
 * Registers the compiled-in Qt resources on the first call only.
 */
#include "toolkit/Pictures.h"

#include <QtGlobal>

void loadPictures()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(loaded);
}
