#include "app/MainWindow.h"

#include "app/MenuBuilder.h"
#include "core/ActionIds.h"
#include "core/MenuTable.h"
#include "core/WindowPlacement.h"
#include "dialogs/SiteConversionDialog.h"
#include "document/Document.h"
#include "document/DocumentController.h"
#include "document/FindReplacePanel.h"
#include "document/LivePreviewPane.h"
#include "document/MarkupCheckPanel.h"
#include "document/RecentFilesMenu.h"
#include "document/RecoveryKeeper.h"
#include "document/StatusBar.h"
#include "snippets/ReferencePanel.h"
#include "snippets/SnippetToolbar.h"
#include "toolkit/ApplicationAccessible.h"
#include "toolkit/DialogOpener.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusTipEvent>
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

    connect(m_document, &DocumentController::modifiedChanged, this, &QWidget::setWindowModified);
    connect(m_document, &DocumentController::identityChanged, this, &MainWindow::updateTitle);
    connect(m_document, &DocumentController::notice, this,
            [this](const QString &text) { m_statusBar->showNote(text, NoticeMs); });
    connect(m_editor, &SourceEditor::contextMenuRequested, this, &MainWindow::showEditorPopupMenu);
    connect(m_toolbar, &SnippetToolbar::snippetChosen, m_editor, &SourceEditor::insertSnippet);
    connect(m_referencePanel, &ReferencePanel::keywordChosen, m_editor,
            &SourceEditor::insertSnippet);
    // The Edit items follow the editor and the clipboard as they change, so their shortcuts
    // never act stale and no menu needs refreshing when it opens.
    connect(m_editor, &SourceEditor::contentChanged, this, &MainWindow::updateEditStates);
    connect(m_editor, &SourceEditor::documentLoaded, this, &MainWindow::updateEditStates);
    connect(m_editor, &SourceEditor::readOnlyChanged, this, &MainWindow::updateEditStates);
    connect(m_editor, &QsciScintilla::selectionChanged, this, &MainWindow::updateEditStates);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &MainWindow::updateEditStates);
    connect(m_findPanel, &FindReplacePanel::statusMessage, this,
            [this](const QString &text) { m_statusBar->showNote(text, NoticeMs); });
    m_editor->viewport()->installEventFilter(this);

    updateTitle();
    resize(DesignSize);
    move(50, 50);
    applySettings();

    m_document->insertHtmlTemplate();
    m_statusBar->updateFigures();
    updateEditStates();
}

MainWindow::~MainWindow()
{
    // The documents go while the window is whole: a load still running hands its editor the
    // previous text back, and a clean exit removes the recovery copy.
    m_editor->viewport()->removeEventFilter(this);
    m_editor = nullptr;
    m_document = nullptr;
    m_documents.clear();
}

void MainWindow::applySettings()
{
    if (const auto format = m_settings->editorFormat())
        m_editor->setCharFormat(*format);
    if (const auto paper = m_settings->backgroundColour())
        m_editor->setBackgroundColour(*paper);
    connect(m_editor, &SourceEditor::formatChanged, this, [this] {
        m_settings->setEditorFormat(m_editor->charFormat());
        m_settings->setBackgroundColour(m_editor->backgroundColour());
    });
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
    m_editor = currentDocument()->editor();
    m_document = currentDocument()->controller();
    row->addWidget(m_referencePanel);
    row->addWidget(m_editor, 1);
    column->addLayout(row, 1);
    m_findPanel = new FindReplacePanel(m_editor, m_settings, central);
    m_findPanel->hide();
    column->addWidget(m_findPanel);
    m_editorRow = row;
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
        builder.dynamicMenus().value(QString::fromLatin1(ActionId::RecentFilesMenu)), m_document,
        m_settings, m_ui, this);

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

void MainWindow::checkMarkup()
{
    // Made on first use, so the window is laid out as before until the check is wanted.
    if (!m_markupCheck) {
        m_markupCheck = new MarkupCheckPanel(m_editor, m_document, this);
        addDockWidget(Qt::BottomDockWidgetArea, m_markupCheck);
    }
    m_markupCheck->checkNow();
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
        delete m_editorRow->replaceWidget(m_editor, m_previewSplitter);
        m_previewSplitter->addWidget(m_editor);
        m_preview = new LivePreviewPane(m_editor, m_document, m_ui, m_settings, m_previewSplitter);
        m_previewSplitter->addWidget(m_preview);
        m_previewSplitter->setStretchFactor(0, 1);
        m_previewSplitter->setStretchFactor(1, 1);
        m_editorRow->setStretchFactor(m_previewSplitter, 1);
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
        return m_document->isModified() && !m_document->filePath().isEmpty()
                   ? QStringList{m_document->filePath()}
                   : QStringList{};
    });
    connect(dialog, &SiteConversionDialog::filesConverted, this, [this](const QStringList &files) {
        const QString open = QFileInfo(m_document->filePath()).canonicalFilePath();
        for (const QString &file : files) {
            if (!open.isEmpty() && QFileInfo(file).canonicalFilePath() == open)
                m_document->checkDiskChange();
        }
    });
    DialogOpener::open(dialog);
}

RecoveryKeeper *MainWindow::keepRecoveryCopies(const QString &folder)
{
    RecoveryKeeper *keeper = currentDocument()->keepRecoveryCopies(folder);
    connect(keeper, &RecoveryKeeper::notice, this,
            [this](const QString &text) { m_statusBar->showNote(text, NoticeMs); });
    if (!keeper->isActive()) {
        m_statusBar->showNote(tr("无法使用恢复文件夹“%1”：程序意外退出时，未保存的文本将无法恢复。")
                                  .arg(QDir::toNativeSeparators(folder)));
    }
    return keeper;
}

bool MainWindow::openAtStart(const QString &path)
{
    return m_document->openFile(path);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_document->askToSave()) {
        event->ignore();
    } else {
        m_document->cancelLoad();
        rememberPlacement();
        event->accept();
    }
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
        if (isActiveWindow() && !QApplication::activeModalWidget())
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
    const QString path = mime->urls().constFirst().toLocalFile();
    // Leave the drag's own event handling first: the prompt and the file dialog are modal.
    QTimer::singleShot(0, this, [this, path] {
        if (!m_document->askToSave())
            m_document->openFile(path);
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
    // Files dropped on the editor open; text dropped on it is the editor's business.
    if (watched == m_editor->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (acceptsDrop(drag->mimeData())) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (acceptsDrop(drop->mimeData())) {
                drop->acceptProposedAction();
                openDropped(drop->mimeData());
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
