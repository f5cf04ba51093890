// The window's documents, one per tab: opening files into tabs, switching, closing without
// loss, saving them all, and the session kept between runs.

#include "app/MainWindow.h"

#include "core/ActionIds.h"
#include "core/FileFilters.h"
#include "core/SiteLinks.h"
#include "core/TextEncoding.h"
#include "document/CompletionController.h"
#include "document/Document.h"
#include "document/DocumentController.h"
#include "document/FindReplacePanel.h"
#include "document/LivePreviewPane.h"
#include "document/MarkupCheckPanel.h"
#include "document/RecentFilesMenu.h"
#include "document/RecoveryKeeper.h"
#include "document/StatusBar.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The same file under any of its names: links and ".." resolved while the file exists.
QString fileKey(const QString &path)
{
    const QFileInfo info(path);
    // canonicalFilePath() is empty for a file that does not exist. The path is then only tidied as
    // text: "/a/b/../c.html" becomes "/a/c.html", with links left unresolved.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

int MainWindow::currentIndex() const
{
    return indexOf(m_current);
}

// Positions in m_documents and in the tab bar are the same, so the result also serves as a tab
// index. A document no longer in the window gives -1, which the callers test for or pass on to
// methods that do.
int MainWindow::indexOf(const Document *document) const
{
    for (std::size_t i = 0; i < m_documents.size(); ++i) {
        if (m_documents[i].get() == document)
            return int(i);
    }
    return -1;
}

// Moves the tab bar only; m_current, m_editor and m_document change in showDocument(). A document
// the window does not hold is ignored.
void MainWindow::setCurrentDocument(Document *document)
{
    const int index = indexOf(document);
    if (index >= 0)
        m_tabBar->setCurrentIndex(index);
}

// Compares resolved names, so a file opened through a link is found under its real path as well.
// Documents never saved have no path and match nothing.
Document *MainWindow::documentWithFile(const QString &path) const
{
    if (path.isEmpty())
        return nullptr;
    const QString key = fileKey(path);
    for (const auto &document : m_documents) {
        const QString open = document->controller()->filePath();
        if (!open.isEmpty() && fileKey(open) == key)
            return document.get();
    }
    return nullptr;
}

// The shortcuts that wireDocument() releases from each editor. An id missing from the registry
// adds none.
QList<QKeySequence> MainWindow::tabKeys() const
{
    QList<QKeySequence> keys;
    for (const char *id :
         {ActionId::NewTab, ActionId::OpenInNewTab, ActionId::CloseTab, ActionId::CloseOtherTabs,
          ActionId::SaveAll, ActionId::NextTab, ActionId::PreviousTab}) {
        if (const Command *command = m_commands.find(QString::fromLatin1(id)))
            keys << command->shortcuts;
    }
    return keys;
}

// A negative position appends the document and shows it; any other inserts it in the background.
// With three documents, -1 becomes 3 and is shown, 1 goes between the first and the second unseen,
// and 7 is cut to 3, also unseen. An editor must already be open, because the new one copies its
// look from m_editor.
Document *MainWindow::addDocument(bool withStartPage, int at)
{
    const bool shown = at < 0;
    if (shown || at > int(m_documents.size()))
        at = int(m_documents.size());
    Document *document =
        m_documents.insert(m_documents.begin() + at, std::make_unique<Document>(m_ui, this))->get();
    SourceEditor *editor = document->editor();
    // Out of sight until its tab is chosen; it joins the layout then.
    editor->setParent(centralWidget());
    editor->hide();
    {
        // The look of the editors already open, not a change of the user's.
        const QScopedValueRollback quiet(m_syncingFormat, true);
        editor->setCharFormat(m_editor->charFormat());
        editor->setBackgroundColour(m_editor->backgroundColour());
    }
    DocumentController *controller = document->controller();
    controller->setDialogFolder(m_settings->lastFolder());
    if (withStartPage)
        controller->insertHtmlTemplate();
    // The keeper comes after the start page: the page is no text to keep.
    if (!m_recoveryFolder.isEmpty())
        keepRecovery(document);
    wireDocument(document);
    // The document already stands at this index in m_documents, so a tab position given to
    // showDocument() finds the right one; updateTab() below needs both to be in place.
    m_tabBar->insertTab(at, QString());
    updateTab(document);
    if (shown)
        setCurrentDocument(document);
    updateTabBarVisibility();
    return document;
}

// Starts the recovery copies of one document and gives the keeper a way to ask for further tabs
// when it finds leftovers.
RecoveryKeeper *MainWindow::keepRecovery(Document *document)
{
    RecoveryKeeper *keeper = document->keepRecoveryCopies(m_recoveryFolder);
    connect(keeper, &RecoveryKeeper::notice, this,
            [this](const QString &text) { m_statusBar->showNote(text, NoticeMs); });
    // Each leftover comes back in a tab of its own; an untouched start-up page takes the
    // first.
    keeper->setRecoveryTarget([this]() -> RecoveryKeeper * {
        // Looked up at each call, as the shown document may have changed since the last. A tab
        // from addDocument(false) already has its keeper, made there through keepRecovery(), so
        // recovery() can be returned at once.
        const bool reuse = m_document->isUntouchedTemplate() && !m_document->isLoading();
        return (reuse ? m_current : addDocument(false))->recovery();
    });
    return keeper;
}

// Ties one document to the window; addDocument() calls it before the tab exists. Signals also
// arrive from tabs out of sight, so the handlers compare with m_current or m_editor before
// touching the title, the status bar or the edit commands, which follow the shown document.
void MainWindow::wireDocument(Document *document)
{
    DocumentController *controller = document->controller();
    SourceEditor *editor = document->editor();
    // For the handler that runs a turn later, when the document may already be gone.
    const QPointer<Document> guard(document);
    auto *completion = new CompletionController(editor, m_settings);
    // Asked for at each use, since saving under another name changes the path.
    completion->setPagePath([controller] { return controller->filePath(); });
    // Addresses come from the site when one is open.
    completion->setRootFolder(m_siteFolder);
    connect(this, &MainWindow::siteFolderChanged, completion, &CompletionController::setRootFolder);
    connect(controller, &DocumentController::modifiedChanged, this, [this, document](bool on) {
        updateTab(document);
        if (document == m_current)
            setWindowModified(on);
    });
    connect(controller, &DocumentController::identityChanged, this, [this, document] {
        updateTab(document);
        if (document == m_current) {
            updateTitle();
            updateEditStates(); // the commands that need a file on disk
        }
    });
    connect(controller, &DocumentController::notice, this, [this, document](const QString &text) {
        if (document == m_current)
            m_statusBar->showNote(text, NoticeMs);
    });
    connect(controller, &DocumentController::fileUsed, m_recentFiles, &RecentFilesMenu::add);
    // A file that could not be read into a fresh tab leaves no empty tab behind.
    connect(controller, &DocumentController::loadFinished, this, [this, guard](bool opened) {
        if (opened)
            return;
        // Put off by one turn: removing the document here would destroy it while its controller is
        // still emitting loadFinished. The conditions are tested in that later turn, so a tab that
        // has since been typed into, given a file or left as the last one stays.
        QTimer::singleShot(0, this, [this, guard] {
            if (guard && m_documents.size() > 1 && guard->controller()->filePath().isEmpty() &&
                !guard->controller()->isModified() && guard->editor()->textLength() == 0)
                removeDocument(guard);
        });
    });
    // 打开 on one tab of a file open in another shows that tab.
    controller->setOpenElsewhere([this, document](const QString &path) {
        Document *open = documentWithFile(path);
        // False lets the controller go on and open the file itself, which is also the answer when
        // the file is this tab's own.
        if (!open || open == document)
            return false;
        setCurrentDocument(open);
        return true;
    });

    connect(editor, &SourceEditor::contextMenuRequested, this, &MainWindow::showEditorPopupMenu);
    editor->takeDrops(QString::fromLatin1(SiteLinks::MimeType),
                      [this, document](const QMimeData *mime, Qt::KeyboardModifiers keys) {
                          return siteLinks(document, mime, keys);
                      });
    // The window watches the viewport's events until removeDocument() takes the filter off again.
    editor->viewport()->installEventFilter(this);
    const auto editStates = [this, editor] {
        if (editor == m_editor)
            updateEditStates();
    };
    connect(editor, &SourceEditor::contentChanged, this, editStates);
    connect(editor, &SourceEditor::documentLoaded, this, editStates);
    connect(editor, &SourceEditor::readOnlyChanged, this, editStates);
    connect(editor, &QsciScintilla::selectionChanged, this, editStates);
    connect(editor, &SourceEditor::formatChanged, this, [this, editor] { syncFormat(editor); });
    // Releasing works on one editor at a time, so every new document has to go through it for the
    // window's shortcuts.
    for (const QKeySequence &key : tabKeys())
        editor->releaseKey(key);
    for (const char *id : {ActionId::JumpToPair, ActionId::ToggleComment}) {
        if (const Command *command = m_commands.find(QString::fromLatin1(id))) {
            for (const QKeySequence &key : command->shortcuts)
                editor->releaseKey(key);
        }
    }
    applyEditorSwitches(editor);
}

void MainWindow::applyEditorSwitches(SourceEditor *editor)
{
    editor->setPairMarking(m_settings->pairMarking());
    if (editor->foldingOn() != m_settings->folding())
        editor->setFoldingOn(m_settings->folding());
}

// Makes the look of one editor the stored one and copies it to the others. Each of those may
// report formatChanged in turn and lead back here; m_syncingFormat makes such nested calls return
// at once.
void MainWindow::syncFormat(SourceEditor *source)
{
    if (m_syncingFormat)
        return;
    m_settings->setEditorFormat(source->charFormat());
    m_settings->setBackgroundColour(source->backgroundColour());
    // One font and one paper for every document of the window.
    const QScopedValueRollback quiet(m_syncingFormat, true);
    for (const auto &document : m_documents) {
        SourceEditor *editor = document->editor();
        if (editor == source)
            continue;
        editor->setCharFormat(source->charFormat());
        editor->setBackgroundColour(source->backgroundColour());
    }
}

// Swaps the editor widgets first, while m_editor still names the old one, then moves the three
// current pointers, and only then tells the panels. An index outside the list, such as the -1 of a
// tab bar without a current tab, changes nothing.
void MainWindow::showDocument(int index)
{
    if (index < 0 || index >= int(m_documents.size()))
        return;
    Document *document = m_documents[std::size_t(index)].get();
    if (document == m_current)
        return;
    SourceEditor *old = m_editor;
    SourceEditor *editor = document->editor();
    // Read before the swap, because a hidden widget loses the focus.
    const bool hadFocus = old && old->hasFocus();
    // The new editor takes the old one's place, beside the preview when it is open.
    if (m_previewSplitter) {
        m_previewSplitter->replaceWidget(m_previewSplitter->indexOf(old), editor);
        old->setParent(centralWidget()); // the splitter lets go of it entirely
    } else {
        // replaceWidget() hands back the layout item of the old editor, which the caller must
        // delete; the editor widget itself lives on.
        delete m_editorColumn->replaceWidget(old, editor);
    }
    old->hide();
    editor->show();
    // These three always name the same document and have to change together: openInTab(), for one,
    // questions m_document and then remembers m_current.
    m_current = document;
    m_editor = editor;
    m_document = document->controller();

    m_statusBar->setDocument(m_editor, m_document);
    m_findPanel->setEditor(m_editor);
    // The check panel and the preview may not exist yet, unlike the status bar and the find panel.
    if (m_markupCheck)
        m_markupCheck->setDocument(m_editor, m_document);
    if (m_preview)
        m_preview->setDocument(m_editor, m_document);
    updateTitle();
    updateEditStates();
    if (hadFocus || isActiveWindow())
        m_editor->setFocus();
    // The shown file may have been changed by another program while it was out of sight.
    QTimer::singleShot(0, this, [this, guard = QPointer<Document>(document)] {
        // By the next turn the tab may be closed or another one shown, and a prompt should not
        // come up behind a dialog or in an inactive window. Since guard equals m_current,
        // m_document is still this document's controller.
        if (guard && guard == m_current && isActiveWindow() && !QApplication::activeModalWidget())
            m_document->checkDiskChange();
    });
}

void MainWindow::updateTab(Document *document)
{
    const int index = indexOf(document);
    if (index < 0)
        return;
    const DocumentController *controller = document->controller();
    const QString path = controller->filePath();
    const QString name = path.isEmpty() ? tr("未命名") : QFileInfo(path).fileName();
    const QString encoding = Encodings::displayName(controller->encoding());
    // A changed index.html reads "index.html*". The accessible name further down says the same in
    // words, for screen readers.
    m_tabBar->setTabText(index, controller->isModified() ? name + u'*' : name);
    m_tabBar->setTabToolTip(
        index, (path.isEmpty() ? tr("未保存过的新文档") : QDir::toNativeSeparators(path)) + u'\n' +
                   encoding);
    m_tabBar->setAccessibleTabName(index,
                                   controller->isModified() ? tr("%1（已修改）").arg(name) : name);
}

void MainWindow::updateTabBarVisibility()
{
    m_tabBar->setVisible(m_documents.size() > 1 || m_settings->tabBarAlwaysShown());
}

Document *MainWindow::newTab()
{
    Document *document = addDocument(true);
    // addDocument() has already shown the new tab, so m_editor is its editor.
    m_editor->setFocus();
    return document;
}

void MainWindow::openInNewTab()
{
    const QString folder = m_document->folder();
    const auto path = m_ui->chooseOpenFile(
        this, tr("在新标签页中打开"), folder.isEmpty() ? m_settings->lastFolder() : folder,
        FileFilters::toNameFilters(FileFilters::documentFilter()));
    if (path)
        openInTab(*path);
}

// Reads into the document the window already shows, without looking for the file in other tabs as
// openInTab() does.
bool MainWindow::openAtStart(const QString &path)
{
    return m_document->openFile(path);
}

// Tries three places in turn: a tab that already holds the file, the untouched start-up page, then
// a new tab. After true the file's document is m_current, which openAtStartUp() and
// restoreSession() count on. True may come while a large file is still loading; if that load fails
// later, the loadFinished handler in wireDocument() clears the empty tab away.
bool MainWindow::openInTab(const QString &path)
{
    if (Document *open = documentWithFile(path)) {
        setCurrentDocument(open);
        m_recentFiles->add(path);
        return true;
    }
    if (m_document->isUntouchedTemplate() && !m_document->isLoading())
        return m_document->openFile(path);
    Document *before = m_current;
    Document *document = addDocument(false);
    if (document->controller()->openFile(path))
        return true;
    // Goes back before removing. Otherwise, with the first of three tabs shown and the failed one
    // fourth, removeDocument() would move to the third tab instead of the first.
    setCurrentDocument(before);
    removeDocument(document);
    return false;
}

// False means the tab is still there: the index was out of range, or askToSave() returned true,
// which here stops the closing.
bool MainWindow::closeTab(int index)
{
    if (index < 0 || index >= int(m_documents.size()))
        return false;
    Document *document = m_documents[std::size_t(index)].get();
    DocumentController *controller = document->controller();
    // The described prompt, on the tab it is about; an untouched start-up page goes quietly.
    if (controller->isModified() && !controller->isUntouchedTemplate()) {
        setCurrentDocument(document);
        if (controller->askToSave())
            return false;
    }
    removeDocument(document);
    return true;
}

void MainWindow::closeOtherTabs(int index)
{
    if (index < 0 || index >= int(m_documents.size()))
        return;
    const QPointer<Document> kept = m_documents[std::size_t(index)].get();
    // Gathered first, because each closeTab() shifts the positions and its prompt lets events run.
    // Keeping C of A, B, C, D closes A at 0, then B, now also at 0, then D, by then at 1; so
    // indexOf() is asked anew each time.
    QList<QPointer<Document>> others;
    for (const auto &document : m_documents) {
        if (document.get() != kept)
            others << document.get();
    }
    for (const QPointer<Document> &document : others) {
        if (document && !closeTab(indexOf(document)))
            break; // the user kept this one: the rest stay too
    }
    if (kept)
        setCurrentDocument(kept);
}

// Drops a document without asking; a caller that must not lose changes asks first, as closeTab()
// does.
void MainWindow::removeDocument(Document *document)
{
    const int index = indexOf(document);
    if (index < 0)
        return;
    // The new page is appended and shown, so index stays right and the branch below finds the
    // leaving document no longer current.
    if (m_documents.size() == 1)
        addDocument(true); // the window always holds a document: a fresh start-up page
    if (document == m_current) {
        // The right-hand neighbour is shown, or the left-hand one for the last tab: of three tabs,
        // closing 1 shows 2 and closing 2 shows 1. This comes before the removal, as
        // showDocument() needs the old editor alive to put the new one in its place.
        const int next = index + 1 < int(m_documents.size()) ? index + 1 : index - 1;
        m_tabBar->setCurrentIndex(next);
    }
    document->controller()->cancelLoad();
    document->editor()->viewport()->removeEventFilter(this);
    // Taken out of the list but kept alive until the tab is gone: removeTab() can make the tab bar
    // report a new index, and by then m_documents must already match the tabs.
    std::unique_ptr<Document> gone = std::move(m_documents[std::size_t(index)]);
    m_documents.erase(m_documents.begin() + index);
    m_tabBar->removeTab(index);
    gone.reset();
    updateTabBarVisibility();
}

// Shows the document first, so a dialog that comes up is about the tab in view. Without a path it
// goes through saving under a new name.
bool MainWindow::saveDocument(Document *document)
{
    setCurrentDocument(document);
    DocumentController *controller = document->controller();
    const QString path = controller->filePath();
    return path.isEmpty() ? controller->saveDocumentAs() : controller->saveToFile(path);
}

// Stops at the first document that is not saved and returns false; those before it stay saved.
// Documents still loading and untouched start-up pages are passed over. The list holds guarded
// pointers, since a save may open a dialog and let events run.
bool MainWindow::saveAll()
{
    QList<QPointer<Document>> modified;
    for (const auto &document : m_documents) {
        const DocumentController *controller = document->controller();
        if (controller->isModified() && !controller->isLoading() &&
            !controller->isUntouchedTemplate())
            modified << document.get();
    }
    for (const QPointer<Document> &document : modified) {
        if (document && !saveDocument(document))
            return false;
    }
    return true;
}

void MainWindow::showTabMenu(const QPoint &pos)
{
    const int index = m_tabBar->tabAt(pos);
    if (index < 0)
        return;
    // popup() returns at once and the actions run later, when tabs may have moved or closed. Hence
    // the guarded pointer, whose index is looked up when an item is chosen; the path is the one at
    // the time the menu was opened.
    const QPointer<Document> document = m_documents[std::size_t(index)].get();
    const QString path = document->controller()->filePath();
    auto *menu = new QMenu(this);
    menu->setObjectName(u"TabPopupMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("关闭"), this, [this, document] {
        if (document)
            closeTab(indexOf(document));
    });
    QAction *others = menu->addAction(tr("关闭其他"), this, [this, document] {
        if (document)
            closeOtherTabs(indexOf(document));
    });
    others->setEnabled(m_documents.size() > 1);
    menu->addSeparator();
    QAction *copy = menu->addAction(tr("复制完整路径"), this, [path] {
        QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(path));
    });
    QAction *reveal = menu->addAction(tr("在文件管理器中显示"), this, [this, path] {
        const QString folder = QFileInfo(path).absolutePath();
        if (!m_ui->openWithDesktop(folder))
            m_ui->showError(this, tr("在文件管理器中显示"),
                            tr("无法打开文件夹“%1”。").arg(QDir::toNativeSeparators(folder)));
    });
    copy->setEnabled(!path.isEmpty());
    reveal->setEnabled(!path.isEmpty());
    menu->popup(m_tabBar->mapToGlobal(pos));
}

// The old session comes back only when no files were given. Otherwise the first file that opened
// ends up in front: if the first of three fails, the second is shown.
void MainWindow::openAtStartUp(const QStringList &files)
{
    if (files.isEmpty()) {
        if (m_settings->restoreSession())
            restoreSession();
        return;
    }
    Document *first = nullptr;
    for (const QString &path : files) {
        if (openInTab(path) && !first)
            first = m_current;
    }
    if (first)
        setCurrentDocument(first);
}

namespace {

// Puts the caret and the scroll where the session left them; a large file once it is all there.
void placeAsRemembered(Document *document, int caretLine, int firstVisibleLine)
{
    SourceEditor *editor = document->editor();
    // The caret goes first and the scroll last, so that the remembered first line has the final
    // say over what is in view.
    const auto place = [editor, caretLine, firstVisibleLine] {
        editor->goToLine(caretLine);
        editor->setFirstVisibleLine(firstVisibleLine);
    };
    if (!document->controller()->isLoading()) {
        place();
        return;
    }
    // One shot, so that a later load of the same document does not move the caret back.
    QObject::connect(
        document->controller(), &DocumentController::loadFinished, editor,
        [place](bool opened) {
            if (opened)
                place();
        },
        Qt::SingleShotConnection);
}

} // namespace

void MainWindow::restoreSession()
{
    const QList<Settings::SessionFile> files = m_settings->sessionFiles();
    const qsizetype wanted = m_settings->sessionCurrent();
    QStringList missing;
    QList<Settings::SessionFile> present;
    qsizetype shownAt = -1;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!QFileInfo(files.at(i).path).isFile()) {
            missing << QDir::toNativeSeparators(files.at(i).path);
            continue;
        }
        // An index into present, not into files. The first file still there stands in until the
        // remembered one is met. With A, B, C, D stored, C current and B missing, present becomes
        // A, C, D and shownAt goes from 0 to 1.
        if (i == wanted || shownAt < 0)
            shownAt = present.size();
        present.append(files.at(i));
    }
    // The tab that was current is read now and shown; the others follow from the event loop,
    // one file per turn, so the window is there at once and stays responsive.
    Document *shown = nullptr;
    for (qsizetype tries = 0; !shown && shownAt >= 0 && tries < present.size(); ++tries) {
        const Settings::SessionFile file = present.takeAt(shownAt);
        if (openInTab(file.path)) {
            shown = m_current;
            placeAsRemembered(shown, file.caretLine, file.firstVisibleLine);
        } else if (shownAt >= present.size()) {
            // takeAt() has already moved the next file into this place; past the end the one
            // before it is tried, and -1, when none is left, ends the loop.
            shownAt = present.size() - 1;
        }
    }
    for (qsizetype i = 0; i < present.size(); ++i) {
        const Settings::SessionFile &file = present.at(i);
        // Files that stood left of the shown tab remember it as the one to go before; the rest get
        // null and go to the end. With C taken from A, C, D, shownAt is 1: A goes before C, and D
        // is appended.
        m_pendingSession.append({file.path, file.caretLine, file.firstVisibleLine,
                                 i < shownAt ? QPointer<Document>(shown) : nullptr});
    }
    if (!m_pendingSession.isEmpty())
        QTimer::singleShot(0, this, &MainWindow::restoreNextSessionFile);
    if (!missing.isEmpty())
        m_statusBar->showNote(
            tr("上次打开的文件已不存在，未能重新打开：%1").arg(missing.join(tr("、"))), NoticeMs);
}

void MainWindow::restoreNextSessionFile()
{
    if (m_pendingSession.isEmpty())
        return;
    const PendingSessionFile file = m_pendingSession.takeFirst();
    // The next turn is booked before this file is tried, so the returns below do not break the
    // chain.
    if (!m_pendingSession.isEmpty())
        QTimer::singleShot(0, this, &MainWindow::restoreNextSessionFile);
    if (documentWithFile(file.path)) // opened meanwhile, by hand or handed over
        return;
    // Each file goes directly before the shown tab, so A and then B land as A, B, C. Should that
    // tab have been closed meanwhile, the pointer is null and the file goes to the end. The
    // position is never negative for a document still held, so the tab opens in the background.
    const int at = file.before ? indexOf(file.before) : int(m_documents.size());
    Document *document = addDocument(false, at);
    if (!document->controller()->openFile(file.path)) {
        removeDocument(document);
        return;
    }
    placeAsRemembered(document, file.caretLine, file.firstVisibleLine);
}

// Stores the open files in tab order, with the one to show next time. When sessions are switched
// off the stored one is emptied. If the shown document has no file, the index stays 0.
void MainWindow::rememberSession(const Document *shown)
{
    if (!m_settings->restoreSession()) {
        m_settings->setSession({}, 0);
        return;
    }
    // Files only: a text never saved goes through the close prompt or the recovery copy.
    QList<Settings::SessionFile> files;
    int current = 0;
    // A window closed before its session was all read back keeps the rest, in its place.
    const auto addPending = [this, &files](const Document *before) {
        for (const PendingSessionFile &file : std::as_const(m_pendingSession)) {
            // Entries whose tab has been closed compare equal to null here, so the last call,
            // addPending(nullptr), stores them at the end.
            if (file.before == before)
                files.append({file.path, file.caretLine, file.firstVisibleLine});
        }
    };
    for (const auto &document : m_documents) {
        // Added before current is worked out, so the index counts them: with A and B still waiting
        // to go before the shown C, files holds two entries and current becomes 2.
        addPending(document.get());
        const QString path = document->controller()->filePath();
        if (path.isEmpty())
            continue;
        if (document.get() == shown)
            current = int(files.size());
        SourceEditor *editor = document->editor();
        files.append({path, editor->caretLine(), editor->firstVisibleLine()});
    }
    addPending(nullptr);
    m_settings->setSession(files, current);
}
