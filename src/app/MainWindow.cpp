#include "app/MainWindow.h"

#include "app/MenuBuilder.h"
#include "core/ActionIds.h"
#include "core/MenuTable.h"
#include "core/SiteLinks.h"
#include "core/WindowPlacement.h"
#include "dialogs/SiteConversionDialog.h"
#include "document/Document.h"
#include "document/DocumentController.h"
#include "document/FindInFilesPanel.h"
#include "document/FindReplacePanel.h"
#include "document/LivePreviewPane.h"
#include "document/MarkupCheckPanel.h"
#include "document/RecentFilesMenu.h"
#include "document/RecentSitesMenu.h"
#include "document/RecoveryKeeper.h"
#include "document/SiteCheckPanel.h"
#include "document/StatusBar.h"
#include "snippets/ReferencePanel.h"
#include "snippets/SnippetToolbar.h"
#include "toolkit/ApplicationAccessible.h"
#include "toolkit/DialogOpener.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MainWindow::MainWindow(UiServices *ui, QWidget *parent) : MainWindow(ui, nullptr, parent) {}

MainWindow::MainWindow(UiServices *ui, Settings *settings, QWidget *parent)
    : QMainWindow(parent), m_ui(ui)
{
    if (!settings) {
        m_ownSettings = std::make_unique<Settings>();
        settings = m_ownSettings.get();
    }
    m_settings = settings;
    setObjectName(u"MainWindow"_s);
    setAcceptDrops(true);
    // The pop-up menu opens as a window of its own; screen readers find it through the program.
    ApplicationAccessible::install();
    createLayout();
    m_statusBar = new StatusBar(m_editor, m_document, this);
    setStatusBar(m_statusBar);
    registerCommands();
    m_toolbar->requireCommands();
    createMenus();

    // The strips insert into whichever document is shown.
    connect(m_toolbar, &SnippetToolbar::snippetChosen, this,
            [this](const QString &piece) { m_editor->insertSnippet(piece); });
    connect(m_referencePanel, &ReferencePanel::keywordChosen, this,
            [this](const QString &piece) { m_editor->insertSnippet(piece); });
    // The Edit items follow the editor and the clipboard as they change, so their shortcuts
    // never act stale and no menu needs refreshing when it opens.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &MainWindow::updateEditStates);
    connect(m_findPanel, &FindReplacePanel::statusMessage, this,
            [this](const QString &text) { m_statusBar->showNote(text, NoticeMs); });
    connect(m_settings, &Settings::changed, this, [this](const QString &) {
        updateTabBarVisibility();
        for (const auto &document : m_documents)
            applyEditorSwitches(document->editor());
    });
    wireDocument(m_current);
    updateTabBarVisibility();

    updateTitle();
    resize(DesignSize);
    move(50, 50);
    applySettings();
    restoreSite();

    m_document->insertHtmlTemplate();
    updateTab(m_current);
    m_statusBar->updateFigures();
    updateEditStates();
}

MainWindow::~MainWindow()
{
    // The dock hides as the window goes, after the menus it would update.
    if (m_siteDock)
        m_siteDock->toggleViewAction()->disconnect(this);
    // The documents go while the window is whole: a load still running hands its editor the
    // previous text back, and a clean exit removes the recovery copies.
    for (const auto &document : m_documents)
        document->editor()->viewport()->removeEventFilter(this);
    m_editor = nullptr;
    m_document = nullptr;
    m_current = nullptr;
    m_documents.clear();
}

void MainWindow::applySettings()
{
    {
        // What the settings say is no change to write back.
        const QScopedValueRollback quiet(m_syncingFormat, true);
        if (const auto format = m_settings->editorFormat())
            m_editor->setCharFormat(*format);
        if (const auto paper = m_settings->backgroundColour())
            m_editor->setBackgroundColour(*paper);
    }
    m_document->setDialogFolder(m_settings->lastFolder());
    if (const auto rect = m_settings->windowRect()) {
        QList<QRect> screens;
        if (QScreen *primary = QGuiApplication::primaryScreen())
            screens << primary->availableGeometry();
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen != QGuiApplication::primaryScreen())
                screens << screen->availableGeometry();
        }
        setGeometry(WindowPlacement::fitted(*rect, screens));
        m_restoredPlacement = true;
    }
}

void MainWindow::rememberPlacement()
{
    m_settings->setWindowPlacement(isMaximized() ? normalGeometry() : geometry(), isMaximized());
    m_settings->sync();
}

void MainWindow::createLayout()
{
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolbar = new SnippetToolbar(m_commands, central);
    column->addWidget(m_toolbar);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_referencePanel = new ReferencePanel(central);
    m_documents.push_back(std::make_unique<Document>(m_ui, this));
    m_current = m_documents.front().get();
    m_editor = m_current->editor();
    m_document = m_current->controller();
    row->addWidget(m_referencePanel);
    // The tabs sit over the editor alone; with one document the bar is hidden and the
    // window looks as it always has.
    m_tabBar = new QTabBar(central);
    m_tabBar->setObjectName(u"documentTabs"_s);
    m_tabBar->setAccessibleName(tr("文档"));
    m_tabBar->setDocumentMode(true);
    m_tabBar->setMovable(true);
    m_tabBar->setTabsClosable(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setElideMode(Qt::ElideMiddle);
    m_tabBar->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tabBar->addTab(QString());
    m_tabBar->hide();
    m_tabBar->installEventFilter(this);
    connect(m_tabBar, &QTabBar::currentChanged, this, &MainWindow::showDocument);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, [this](int index) { closeTab(index); });
    connect(m_tabBar, &QTabBar::tabMoved, this, [this](int from, int to) {
        auto moved = std::move(m_documents[from]);
        m_documents.erase(m_documents.begin() + from);
        m_documents.insert(m_documents.begin() + to, std::move(moved));
    });
    connect(m_tabBar, &QTabBar::customContextMenuRequested, this, &MainWindow::showTabMenu);
    m_editorColumn = new QVBoxLayout;
    m_editorColumn->setContentsMargins(0, 0, 0, 0);
    m_editorColumn->setSpacing(0);
    m_editorColumn->addWidget(m_tabBar);
    m_editorColumn->addWidget(m_editor, 1);
    row->addLayout(m_editorColumn, 1);
    column->addLayout(row, 1);
    m_findPanel = new FindReplacePanel(m_editor, m_settings, central);
    m_findPanel->hide();
    column->addWidget(m_findPanel);
    setCentralWidget(central);
}

void MainWindow::createMenus()
{
    MenuBuilder builder(m_commands, MenuBuilder::Keys::Shown);
    for (const MenuEntry &top : MenuTable::menuBar())
        builder.fill(menuBar()->addMenu(top.caption), top.entries);
    m_menuActions = builder.actions();
    m_stateActions = builder.stateActions();
    m_recentFiles = new RecentFilesMenu(
        builder.dynamicMenus().value(QString::fromLatin1(ActionId::RecentFilesMenu)), m_settings,
        m_ui, this, [this](const QString &path) { openInTab(path); });
    m_recentSites = new RecentSitesMenu(
        builder.dynamicMenus().value(QString::fromLatin1(ActionId::RecentSitesMenu)), m_settings,
        m_ui, this, [this](const QString &folder) { openSite(folder); });
    for (QAction *action : m_menuActions.values(QString::fromLatin1(ActionId::ToggleSitePanel)))
        action->setCheckable(true);

    // Commands with keys and no menu item: the window holds their actions.
    for (const char *id : {ActionId::NextTab, ActionId::PreviousTab}) {
        const QString name = QString::fromLatin1(id);
        auto *action = new QAction(this);
        action->setObjectName(name);
        action->setShortcuts(m_commands.find(name)->shortcuts);
        connect(action, &QAction::triggered, this, [this, name] { m_commands.run(name); });
        addAction(action);
    }

    MenuBuilder popupBuilder(m_commands, MenuBuilder::Keys::None);
    const MenuEntry &popup = MenuTable::editorPopupMenu();
    m_popupMenu = new QMenu(popup.caption, this);
    m_popupMenu->setObjectName(u"EditorPopupMenu"_s);
    m_popupMenu->setAccessibleName(popup.caption);
    popupBuilder.fill(m_popupMenu, popup.entries);
    // The pop-up's clipboard items stay on (with nothing selected they do nothing); its 重做,
    // the one item there that can have nothing at all to do, follows the editor, and so does
    // 编辑标签, which cannot change a page still loading.
    for (const auto &stateAction : popupBuilder.stateActions()) {
        if (stateAction.first == CommandState::Redo || stateAction.first == CommandState::Writable)
            m_stateActions.append(stateAction);
    }

    // The status bar's encoding button offers the 文件 menu's encoding commands.
    MenuBuilder encodingBuilder(m_commands, MenuBuilder::Keys::None);
    auto *encodingMenu = new QMenu(tr("编码"), this);
    encodingMenu->setObjectName(u"EncodingMenu"_s);
    encodingMenu->setAccessibleName(tr("编码"));
    encodingBuilder.fill(encodingMenu, MenuTable::encodingEntries());
    m_stateActions.append(encodingBuilder.stateActions());
    m_statusBar->setEncodingMenu(encodingMenu);
}

void MainWindow::updateEditStates()
{
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    const bool selected = m_editor->hasSelectedText();
    for (const auto &[state, action] : std::as_const(m_stateActions)) {
        switch (state) {
        case CommandState::Always:
            break;
        case CommandState::Undo:
            action->setEnabled(m_editor->isUndoAvailable());
            break;
        case CommandState::Redo:
            action->setEnabled(m_editor->isRedoAvailable());
            break;
        case CommandState::Selection:
            action->setEnabled(selected);
            break;
        case CommandState::Clipboard:
            action->setEnabled(clipboard && clipboard->hasText());
            break;
        case CommandState::Writable:
            action->setEnabled(!m_editor->isReadOnly());
            break;
        case CommandState::File:
            action->setEnabled(!m_document->filePath().isEmpty());
            break;
        }
    }
}

void MainWindow::showEditorPopupMenu(const QPoint &globalPos)
{
    m_popupMenu->popup(globalPos);
}

void MainWindow::updateTitle()
{
    const QString path = m_document->filePath();
    setWindowTitle(path.isEmpty() ? u"Pagewick[*]"_s
                                  : u"Pagewick - %1[*]"_s.arg(QFileInfo(path).fileName()));
    setWindowModified(m_document->isModified());
}

void MainWindow::findInFiles()
{
    if (!m_findInFiles) {
        m_findInFiles = new QDockWidget(tr("在文件中查找/替换"), this);
        m_findInFiles->setObjectName(u"findInFilesDock"_s);
        auto *panel = new FindInFilesPanel(m_findInFiles);
        m_findInFiles->setWidget(panel);
        addDockWidget(Qt::BottomDockWidgetArea, m_findInFiles);
        connect(panel, &FindInFilesPanel::openRequested, this, &MainWindow::openFound);
        connect(panel, &FindInFilesPanel::filesWritten, this, [this](const QStringList &paths) {
            m_statusBar->showNote(tr("已改写 %1 个文件").arg(paths.size()), NoticeMs);
        });
        connect(panel, &FindInFilesPanel::chooseFolderRequested, this, [this, panel] {
            const std::optional<QString> folder =
                m_ui->chooseFolder(this, tr("选择要搜索的文件夹"), panel->folder());
            if (folder)
                panel->setFolder(*folder);
        });
        panel->setOpenDocuments(
            [this] { return openTexts(); },
            [this](const QString &path, const TextSearch &search, const QString &replacement) {
                return replaceInOpenDocument(path, search, replacement);
            });
        // Where the current page is: the folder searched unless the user picks another.
        panel->setFolder(m_document->folder().isEmpty() ? QDir::currentPath()
                                                        : m_document->folder());
        // With a site open, the site is searched.
        panel->setSiteFolder(m_siteFolder);
        if (!m_siteFolder.isEmpty())
            panel->setWhere(FindInFilesPanel::Where::Site);
        connect(this, &MainWindow::siteFolderChanged, panel, &FindInFilesPanel::setSiteFolder);
    }
    auto *panel = static_cast<FindInFilesPanel *>(m_findInFiles->widget());
    const QString selected = m_editor->selectedText();
    if (!selected.isEmpty() && !selected.contains(u'\n'))
        panel->setSearchText(selected);
    m_findInFiles->show();
    m_findInFiles->raise();
    panel->focusSearch();
}

QList<FindInFilesPanel::OpenText> MainWindow::openTexts() const
{
    QList<FindInFilesPanel::OpenText> texts;
    for (const auto &document : m_documents) {
        const DocumentController *controller = document->controller();
        if (controller->filePath().isEmpty() || controller->isLoading())
            continue;
        texts.append({controller->filePath(), QString::fromUtf8(document->editor()->utf8Text()),
                      controller->encoding()});
    }
    return texts;
}

qsizetype MainWindow::replaceInOpenDocument(const QString &path, const TextSearch &search,
                                            const QString &replacement)
{
    Document *document = documentWithFile(path);
    if (!document || document->controller()->isLoading())
        return -1;
    SourceEditor *editor = document->editor();
    const QString text = QString::fromUtf8(editor->utf8Text());
    const TextSearch::ReplaceAll result = search.replaceAll(text, replacement);
    if (result.count == 0)
        return 0;
    // One edit, so one undo step; the editor counts UTF-8 bytes.
    const qint64 start = text.left(result.span.start).toUtf8().size();
    const qint64 end = start + text.mid(result.span.start, result.span.length).toUtf8().size();
    editor->replaceRange(start, end, result.replaced, SourceEditor::Caret::AtStart);
    return result.count;
}

void MainWindow::openFound(const QString &path, qsizetype offset, qsizetype length)
{
    if (!openInTab(path))
        return;
    // The hit counts UTF-16 units of the text; the editor counts UTF-8 bytes.
    const auto select = [this, offset, length] {
        const QString text = QString::fromUtf8(m_editor->utf8Text());
        const qint64 start = text.left(offset).toUtf8().size();
        m_editor->showRange(start, start + text.mid(offset, length).toUtf8().size());
        m_editor->setFocus();
    };
    if (!m_document->isLoading()) {
        select();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        connect(m_document, &DocumentController::documentReplaced, this, [select, connection] {
            QObject::disconnect(*connection);
            select();
        });
}

void MainWindow::checkMarkup()
{
    // Made on first use, so the window is laid out as before until the check is wanted.
    if (!m_markupCheck) {
        m_markupCheck = new MarkupCheckPanel(m_editor, m_document, this);
        addDockWidget(Qt::BottomDockWidgetArea, m_markupCheck);
    }
    m_markupCheck->checkNow();
}

void MainWindow::checkSite()
{
    QString folder = siteFolder();
    if (folder.isEmpty()) {
        QString start = m_siteCheck ? m_siteCheck->folder() : QString();
        if (start.isEmpty())
            start = m_document->folder().isEmpty() ? QDir::homePath() : m_document->folder();
        const std::optional<QString> chosen =
            m_ui->chooseFolder(this, tr("选择要检查的站点文件夹"), start);
        if (!chosen || chosen->isEmpty())
            return;
        folder = *chosen;
    }
    // Made on first use, as the markup check's dock.
    if (!m_siteCheck) {
        m_siteCheck = new SiteCheckPanel(this);
        addDockWidget(Qt::BottomDockWidgetArea, m_siteCheck);
        connect(m_siteCheck, &SiteCheckPanel::openRequested, this, &MainWindow::openFound);
    }
    m_siteCheck->check(folder);
}

void MainWindow::toggleLivePreview()
{
    if (m_preview && m_preview->isVisible()) {
        m_preview->hide();
        m_editor->setFocus();
        return;
    }
    if (!m_preview) {
        // The engine starts here, on first use; until then the editor sits alone in its row.
        m_previewSplitter = new QSplitter(Qt::Horizontal, centralWidget());
        m_previewSplitter->setObjectName(u"previewSplitter"_s);
        m_previewSplitter->setChildrenCollapsible(false);
        // The layout hands back the editor's old item, ours to free.
        delete m_editorColumn->replaceWidget(m_editor, m_previewSplitter);
        m_previewSplitter->addWidget(m_editor);
        m_preview = new LivePreviewPane(m_editor, m_document, m_ui, m_settings, m_previewSplitter);
        m_previewSplitter->addWidget(m_preview);
        m_previewSplitter->setStretchFactor(0, 1);
        m_previewSplitter->setStretchFactor(1, 1);
        m_editorColumn->setStretchFactor(m_previewSplitter, 1);
    } else {
        m_preview->show();
        m_preview->refresh();
    }
    m_editor->setFocus();
}

void MainWindow::convertSiteEncoding()
{
    auto *dialog = new SiteConversionDialog(m_ui, m_document->folder(), this);
    // An open file with unsaved changes is left alone; an unmodified one that was converted
    // reloads at once, with a word in the status bar, as for any change made on disk.
    dialog->setOpenChanges([this] {
        QStringList modified;
        for (const auto &document : m_documents) {
            const DocumentController *controller = document->controller();
            if (controller->isModified() && !controller->filePath().isEmpty())
                modified << controller->filePath();
        }
        return modified;
    });
    connect(dialog, &SiteConversionDialog::filesConverted, this, [this](const QStringList &files) {
        for (const QString &file : files) {
            if (Document *open = documentWithFile(file))
                open->controller()->checkDiskChange();
        }
    });
    DialogOpener::open(dialog);
}

RecoveryKeeper *MainWindow::keepRecoveryCopies(const QString &folder)
{
    m_recoveryFolder = folder;
    RecoveryKeeper *current = nullptr;
    for (const auto &document : m_documents) {
        RecoveryKeeper *keeper = keepRecovery(document.get());
        if (document.get() == m_current)
            current = keeper;
    }
    if (!current->isActive()) {
        m_statusBar->showNote(tr("无法使用恢复文件夹“%1”：程序意外退出时，未保存的文本将无法恢复。")
                                  .arg(QDir::toNativeSeparators(folder)));
    }
    return current;
}

void MainWindow::offerRecovery()
{
    if (RecoveryKeeper *keeper = m_current->recovery())
        keeper->offerLeftovers();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The tab the user left shown, whichever tab the questions show.
    const QPointer<Document> shown = m_current;
    const QList<Document *> unsaved = unsavedDocuments();
    if (unsaved.size() == 1) {
        setCurrentDocument(unsaved.constFirst());
        if (m_document->askToSave()) {
            event->ignore();
            return;
        }
    } else if (unsaved.size() > 1) {
        QStringList names;
        for (const Document *document : unsaved) {
            const QString path = document->controller()->filePath();
            names << (path.isEmpty()
                          ? tr("第 %1 个标签页（未保存过的新文档）").arg(indexOf(document) + 1)
                          : QDir::toNativeSeparators(path));
        }
        const auto answer =
            m_ui->askSaveDocuments(this, tr("询问"), tr("下列文件已经被修改，是否保存？"), names);
        if (!answer) {
            event->ignore();
            return;
        }
        for (qsizetype i = 0; i < unsaved.size(); ++i) {
            // A save that fails or is cancelled keeps the window and every text open.
            if (answer->value(i) && !saveDocument(unsaved.at(i))) {
                event->ignore();
                return;
            }
        }
    }
    rememberSession(shown);
    if (m_siteDock)
        m_settings->setSitePanelShown(!m_siteDock->isHidden());
    for (const auto &document : m_documents)
        document->controller()->cancelLoad();
    rememberPlacement();
    event->accept();
}

QList<Document *> MainWindow::unsavedDocuments() const
{
    QList<Document *> unsaved;
    for (const auto &document : m_documents) {
        const DocumentController *controller = document->controller();
        // With other documents about, an untouched start-up page is nobody's work; alone it
        // is asked about as it always was.
        if (controller->isModified() && !controller->isLoading() &&
            (m_documents.size() == 1 || !controller->isUntouchedTemplate()))
            unsaved << document.get();
    }
    return unsaved;
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    if (m_restoredPlacement) {
        if (m_settings->windowMaximised())
            setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    // The design size is the outer size, frame included; the frame is known once shown.
    QTimer::singleShot(0, this, [this] {
        const QSize frame = frameGeometry().size() - geometry().size();
        if (!frame.isEmpty() && frame != QSize(0, 0))
            resize(DesignSize - frame);
        move(50, 50);
    });
}

bool MainWindow::event(QEvent *event)
{
    // A menu item's status tip goes to the note place: QMainWindow would show it as a
    // status-bar message, which hides the figures.
    if (event->type() == QEvent::StatusTip) {
        m_statusBar->showTip(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // Back from another program: has it touched our file? Not while one of our own modal
    // dialogs is still on its way out, and not from inside this event.
    QTimer::singleShot(0, this, [this] {
        if (isActiveWindow() && !QApplication::activeModalWidget() && m_document)
            m_document->checkDiskChange();
    });
}

bool MainWindow::acceptsDrop(const QMimeData *mime) const
{
    return mime && mime->hasUrls() && !mime->urls().isEmpty() &&
           mime->urls().constFirst().isLocalFile();
}

void MainWindow::openDropped(const QMimeData *mime)
{
    QStringList paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // Leave the drag's own event handling first: opening may ask questions.
    QTimer::singleShot(0, this, [this, paths] {
        for (const QString &path : paths)
            openInTab(path);
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (!acceptsDrop(event->mimeData()))
        return;
    event->acceptProposedAction();
    openDropped(event->mimeData());
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A middle click closes the tab under the pointer.
    if (watched == m_tabBar && event->type() == QEvent::MouseButtonRelease) {
        auto *click = static_cast<QMouseEvent *>(event);
        if (click->button() == Qt::MiddleButton) {
            const int index = m_tabBar->tabAt(click->position().toPoint());
            if (index >= 0) {
                closeTab(index);
                return true;
            }
        }
    }
    // Files dropped on an editor open; text dropped on it is the editor's business, and so
    // are files from the site panel, which become links (elsewhere in the window they open).
    const bool dragging = event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove;
    const bool dropping = event->type() == QEvent::Drop;
    if ((dragging || dropping) && qobject_cast<SourceEditor *>(watched->parent()) &&
        watched == static_cast<SourceEditor *>(watched->parent())->viewport()) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QMimeData *mime = drop->mimeData();
        const bool siteFiles = mime && mime->hasFormat(QString::fromLatin1(SiteLinks::MimeType));
        if (!siteFiles && acceptsDrop(mime)) {
            drop->acceptProposedAction();
            if (dropping)
                openDropped(mime);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
