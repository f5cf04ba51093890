#pragma once

#include "dialogs/DialogContext.h"
#include "document/FindInFilesPanel.h"
#include "toolkit/CommandRegistry.h"

#include <QMainWindow>
#include <QMultiHash>
#include <QPointer>

#include <memory>
#include <vector>

class Document;
class DocumentController;
class FindReplacePanel;
class RecentFilesMenu;
class RecentSitesMenu;
class SitePanel;
class Settings;
class LivePreviewPane;
class QSplitter;
class QTabBar;
class QVBoxLayout;
class MarkupCheckPanel;
class SiteCheckPanel;
class QDockWidget;
class QMenu;
class QMimeData;
class RecoveryKeeper;
class ReferencePanel;
class SnippetToolbar;
class SourceEditor;
class StatusBar;
class UiServices;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize DesignSize{702, 551};
    // How long a passing remark stays in the status bar.
    static constexpr int NoticeMs = 10000;

    // Without settings the preferences live in memory for this window only.
    explicit MainWindow(UiServices *ui, QWidget *parent = nullptr);
    MainWindow(UiServices *ui, Settings *settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens `path` in the current document without asking to save first, as a start-up
    // used to; tests and benchmarks reopen files with it. Files from the user go through
    // openInTab().
    bool openAtStart(const QString &path);
    // Opens the file in a new tab, or shows its tab when it is open already (the same file
    // under any name), or puts it in place of the untouched start-up page. Failures are
    // reported like 打开 reports them; true when the file is shown (or loading).
    bool openInTab(const QString &path);
    // At start-up: each file of the command line in a tab of this window, the first one
    // shown; without files, the tabs of the last clean exit when the user keeps them.
    void openAtStartUp(const QStringList &files);
    // Opens the files remembered at the last clean exit, each where its caret and view
    // were; files gone since are named once in the status bar.
    void restoreSession();

    // The document shown (the current tab).
    Document *currentDocument() const { return m_current; }
    int documentCount() const { return int(m_documents.size()); }
    Document *documentAt(int index) const { return m_documents.at(index).get(); }
    int currentIndex() const;
    void setCurrentDocument(Document *document);
    // Above the editor; hidden while the window holds one document, unless the user keeps it.
    QTabBar *tabBar() const { return m_tabBar; }
    // The tab commands: a fresh start-up page in a new tab; a picked file in a new tab;
    // closing a tab (asking to save a modified one; false when the user keeps it), and the
    // others; saving every modified document (false at the first that is not saved).
    Document *newTab();
    void openInNewTab();
    bool closeTab(int index);
    void closeOtherTabs(int index);
    bool saveAll();

    // The current document's editor and its file work.
    SourceEditor *editor() const { return m_editor; }
    DocumentController *document() const { return m_document; }
    StatusBar *statusPanels() const { return m_statusBar; }
    SnippetToolbar *snippetToolbar() const { return m_toolbar; }
    ReferencePanel *referencePanel() const { return m_referencePanel; }
    QMenu *editorPopupMenu() const { return m_popupMenu; }
    FindReplacePanel *findPanel() const { return m_findPanel; }
    RecentFilesMenu *recentFiles() const { return m_recentFiles; }
    Settings *settings() const { return m_settings; }
    // The markup check's dock, made on the first check; null before.
    MarkupCheckPanel *markupCheckPanel() const { return m_markupCheck; }
    // The site check's dock, made on the first check; null before.
    SiteCheckPanel *siteCheckPanel() const { return m_siteCheck; }
    // The search across files, in a dock made on first use; null before.
    QDockWidget *findInFilesDock() const { return m_findInFiles; }
    // The live preview, made when it first opens; null before.
    LivePreviewPane *livePreview() const { return m_preview; }
    // The site folder open in the site panel, remembered between runs; empty when no site is
    // open.
    QString siteFolder() const { return m_siteFolder; }
    // Makes `folder` the site: the panel shows its tree, and the folder is remembered and
    // put first among the recent sites. A folder that is not there is reported; false then.
    bool openSite(const QString &folder);
    // The site panel's dock, made when the panel first shows; null before.
    QDockWidget *siteDock() const { return m_siteDock; }
    SitePanel *sitePanel() const { return m_sitePanel; }
    RecentSitesMenu *recentSites() const { return m_recentSites; }
    const CommandRegistry &commands() const { return m_commands; }
    // The menu bar's actions for a command id (the context menu's are separate).
    QList<QAction *> menuActions(const QString &id) const { return m_menuActions.values(id); }

    // Keeps recovery copies of every document in `folder` (of those opened later too), with
    // the keepers' remarks in the status bar; says there when the folder cannot be used.
    // Returns the current document's keeper.
    RecoveryKeeper *keepRecoveryCopies(const QString &folder);
    // Offers the texts that an instance no longer running left behind, each recovered into
    // a tab of its own (the untouched start-up page first).
    void offerRecovery();

    // The right-click: the context menu at the mouse.
    void showEditorPopupMenu(const QPoint &globalPos);

signals:
    void siteFolderChanged(const QString &folder);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createLayout();
    void applySettings();
    void rememberPlacement();
    void registerCommands(); // in Commands.cpp
    void createMenus();
    // Enables the items that follow the editor and the clipboard from what they allow now.
    void updateEditStates();
    void updateTitle();
    bool acceptsDrop(const QMimeData *mime) const;
    void openDropped(const QMimeData *mime);
    void checkMarkup();
    // Checks the open site, or a folder the user picks when none is open.
    void checkSite();
    void toggleLivePreview();
    void findInFiles();
    // The open documents' texts for the search across files, and a replace-all in one of them.
    QList<FindInFilesPanel::OpenText> openTexts() const;
    qsizetype replaceInOpenDocument(const QString &path, const TextSearch &search,
                                    const QString &replacement);
    // Opens a file found by the search across files, the match selected.
    void openFound(const QString &path, qsizetype offset, qsizetype length);
    // What the snippet dialogs work on: the current document.
    DialogContext dialogContext();

    // A new document wired to the window, with the start-up page in it or empty (for a file
    // about to be read into it): at the end of the tabs and shown, or at tab `at` and left
    // unshown.
    Document *addDocument(bool withStartPage, int at = -1);
    // Reads the next file of a restored session into a tab of its own, behind the shown one.
    void restoreNextSessionFile();
    void wireDocument(Document *document);
    // The document's recovery keeper in the window's folder, its leftovers offered into tabs.
    RecoveryKeeper *keepRecovery(Document *document);
    // Takes a document out of the window without asking; the last one leaves a fresh
    // start-up page behind.
    void removeDocument(Document *document);
    void showDocument(int index);
    void updateTab(Document *document);
    void updateTabBarVisibility();
    void showTabMenu(const QPoint &pos);
    int indexOf(const Document *document) const;
    // The open document of this file, compared by canonical path; null when none.
    Document *documentWithFile(const QString &path) const;
    // Writes a document to its file, or asks for a name when it has none.
    bool saveDocument(Document *document);
    // The documents a close would lose work of.
    QList<Document *> unsavedDocuments() const;
    // The files open now, in tab order, `shown` the current one.
    void rememberSession(const Document *shown);
    void syncFormat(SourceEditor *source);
    // The keys of the tab commands, which the editors leave to the window.
    QList<QKeySequence> tabKeys() const;
    // Pair marking and folding as the preferences say.
    void applyEditorSwitches(SourceEditor *editor);
    void convertSiteEncoding();
    // The site (in MainWindowSite.cpp).
    void restoreSite();
    void openSiteFolder();
    void toggleSitePanel();
    void ensureSitePanel();
    void updateSitePanelToggle();
    // What files dragged from the site panel become in `document`: links relative to it.
    QString siteLinks(const Document *document, const QMimeData *mime, Qt::KeyboardModifiers keys);

    UiServices *m_ui;
    std::vector<std::unique_ptr<Document>> m_documents;
    SourceEditor *m_editor = nullptr;
    SnippetToolbar *m_toolbar = nullptr;
    ReferencePanel *m_referencePanel = nullptr;
    StatusBar *m_statusBar = nullptr;
    DocumentController *m_document = nullptr;
    QMenu *m_popupMenu = nullptr;
    std::unique_ptr<Settings> m_ownSettings;
    Settings *m_settings = nullptr;
    FindReplacePanel *m_findPanel = nullptr;
    RecentFilesMenu *m_recentFiles = nullptr;
    QList<QPair<CommandState, QAction *>> m_stateActions;
    bool m_restoredPlacement = false;
    MarkupCheckPanel *m_markupCheck = nullptr;
    SiteCheckPanel *m_siteCheck = nullptr;
    QDockWidget *m_findInFiles = nullptr;
    QVBoxLayout *m_editorColumn = nullptr;
    QTabBar *m_tabBar = nullptr;
    Document *m_current = nullptr;
    QString m_recoveryFolder;
    // Files of the restored session still to be read, with the tab each goes before (null:
    // at the end).
    struct PendingSessionFile
    {
        QString path;
        int caretLine = 0;
        int firstVisibleLine = 0;
        QPointer<Document> before;
    };
    QList<PendingSessionFile> m_pendingSession;
    bool m_syncingFormat = false;
    QSplitter *m_previewSplitter = nullptr;
    LivePreviewPane *m_preview = nullptr;
    CommandRegistry m_commands;
    QMultiHash<QString, QAction *> m_menuActions;
    QString m_siteFolder;
    QDockWidget *m_siteDock = nullptr;
    SitePanel *m_sitePanel = nullptr;
    RecentSitesMenu *m_recentSites = nullptr;
    bool m_placed = false;
};
