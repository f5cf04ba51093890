// The site: the folder shown in the site panel, the 站点 menu, and links made from files
// dragged out of the panel.

#include "app/MainWindow.h"

#include "core/ActionIds.h"
#include "core/SiteLinks.h"
#include "document/Document.h"
#include "document/DocumentController.h"
#include "document/RecentSitesMenu.h"
#include "document/SitePanel.h"
#include "document/StatusBar.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>

using namespace Qt::StringLiterals;

// Unlike openSite(), this passes over a remembered folder that is empty or gone without a message,
// and leaves the stored setting as it is.
void MainWindow::restoreSite()
{
    const QString folder = m_settings->siteFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // Set before the panel is made, since ensureSitePanel() reads m_siteFolder as the new panel's
    // root.
    m_siteFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (m_settings->sitePanelShown()) {
        ensureSitePanel();
        m_siteDock->show();
    }
    updateSitePanelToggle();
}

// False comes only after the user has been told; the current site, the settings and the panel are
// then untouched.
bool MainWindow::openSite(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir()) {
        m_ui->showError(this, tr("打开站点文件夹"),
                        tr("“%1”不是文件夹，或已不存在。").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    const QString site = QDir::cleanPath(info.absoluteFilePath());
    m_recentSites->add(site);
    m_settings->setSiteFolder(site);
    // Compared before m_siteFolder is overwritten. Opening the same site again brings its panel
    // forward but sends no signal.
    const bool changed = site != m_siteFolder;
    m_siteFolder = site;
    ensureSitePanel();
    // ensureSitePanel() sets the root only when it makes the panel, so one that already exists has
    // to be given the new folder here.
    m_sitePanel->setRootFolder(site);
    m_siteDock->show();
    m_siteDock->raise();
    m_settings->setSitePanelShown(true);
    updateSitePanelToggle();
    if (changed)
        emit siteFolderChanged(site);
    return true;
}

void MainWindow::openSiteFolder()
{
    // The dialog starts in the open site, else in the folder of the current document, else in the
    // last folder used. Cancelling it changes nothing.
    QString start = m_siteFolder;
    if (start.isEmpty())
        start = m_document->folder().isEmpty() ? m_settings->lastFolder() : m_document->folder();
    if (const auto folder = m_ui->chooseFolder(this, tr("打开站点文件夹"), start))
        openSite(*folder);
}

void MainWindow::toggleSitePanel()
{
    // isHidden() tells of the dock itself; isVisible() would also be false while the window around
    // it is not shown.
    if (m_siteDock && !m_siteDock->isHidden()) {
        m_siteDock->hide();
        m_editor->setFocus();
    } else {
        ensureSitePanel();
        m_siteDock->show();
        m_siteDock->raise();
        m_sitePanel->setFocus();
    }
    // The dock exists by now: the first branch tested it and the second made it.
    m_settings->setSitePanelShown(!m_siteDock->isHidden());
    updateSitePanelToggle();
}

void MainWindow::updateSitePanelToggle()
{
    const bool shown = m_siteDock && !m_siteDock->isHidden();
    // One command may have several actions, hence values(). setChecked() emits toggled, not
    // triggered, so the command does not run again.
    for (QAction *action : m_menuActions.values(QString::fromLatin1(ActionId::ToggleSitePanel)))
        action->setChecked(shown);
}

void MainWindow::ensureSitePanel()
{
    if (m_siteDock)
        return;
    // Made on first use, so the window is laid out as before until a site is wanted.
    m_siteDock = new QDockWidget(tr("站点"), this);
    // QMainWindow's saveState() and restoreState() know a dock by its object name.
    m_siteDock->setObjectName(u"siteDock"_s);
    m_sitePanel = new SitePanel(m_ui, m_siteDock);
    m_siteDock->setWidget(m_sitePanel);
    addDockWidget(Qt::LeftDockWidgetArea, m_siteDock);
    m_sitePanel->setWebFilesOnly(m_settings->siteWebFilesOnly());
    // Empty when the panel is shown before any site has been opened.
    m_sitePanel->setRootFolder(m_siteFolder);
    m_sitePanel->setOpenDocuments({
        [this] {
            QList<DocumentController *> controllers;
            for (const auto &document : m_documents)
                controllers << document->controller();
            return controllers;
        },
        [this](DocumentController *controller) {
            for (const auto &document : m_documents) {
                if (document->controller() == controller) {
                    // Goes without a save prompt, as removeDocument() asks nothing. The return
                    // that follows is needed too: the call erases from m_documents, which ends the
                    // validity of this loop's iterators.
                    removeDocument(document.get());
                    return;
                }
            }
        },
    });
    connect(m_sitePanel, &SitePanel::openRequested, this,
            [this](const QString &path) { openInTab(path); });
    connect(m_sitePanel, &SitePanel::openFolderRequested, this, &MainWindow::openSiteFolder);
    connect(m_sitePanel, &SitePanel::webFilesOnlyChanged, m_settings,
            &Settings::setSiteWebFilesOnly);
    connect(m_sitePanel, &SitePanel::notice, this,
            [this](const QString &text) { m_statusBar->showNote(text, NoticeMs); });
    // Closed by its own button: the menu item follows. Not while the window itself goes
    // away, which hides the dock too.
    connect(m_siteDock->toggleViewAction(), &QAction::toggled, this, [this] {
        if (!isVisible())
            return;
        updateSitePanelToggle();
        m_settings->setSitePanelShown(!m_siteDock->isHidden());
    });
}

// Gives the text that wireDocument()'s drop handler hands to the editor; it is empty when the drag
// names no files.
QString MainWindow::siteLinks(const Document *document, const QMimeData *mime,
                              Qt::KeyboardModifiers keys)
{
    const QStringList files =
        QString::fromUtf8(mime->data(QString::fromLatin1(SiteLinks::MimeType)))
            .split(u'\n', Qt::SkipEmptyParts);
    if (files.isEmpty())
        return {};
    const QString page = document->controller()->filePath();
    QString folder = page.isEmpty() ? QString() : QFileInfo(page).absolutePath();
    if (folder.isEmpty()) {
        // With no page folder to measure from, the site folder serves, and without a site the
        // folder of the first dragged file.
        folder =
            m_siteFolder.isEmpty() ? QFileInfo(files.constFirst()).absolutePath() : m_siteFolder;
        m_statusBar->showNote(tr("页面尚未保存：链接按相对于站点文件夹的路径插入，"
                                 "保存到别处后请检查。"),
                              NoticeMs);
    }
    QStringList pieces;
    for (const QString &file : files) {
        const QString href = SiteLinks::relativePath(folder, file);
        // With Ctrl held the bare addresses go in, without markup around them.
        if (keys & Qt::ControlModifier) {
            pieces << href;
            continue;
        }
        // Stays invalid for files that are not images and for images whose size the reader cannot
        // tell.
        QSize size;
        if (SiteLinks::kindOf(file) == SiteLinks::Kind::Image)
            size = QImageReader(file).size(); // the header only
        pieces << SiteLinks::markup(file, href, size);
    }
    return pieces.join(Encodings::lineBreakText(document->editor()->lineEnding()));
}
