/*
 * Keeps a submenu in step with the file list in the settings, which is the only copy of that list.
 * add, clear and openRecent change the settings alone; rebuild reads them when the menu is about
 * to show, so changes appear at the next opening.
 */
#include "document/RecentFilesMenu.h"

#include "core/RecentList.h"
#include "toolkit/Settings.h"
#include "toolkit/UiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

using namespace Qt::StringLiterals;

RecentFilesMenu::RecentFilesMenu(QMenu *menu, Settings *settings, UiServices *ui,
                                 QWidget *dialogParent, Opener open)
    : QObject(menu), m_menu(menu), m_open(std::move(open)), m_settings(settings), m_ui(ui),
      m_dialogParent(dialogParent)
{
    m_menu->setToolTipsVisible(true);
    // Built as it opens: rebuilding while one of its items is being triggered would delete it.
    connect(m_menu, &QMenu::aboutToShow, this, &RecentFilesMenu::rebuild);
    // Filled once now as well, so the actions exist before the first opening.
    rebuild();
}

void RecentFilesMenu::add(const QString &path)
{
    const QString clean = RecentList::normalisedPath(path);
    m_settings->setRecentFiles(
        RecentList::pushed(m_settings->recentFiles(), clean, RecentList::RecentFilesCap));
    m_settings->setLastFolder(QFileInfo(clean).absolutePath());
}

void RecentFilesMenu::clear()
{
    m_settings->setRecentFiles({});
}

void RecentFilesMenu::openRecent(const QString &path)
{
    // A folder at this path counts as gone too. Removal compares whole strings, so path must be
    // spelled as it is in the list.
    if (!QFileInfo(path).isFile()) {
        QStringList files = m_settings->recentFiles();
        files.removeAll(path);
        m_settings->setRecentFiles(files);
        m_ui->showError(
            m_dialogParent, tr("最近打开的文件"),
            tr("文件“%1”已不存在，已从列表中移除。").arg(QDir::toNativeSeparators(path)));
        return;
    }
    m_open(path);
}

void RecentFilesMenu::rebuild()
{
    m_menu->clear();
    const QStringList files = m_settings->recentFiles();
    // Runs parallel to files: names.at(i) belongs to files.at(i).
    QStringList names;
    for (const QString &path : files)
        names << QFileInfo(path).fileName();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &path = files.at(i);
        const QString shown = QDir::toNativeSeparators(path);
        // The name alone, unless two entries share it.
        const QString label = names.count(names.at(i)) > 1 ? shown : names.at(i);
        // The number is filled in first and the label last, so a % sequence in a file name is not
        // taken for a place marker.
        QAction *action = m_menu->addAction(u"%1  %2"_s.arg(i + 1).arg(label));
        action->setObjectName(u"recentFile"_s);
        action->setToolTip(shown);
        action->setStatusTip(shown);
        action->setData(path);
        // The path is captured by value, since the local list is gone when the action fires.
        connect(action, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    if (files.isEmpty()) {
        QAction *none = m_menu->addAction(tr("（无）"));
        none->setEnabled(false);
    }
    m_menu->addSeparator();
    QAction *clearAction = m_menu->addAction(tr("清除列表"));
    clearAction->setObjectName(u"clearRecentFiles"_s);
    clearAction->setEnabled(!files.isEmpty());
    connect(clearAction, &QAction::triggered, this, &RecentFilesMenu::clear);
}
