/*
 * Offers the site folders stored in the settings as menu entries and passes a chosen one to the
 * opener given at construction. The menu holds no list of its own: the other methods write to the
 * settings, and rebuild makes new actions from them before each showing.
 */
#include "document/RecentSitesMenu.h"

#include "core/RecentList.h"
#include "toolkit/Settings.h"
#include "toolkit/UiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

using namespace Qt::StringLiterals;

RecentSitesMenu::RecentSitesMenu(QMenu *menu, Settings *settings, UiServices *ui,
                                 QWidget *dialogParent, Opener open)
    : QObject(menu), m_menu(menu), m_open(std::move(open)), m_settings(settings), m_ui(ui),
      m_dialogParent(dialogParent)
{
    m_menu->setToolTipsVisible(true);
    // Built as it opens: rebuilding while one of its items is being triggered would delete it.
    connect(m_menu, &QMenu::aboutToShow, this, &RecentSitesMenu::rebuild);
    // Gives the menu its entries before it is first shown.
    rebuild();
}

void RecentSitesMenu::add(const QString &folder)
{
    // Only the list changes here; the last folder that the recent files menu records is left
    // alone.
    m_settings->setRecentSites(RecentList::pushed(
        m_settings->recentSites(), RecentList::normalisedPath(folder), Settings::RecentSitesCap));
}

void RecentSitesMenu::clear()
{
    m_settings->setRecentSites({});
}

void RecentSitesMenu::openRecent(const QString &folder)
{
    // Something that exists but is not a folder is dropped as well. The list is saved before the
    // message appears, and the opener is not called.
    if (!QFileInfo(folder).isDir()) {
        QStringList folders = m_settings->recentSites();
        folders.removeAll(folder);
        m_settings->setRecentSites(folders);
        m_ui->showError(
            m_dialogParent, tr("最近的站点"),
            tr("文件夹“%1”已不存在，已从列表中移除。").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    m_open(folder);
}

void RecentSitesMenu::rebuild()
{
    m_menu->clear();
    const QStringList folders = m_settings->recentSites();
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString &folder = folders.at(i);
        const QString shown = QDir::toNativeSeparators(folder);
        // Sites are told apart by their whole path: many are called www or web.
        QAction *action = m_menu->addAction(u"%1  %2"_s.arg(i + 1).arg(shown));
        action->setObjectName(u"recentSite"_s);
        action->setToolTip(shown);
        action->setStatusTip(shown);
        action->setData(folder);
        // Captures the stored spelling by value: openRecent needs exactly that string to remove
        // the entry, and the local list no longer exists by then.
        connect(action, &QAction::triggered, this, [this, folder] { openRecent(folder); });
    }
    if (folders.isEmpty()) {
        QAction *none = m_menu->addAction(tr("（无）"));
        none->setEnabled(false);
    }
    m_menu->addSeparator();
    QAction *clearAction = m_menu->addAction(tr("清除列表"));
    clearAction->setObjectName(u"clearRecentSites"_s);
    // With no folders, only the disabled placeholder and this disabled action remain.
    clearAction->setEnabled(!folders.isEmpty());
    connect(clearAction, &QAction::triggered, this, &RecentSitesMenu::clear);
}
