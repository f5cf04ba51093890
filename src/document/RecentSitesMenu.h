#pragma once

#include <QObject>

#include <functional>

class QMenu;
class QWidget;
class Settings;
class UiServices;

// 站点 ▸ 最近的站点: the site folders opened last, newest first, kept in the settings. A folder
// that is gone is reported and leaves the list.
class RecentSitesMenu : public QObject
{
    Q_OBJECT

public:
    using Opener = std::function<void(const QString &folder)>;

    RecentSitesMenu(QMenu *menu, Settings *settings, UiServices *ui, QWidget *dialogParent,
                    Opener open);

    // Puts `folder` at the top of the list.
    void add(const QString &folder);
    void openRecent(const QString &folder);
    void clear();
    // Fills the menu from the list (done each time it opens).
    void rebuild();

private:
    QMenu *m_menu;
    Opener m_open;
    Settings *m_settings;
    UiServices *m_ui;
    QWidget *m_dialogParent;
};
