#include "app/MainWindow.h"

#include "app/MenuBuilder.h"
#include "core/ActionIds.h"
#include "core/MenuTable.h"
#include "dialogs/DialogCommands.h"
#include "document/DocumentController.h"
#include "document/EditCommands.h"
#include "document/LivePreviewPane.h"
#include "document/MarkupCheckPanel.h"
#include "document/OptionsHelpCommands.h"
#include "document/StatusBar.h"
#include "snippets/ReferencePanel.h"
#include "snippets/SnippetCommands.h"
#include "snippets/SnippetToolbar.h"
#include "toolkit/SourceEditor.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MainWindow::MainWindow(UiServices *ui, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(ui)
{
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
    connect(m_editor, &SourceEditor::contextMenuRequested, this, &MainWindow::showEditorPopupMenu);
    connect(m_toolbar, &SnippetToolbar::snippetChosen, m_editor, &SourceEditor::insertSnippet);
    connect(m_referencePanel, &ReferencePanel::keywordChosen, m_editor,
            &SourceEditor::insertSnippet);
    // The Edit items follow the editor and the clipboard, so their shortcuts never act stale.
    connect(m_editor, &SourceEditor::contentChanged, this,
            [this] { setEditActionEnabled(ActionId::Undo, m_editor->isUndoAvailable()); });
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

    m_document->insertHtmlTemplate();
    m_statusBar->updateFigures();
    refreshEditMenu();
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

    DialogCommands::registerAll(m_commands, DialogContext{m_editor, m_ui, this});
    SnippetCommands::registerAll(m_commands, m_editor);
    OptionsHelpCommands::registerAll(m_commands, DialogContext{m_editor, m_ui, this});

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

    MenuBuilder popupBuilder(m_commands);
    const MenuEntry &popup = MenuTable::editorPopupMenu();
    m_popupMenu = new QMenu(popup.caption, this);
    m_popupMenu->setObjectName(u"EditorPopupMenu"_s);
    popupBuilder.fill(m_popupMenu, popup.entries);
}

void MainWindow::setEditActionEnabled(const char *id, bool enabled)
{
    for (QAction *action : m_menuActions.values(QString::fromLatin1(id)))
        action->setEnabled(enabled);
}

void MainWindow::refreshEditMenu()
{
    const EditCommands::States states = m_edit->states();
    setEditActionEnabled(ActionId::Undo, states.undo);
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
    if (m_document->askToSave())
        event->ignore();
    else
        event->accept();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The design size is the outer size, frame included; the frame is known once shown.
    QTimer::singleShot(0, this, [this] {
        const QSize frame = frameGeometry().size() - geometry().size();
        if (!frame.isEmpty() && frame != QSize(0, 0))
            resize(DesignSize - frame);
        move(50, 50);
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
