#pragma once

#include <QObject>

#include <functional>

class QMenu;
class QWidget;
class Settings;
class UiServices;

// 文件 ▸ 最近打开的文件: the last files opened or saved, newest first, kept in the settings.
// Choosing one hands it to the window's way of opening a file; a file that is gone is
// reported and leaves the list.
class RecentFilesMenu : public QObject
{
    Q_OBJECT

public:
    using Opener = std::function<void(const QString &path)>;

    RecentFilesMenu(QMenu *menu, Settings *settings, UiServices *ui, QWidget *dialogParent,
                    Opener open);

    // Puts `path` at the top of the list.
    void add(const QString &path);
    // Opens the list's file as the menu item does.
    void openRecent(const QString &path);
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
