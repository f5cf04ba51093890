#pragma once

#include "toolkit/CommandRegistry.h"

#include <QMainWindow>
#include <QMultiHash>

#include <memory>
#include <vector>

class Document;
class DocumentController;
class FindReplacePanel;
class RecentFilesMenu;
class Settings;
class LivePreviewPane;
class QHBoxLayout;
class QSplitter;
class MarkupCheckPanel;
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

    // Replaces the start-up page with a file named on the command line or dropped on the window.
    bool openAtStart(const QString &path);

    // The document shown; the window holds one for now.
    Document *currentDocument() const { return m_documents.front().get(); }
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
    // The live preview, made when it first opens; null before.
    LivePreviewPane *livePreview() const { return m_preview; }
    const CommandRegistry &commands() const { return m_commands; }
    // The menu bar's actions for a command id (the context menu's are separate).
    QList<QAction *> menuActions(const QString &id) const { return m_menuActions.values(id); }

    // Keeps recovery copies of the current document in `folder`, with the keeper's remarks in
    // the status bar; says there, and keeps saying, when the folder cannot be used.
    RecoveryKeeper *keepRecoveryCopies(const QString &folder);

    // The right-click: the context menu at the mouse.
    void showEditorPopupMenu(const QPoint &globalPos);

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
    void toggleLivePreview();
    void convertSiteEncoding();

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
    QHBoxLayout *m_editorRow = nullptr;
    QSplitter *m_previewSplitter = nullptr;
    LivePreviewPane *m_preview = nullptr;
    CommandRegistry m_commands;
    QMultiHash<QString, QAction *> m_menuActions;
    bool m_placed = false;
};
