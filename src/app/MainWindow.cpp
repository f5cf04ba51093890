#include "app/MainWindow.h"

#include "app/MenuBuilder.h"
#include "core/ActionIds.h"
#include "core/MenuTable.h"
#include "core/WindowPlacement.h"
#include "dialogs/GoToLineDialog.h"
#include "dialogs/DialogCommands.h"
#include "document/DocumentController.h"
#include "document/EditCommands.h"
#include "document/FindReplacePanel.h"
#include "document/LivePreviewPane.h"
#include "document/MarkupCheckPanel.h"
#include "document/OptionsHelpCommands.h"
#include "document/RecentFilesMenu.h"
#include "document/StatusBar.h"
#include "snippets/ReferencePanel.h"
#include "snippets/SnippetCommands.h"
#include "snippets/SnippetToolbar.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MainWindow::MainWindow(UiServices *ui, QWidget *parent)
    : MainWindow(ui, nullptr, parent)
{
}

MainWindow::MainWindow(UiServices *ui, Settings *settings, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(ui)
{
    if (!settings) {
        m_ownSettings = std::make_unique<Settings>();
        settings = m_ownSettings.get();
    }
    m_settings = settings;
    setObjectName(u"MainWindow"_s);
    setAcceptDrops(true);
    createLayout();
    m_document = new DocumentController(m_editor, m_ui, this);
    m_edit = new EditCommands(m_editor);
    m_statusBar = new StatusBar(m_editor, m_document, this);
    setStatusBar(m_statusBar);
    registerCommands();
    createMenus();

    connect(m_document, &DocumentController::modifiedChanged, this, &QWidget::setWindowModified);
    connect(m_document, &DocumentController::identityChanged, this, &MainWindow::updateTitle);
    connect(m_document, &DocumentController::notice, this,
            [this](const QString &text) { m_statusBar->showMessage(text, NoticeMs); });
    connect(m_editor, &SourceEditor::contextMenuRequested, this, &MainWindow::showEditorPopupMenu);
    connect(m_toolbar, &SnippetToolbar::snippetChosen, m_editor, &SourceEditor::insertSnippet);
    connect(m_referencePanel, &ReferencePanel::keywordChosen, m_editor,
            &SourceEditor::insertSnippet);
    // The Edit items follow the editor and the clipboard, so their shortcuts never act stale.
    connect(m_editor, &SourceEditor::contentChanged, this, [this] {
        setEditActionEnabled(ActionId::Undo, m_editor->isUndoAvailable());
        setEditActionEnabled(ActionId::Redo, m_editor->isRedoAvailable());
    });
    connect(m_findPanel, &FindReplacePanel::statusMessage, this,
            [this](const QString &text) { statusBar()->showMessage(text, 5000); });
    connect(m_editor, &QsciScintilla::selectionChanged, this, [this] {
        const bool selected = m_editor->hasSelectedText();
        for (const char *id : {ActionId::Cut, ActionId::Copy, ActionId::Delete})
            setEditActionEnabled(id, selected);
    });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        setEditActionEnabled(ActionId::Paste, m_edit->states().paste);
    });
    m_editor->viewport()->installEventFilter(this);

    updateTitle();
    resize(DesignSize);
    move(50, 50);
    applySettings();

    m_document->insertHtmlTemplate();
    m_statusBar->updateFigures();
    refreshEditMenu();
}

MainWindow::~MainWindow() = default;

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
    m_editor = new SourceEditor(central);
    row->addWidget(m_referencePanel);
    row->addWidget(m_editor, 1);
    column->addLayout(row, 1);
    m_findPanel = new FindReplacePanel(m_editor, m_settings, central);
    m_findPanel->hide();
    column->addWidget(m_findPanel);
    m_editorRow = row;
    setCentralWidget(central);
}

void MainWindow::registerCommands()
{
    namespace A = ActionId;
    auto add = [this](const char *id, std::function<void()> handler) {
        m_commands.add(QString::fromLatin1(id), std::move(handler));
    };
    DocumentController *doc = m_document;
    add(A::NewHtml, [doc] { doc->newHtmlDocument(); });
    add(A::NewAsp, [doc] { doc->newAspDocument(); });
    add(A::NewCss, [doc] { doc->newCssDocument(); });
    add(A::Open, [doc] { doc->openDocument(); });
    add(A::Save, [doc] { doc->saveDocumentAs(); });
    add(A::SaveAs, [doc] { doc->saveDocumentAs(); });
    add(A::Exit, [this] { close(); });

    EditCommands *edit = m_edit;
    add(A::Undo, [edit] { edit->undo(); });
    add(A::Cut, [edit] { edit->cut(); });
    add(A::Copy, [edit] { edit->copy(); });
    add(A::Paste, [edit] { edit->paste(); });
    add(A::Delete, [edit] { edit->deleteSelection(); });
    add(A::SelectAll, [edit] { edit->selectAllText(); });
    add(A::SelectWhole, [edit] { edit->selectWholeText(); });
    add(A::Redo, [edit] { edit->redo(); });
    FindReplacePanel *find = m_findPanel;
    add(A::Find, [find] { find->showFind(); });
    add(A::Replace, [find] { find->showReplace(); });
    add(A::FindNext, [find] { find->findNext(); });
    add(A::FindPrevious, [find] { find->findPrevious(); });
    add(A::GoToLine, [this] { GoToLineDialog::openFor(m_editor, this); });

    const DialogContext context{m_editor, m_ui, this, [doc] { return doc->folder(); }};
    DialogCommands::registerAll(m_commands, context);
    SnippetCommands::registerAll(m_commands, m_editor);
    OptionsHelpCommands::registerAll(m_commands, context);

    ReferencePanel *panel = m_referencePanel;
    add(A::VbReference, [panel] { panel->showPage(ReferencePanel::Vb); });
    add(A::HtmlReference, [panel] { panel->showPage(ReferencePanel::Html); });
    add(A::IhtmlReference, [panel] { panel->showPage(ReferencePanel::Ihtml); });
    add(A::AspReference, [panel] { panel->showPage(ReferencePanel::Asp); });
    add(A::CheckMarkup, [this] { checkMarkup(); });
    add(A::LivePreview, [this] { toggleLivePreview(); });
}

void MainWindow::createMenus()
{
    namespace A = ActionId;
    MenuBuilder builder(m_commands);
    builder.setShortcuts({
        {QString::fromLatin1(A::NewHtml), QKeySequence::New},
        {QString::fromLatin1(A::Open), QKeySequence::Open},
        {QString::fromLatin1(A::Save), QKeySequence::Save},
        {QString::fromLatin1(A::SaveAs), QKeySequence::SaveAs},
        {QString::fromLatin1(A::Exit), QKeySequence::Quit},
        {QString::fromLatin1(A::Undo), QKeySequence::Undo},
        {QString::fromLatin1(A::Cut), QKeySequence::Cut},
        {QString::fromLatin1(A::Copy), QKeySequence::Copy},
        {QString::fromLatin1(A::Paste), QKeySequence::Paste},
        {QString::fromLatin1(A::Delete), QKeySequence::Delete},
        {QString::fromLatin1(A::SelectAll), QKeySequence::SelectAll},
        {QString::fromLatin1(A::Find), QKeySequence::Find},
        {QString::fromLatin1(A::Replace), QKeySequence::Replace},
        {QString::fromLatin1(A::GoToLine), QKeySequence(Qt::CTRL | Qt::Key_G)},
        {QString::fromLatin1(A::LivePreview), QKeySequence(Qt::Key_F12)},
        {QString::fromLatin1(A::CheckMarkup), QKeySequence(Qt::SHIFT | Qt::Key_F12)},
    });
    for (const MenuEntry &top : MenuTable::menuBar()) {
        QMenu *menu = menuBar()->addMenu(top.caption);
        builder.fill(menu, top.entries);
        if (top.entries.constFirst().actionId == QLatin1String(A::Undo)) {
            menu->setObjectName(u"editMenu"_s);
            connect(menu, &QMenu::aboutToShow, this, &MainWindow::refreshEditMenu);
        }
    }
    m_menuActions = builder.actions();
    setStandardShortcuts();
    m_recentFiles = new RecentFilesMenu(builder.dynamicMenus().value(
                                            QString::fromLatin1(A::RecentFilesMenu)),
                                        m_document, m_settings, m_ui, this);

    MenuBuilder popupBuilder(m_commands);
    const MenuEntry &popup = MenuTable::editorPopupMenu();
    m_popupMenu = new QMenu(popup.caption, this);
    m_popupMenu->setObjectName(u"EditorPopupMenu"_s);
    popupBuilder.fill(m_popupMenu, popup.entries);
    m_popupRedo = popupBuilder.actions().values(QString::fromLatin1(A::Redo));
}

void MainWindow::setStandardShortcuts()
{
    // Every binding the desktop has for these, except Ctrl+G and Ctrl+Shift+G, which some
    // desktops give to find next/previous: here Ctrl+G goes to a line.
    const QKeySequence goToLine(Qt::CTRL | Qt::Key_G);
    const QKeySequence goToLineShifted(Qt::CTRL | Qt::SHIFT | Qt::Key_G);
    const std::pair<const char *, QList<QKeySequence>> wanted[] = {
        {ActionId::Redo, QKeySequence::keyBindings(QKeySequence::Redo)},
        {ActionId::FindNext, QKeySequence::keyBindings(QKeySequence::FindNext)
                                 << QKeySequence(Qt::Key_F3)},
        {ActionId::FindPrevious, QKeySequence::keyBindings(QKeySequence::FindPrevious)
                                     << QKeySequence(Qt::SHIFT | Qt::Key_F3)},
    };
    for (const auto &[id, bindings] : wanted) {
        QList<QKeySequence> keys;
        for (const QKeySequence &key : bindings) {
            if (key != goToLine && key != goToLineShifted && !key.isEmpty() && !keys.contains(key))
                keys << key;
        }
        for (QAction *action : m_menuActions.values(QString::fromLatin1(id)))
            action->setShortcuts(keys);
    }
}

void MainWindow::setEditActionEnabled(const char *id, bool enabled)
{
    for (QAction *action : m_menuActions.values(QString::fromLatin1(id)))
        action->setEnabled(enabled);
    // 重做 of the context menu too: it is the one item there that can have nothing to do.
    if (qstrcmp(id, ActionId::Redo) == 0) {
        for (QAction *action : std::as_const(m_popupRedo))
            action->setEnabled(enabled);
    }
}

void MainWindow::refreshEditMenu()
{
    const EditCommands::States states = m_edit->states();
    setEditActionEnabled(ActionId::Undo, states.undo);
    setEditActionEnabled(ActionId::Redo, states.redo);
    setEditActionEnabled(ActionId::Paste, states.paste);
    setEditActionEnabled(ActionId::Cut, states.cut);
    setEditActionEnabled(ActionId::Copy, states.copy);
    setEditActionEnabled(ActionId::Delete, states.remove);
}

void MainWindow::showEditorPopupMenu(const QPoint &globalPos)
{
    refreshEditMenu();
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
        m_editorRow->replaceWidget(m_editor, m_previewSplitter);
        m_previewSplitter->addWidget(m_editor);
        m_preview = new LivePreviewPane(m_editor, m_document, m_ui, m_previewSplitter);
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
    return mime && mime->hasUrls() && !mime->urls().isEmpty()
           && mime->urls().constFirst().isLocalFile();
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
