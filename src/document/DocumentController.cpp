#include "document/DocumentController.h"

#include "core/DocumentFile.h"
#include "core/FileFilters.h"
#include "core/Templates.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

// A file being read into a fresh document: shown as it fills when read in the background,
// made the editor's only once whole and accepted.
struct DocumentController::Load
{
    QString path;
    bool keepCaretLine = false;
    int caretLine = 1; // of the text shown before
    QString remark;    // the status bar's last word once the file is open
    DiskStamp stamp;
    qint64 size = 0;
    quint64 generation = 0;
    std::unique_ptr<SourceEditor::Loader> loader;
    std::atomic<bool> cancelled = false;
    std::atomic<bool> noMemory = false;
    QString refused; // what the user tried meanwhile, and why it waits
    int percent = -1;
    ReadResult result;

    // The worker reads and decodes; the UI thread puts the pieces into the document, which
    // belongs to it. A few pieces wait at most, so memory stays a few slices, and their
    // buffers go round again: fresh memory costs more than the copy into it.
    struct Piece
    {
        bool restart = false;
        QByteArray utf8;
    };
    static constexpr size_t MaxWaiting = 8;
    std::thread worker;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Piece> waiting;
    std::vector<QByteArray> spare;
    bool done = false;

    // On the worker: a piece holding a copy of `utf8`, in a buffer used before if there is one.
    Piece copyOf(QByteArrayView utf8)
    {
        Piece piece;
        {
            const std::lock_guard lock(mutex);
            if (!spare.empty()) {
                piece.utf8 = std::move(spare.back());
                spare.pop_back();
            }
        }
        piece.utf8.resize(utf8.size());
        std::memcpy(piece.utf8.data(), utf8.data(), size_t(utf8.size()));
        return piece;
    }

    // On the worker: queues a piece; true when it was the first waiting (the UI thread needs
    // a nudge). False when the load was cancelled meanwhile.
    bool queue(Piece piece, bool &first)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return waiting.size() < MaxWaiting || cancelled; });
        if (cancelled)
            return false;
        first = waiting.empty();
        waiting.push_back(std::move(piece));
        changed.notify_all();
        return true;
    }
    // On the UI thread: puts the waiting pieces into the document.
    void take()
    {
        std::deque<Piece> pieces;
        {
            const std::lock_guard lock(mutex);
            pieces.swap(waiting);
        }
        changed.notify_all();
        for (Piece &piece : pieces) {
            if (cancelled)
                return;
            const bool ok = piece.restart ? loader->restart() : loader->append(piece.utf8);
            if (!ok) {
                noMemory = true;
                cancelled = true;
                changed.notify_all();
            }
        }
        const std::lock_guard lock(mutex);
        for (Piece &piece : pieces) {
            if (!piece.restart && spare.size() < MaxWaiting + 2)
                spare.push_back(std::move(piece.utf8));
        }
    }
    void stop()
    {
        {
            const std::lock_guard lock(mutex);
            cancelled = true;
        }
        changed.notify_all();
        if (worker.joinable())
            worker.join();
    }

    ~Load() { stop(); }
};

DocumentController::~DocumentController()
{
    // The editor may be half gone: only stop the reading and free what it filled.
    m_load.reset();
}

DocumentController::DocumentController(SourceEditor *editor, UiServices *ui, QWidget *dialogParent)
    : QObject(editor), m_editor(editor), m_ui(ui), m_dialogParent(dialogParent)
{
    m_byteSize = Encodings::encodedSize(m_editor->utf8Text(), m_encoding);
    connect(m_editor, &SourceEditor::textInserted, this, [this](QByteArrayView utf8) {
        m_byteSize += Encodings::encodedSize(utf8, m_encoding);
    });
    connect(m_editor, &SourceEditor::textAboutToBeRemoved, this, [this](QByteArrayView utf8) {
        m_byteSize -= Encodings::encodedSize(utf8, m_encoding);
    });
    connect(m_editor, &SourceEditor::textAboutToChange, this, [this] { setModified(true); });
    connect(m_editor, &SourceEditor::readOnlyEditAttempted, this,
            [this] { refusedWhileLoading(u"文件打开完成之前不能修改文本"_s); });
}

bool DocumentController::askToSave()
{
    // While a file loads, the shown text's fate was settled before the load began, and the
    // new text is not whole yet: there is nothing to ask about.
    if (!m_modified || isLoading())
        return false;
    switch (m_ui->askYesNoCancel(m_dialogParent, u"询问"_s, u"文件已经被修改，是否保存？"_s)) {
    case UiServices::Answer::Yes:
        return !saveDocumentAs();
    case UiServices::Answer::No:
        return false;
    case UiServices::Answer::Cancel:
        break;
    }
    return true;
}

void DocumentController::startNew(const QStringList &pieces)
{
    if (askToSave())
        return;
    cancelLoad();
    m_editor->loadUtf8({});
    m_byteSize = 0;
    resetIdentity({}, TextEncoding::Gbk);
    m_diskStamp = m_seenStamp = DiskStamp();
    m_editor->setLineEnding(LineEnding::CrLf);
    m_editor->setLanguage(SourceEditor::Language::Html);
    setModified(true); // the new text is on no disk
    for (const QString &piece : pieces)
        m_editor->insertSnippet(piece);
    // Announced once the template is in: it is part of the fresh document, not an edit.
    emit documentReplaced();
}

void DocumentController::newHtmlDocument()
{
    startNew(Templates::htmlPage());
}

void DocumentController::newAspDocument()
{
    startNew(Templates::aspPage());
}

void DocumentController::newCssDocument()
{
    startNew(Templates::cssStyle());
}

void DocumentController::insertHtmlTemplate()
{
    for (const QString &piece : Templates::htmlPage())
        m_editor->insertSnippet(piece);
}

void DocumentController::openDocument()
{
    if (askToSave())
        return;
    const auto path =
        m_ui->chooseOpenFile(m_dialogParent, u"打开"_s, pickerStart(),
                             FileFilters::toNameFilters(FileFilters::documentFilter()));
    if (!path)
        return;
    m_dialogFileName = *path;
    openFile(*path);
}

bool DocumentController::openFile(const QString &path)
{
    return loadFile(path, false);
}

bool DocumentController::loadFile(const QString &path, bool keepCaretLine, const QString &remark)
{
    cancelLoad();
    const QString shown = QDir::toNativeSeparators(path);
    auto load = std::make_unique<Load>();
    load->path = path;
    load->keepCaretLine = keepCaretLine;
    load->caretLine = m_editor->caretLine();
    load->remark = remark;
    // Stamped before reading: a write that lands while we read is noticed next time.
    load->stamp = DiskStamp::of(path);
    const QFileInfo info(path);
    load->size = info.isFile() ? info.size() : 0;
    if (load->size > m_largeFileSize) {
        const auto megabytes = [](qint64 bytes) {
            return QString::number((bytes + (1 << 20) - 1) >> 20);
        };
        if (!m_ui->askYesNo(
                m_dialogParent, u"打开文件"_s,
                u"文件“%1”有 %2 MB，打开它大约要占用 %3 MB 内存，并要等一会儿。"
                "仍要打开吗？"_s.arg(shown, megabytes(load->size),
                                     megabytes(DocumentFile::memoryToOpen(load->size))))) {
            return false;
        }
    }
    if (load->size <= m_backgroundLoadSize) {
        load->loader = m_editor->createLoader(load->size);
        runLoad(*load);
        return completeLoad(*load);
    }
    // The new text shows as it arrives, read-only; the old one is kept aside until the new
    // one is whole and accepted.
    load->loader = m_editor->createLoader(load->size, true);
    load->generation = ++m_loadGeneration;
    Load *running = load.get();
    m_load = std::move(load);
    showLoadProgress(running->generation, 0);
    running->worker = std::thread([this, running] {
        runLoad(*running);
        {
            const std::lock_guard lock(running->mutex);
            running->done = true;
        }
        running->changed.notify_all();
        QMetaObject::invokeMethod(
            this, [this, generation = running->generation] { onLoadDone(generation); },
            Qt::QueuedConnection);
    });
    return true;
}

// Reads and decodes into the load's document. A large file is read on a worker thread that
// hands the pieces over to the UI thread.
void DocumentController::runLoad(Load &load)
{
    const bool background = load.generation != 0;
    const quint64 generation = load.generation;
    const auto hand = [this, &load, generation](Load::Piece piece) {
        bool first = false;
        if (!load.queue(std::move(piece), first))
            return false;
        if (first)
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (m_load && m_load->generation == generation)
                        m_load->take();
                },
                Qt::QueuedConnection);
        return true;
    };
    int posted = 0;
    // The text's size is not known before it is decoded; what the first slices decode to
    // tells it closely enough, for most pages, to make the room for it once, off the UI thread.
    qint64 decoded = 0;
    bool reserved = false;
    const TextSink sink{
        [&](QByteArrayView utf8) {
            if (load.cancelled)
                return false;
            decoded += utf8.size();
            if (background)
                return hand(load.copyOf(utf8));
            if (!load.loader->append(utf8)) {
                load.noMemory = true;
                return false;
            }
            return true;
        },
        [&] {
            if (load.cancelled)
                return false;
            decoded = 0;
            return background ? hand({true, {}}) : load.loader->restart();
        },
        [&](qint64 done, qint64 total) {
            if (!background || total <= 0)
                return;
            if (!reserved && decoded > 0 && done > 0) {
                reserved = true;
                const double ratio = double(decoded) / double(done);
                load.loader->reserve(qint64(double(total) * ratio * 1.02) + (qint64(1) << 20));
            }
            const int percent = int(std::min<qint64>(99, done * 100 / total));
            if (percent == posted)
                return;
            posted = percent;
            QMetaObject::invokeMethod(
                this, [this, generation, percent] { showLoadProgress(generation, percent); },
                Qt::QueuedConnection);
        }};
    load.result = DocumentFile::read(load.path, -1, sink);
}

void DocumentController::showLoadProgress(quint64 generation, int percent)
{
    if (!m_load || m_load->generation != generation)
        return;
    m_load->percent = percent;
    QString text = u"正在打开… %1%"_s.arg(std::max(0, percent));
    if (!m_load->refused.isEmpty())
        text += u"　"_s + m_load->refused;
    emit notice(text);
}

// Tells in the status bar why an action waits for the load; false when none is running.
bool DocumentController::refusedWhileLoading(const QString &why)
{
    if (!isLoading())
        return false;
    if (m_load) {
        m_load->refused = why;
        showLoadProgress(m_load->generation, m_load->percent);
    }
    return true;
}

void DocumentController::onLoadDone(quint64 generation)
{
    if (!m_load || m_load->generation != generation)
        return;
    finishLoading();
}

bool DocumentController::showArrivedText()
{
    if (!m_load)
        return false;
    {
        std::unique_lock lock(m_load->mutex);
        m_load->changed.wait(
            lock, [this] { return !m_load->waiting.empty() || m_load->done || m_load->cancelled; });
    }
    m_load->take();
    return true;
}

void DocumentController::finishLoading()
{
    if (!m_load)
        return;
    // Take the pieces as they come until the worker is through.
    for (;;) {
        m_load->take();
        std::unique_lock lock(m_load->mutex);
        if (m_load->done && m_load->waiting.empty())
            break;
        m_load->changed.wait(
            lock, [this] { return !m_load->waiting.empty() || m_load->done || m_load->cancelled; });
        if (m_load->cancelled && !m_load->done && m_load->waiting.empty())
            break; // out of memory: the worker stops at its next piece
    }
    const std::unique_ptr<Load> load = std::move(m_load);
    if (load->worker.joinable())
        load->worker.join();
    if (load->noMemory)
        load->result.ok = false;
    emit notice(QString());
    bool opened = false;
    {
        // Still loading while the lossless question is open: nothing saves the new text yet.
        const QScopedValueRollback deciding(m_deciding, true);
        opened = completeLoad(*load);
    }
    emit loadFinished(opened);
}

void DocumentController::cancelLoad()
{
    if (!m_load)
        return;
    m_load.reset(); // stops the worker, frees the new document and shows the old one again
    emit notice(QString());
}

// Shows the loaded document, or reports why not.
bool DocumentController::completeLoad(Load &load)
{
    const QString &path = load.path;
    const QString shown = QDir::toNativeSeparators(path);
    ReadResult &result = load.result;
    if (!result.ok) {
        load.loader.reset(); // the old text is back before the reason is told
        const QString reason = load.noMemory ? u"内存不足"_s : result.error;
        if (load.noMemory || !result.stopped)
            m_ui->showError(m_dialogParent, u"打开文件"_s,
                            u"无法打开文件“%1”：%2"_s.arg(shown, reason));
        return false;
    }
    const DecodedDocument &doc = result.document;
    const QString encodingName = Encodings::displayName(doc.encoding);
    // Where the first bad unit is, when the decoder knows: a UTF-16 file keeps every other byte.
    const QString lossQuestion =
        doc.firstLoss >= 0
            ? u"文件“%1”中有不能按 %2 解读的字节，第一处在字节偏移 %3（0x%4）处。"
              "打开后这些字节会显示为替换字符，保存时写成替换字符，其余字节不变。"
              "仍要打开吗？"_s.arg(shown, encodingName, QString::number(doc.firstLoss),
                                   QString::number(doc.firstLoss, 16).toUpper())
            : u"文件“%1”中有不能按 %2 解读的字节。打开后这些字节会显示为替换字符，"
              "保存时不能还原。仍要打开吗？"_s.arg(shown, encodingName);
    if (!doc.lossless && !m_ui->askYesNo(m_dialogParent, u"打开文件"_s, lossQuestion)) {
        load.loader.reset();
        return false;
    }
    // The caret still at the start: the user did not move it while the text arrived.
    const bool caretUntouched =
        load.generation == 0 || (m_editor->caretLine() == 1 && m_editor->caretColumn() == 1);
    m_editor->adoptLoaded(std::move(load.loader));
    // A lossy text no longer encodes to the file's bytes: its size is what it saves to.
    m_byteSize = doc.byteSize >= 0 ? doc.byteSize
                                   : Encodings::encodedSize(m_editor->utf8Text(), doc.encoding);
    m_editor->setLineEnding(doc.lineEnding);
    m_editor->setLanguage(path.endsWith(u".css"_s, Qt::CaseInsensitive)
                              ? SourceEditor::Language::Css
                              : SourceEditor::Language::Html);
    if (load.keepCaretLine && caretUntouched)
        m_editor->goToLine(load.caretLine);
    resetIdentity(path, doc.encoding, doc.declaration);
    m_diskStamp = m_seenStamp = load.stamp;
    setModified(false);
    emit documentReplaced();
    m_dialogFolder = QFileInfo(path).absolutePath();
    emit fileUsed(path);
    if (m_editor->hasVeryLongLines())
        emit notice(u"此文件含有很长的行：为保持流畅，这些行不着色，只显示开头的一部分。"_s);
    if (m_contradicted)
        emit notice(u"文件“%1”声明的编码是 %2，内容却是 %3：已按 %3 打开，保存时也用 %3。"_s.arg(
            shown, m_contradicted->label, encodingName));
    if (!load.remark.isEmpty())
        emit notice(load.remark);
    return true;
}

void DocumentController::restoreRecovered(QByteArrayView utf8, const QString &path,
                                          TextEncoding encoding, LineEnding lineEnding,
                                          const DiskStamp &stamp)
{
    m_editor->setLanguage(path.endsWith(u".css"_s, Qt::CaseInsensitive)
                              ? SourceEditor::Language::Css
                              : SourceEditor::Language::Html);
    m_editor->loadUtf8(utf8);
    m_byteSize = Encodings::encodedSize(utf8, encoding);
    m_editor->setLineEnding(lineEnding);
    resetIdentity(path, encoding, textDeclaration());
    m_dialogFileName = path;
    m_diskStamp = m_seenStamp = stamp;
    setModified(true);
    emit documentReplaced();
}

bool DocumentController::isOpenFile(const QString &path) const
{
    if (m_filePath.isEmpty())
        return false;
    const QFileInfo target(path);
    const QFileInfo open(m_filePath);
    return target.absoluteFilePath() == open.absoluteFilePath() ||
           (target.exists() && open.exists() &&
            target.canonicalFilePath() == open.canonicalFilePath());
}

void DocumentController::checkDiskChange()
{
    if (m_checkingDisk || m_filePath.isEmpty() || isLoading())
        return;
    const DiskStamp now = DiskStamp::of(m_filePath);
    if (now == m_seenStamp)
        return;
    const QScopedValueRollback guard(m_checkingDisk, true);
    m_seenStamp = now;
    const QString shown = QDir::toNativeSeparators(m_filePath);
    if (!now.exists) {
        // Our text is now the only copy: closing must ask to save it.
        setModified(true);
        const int choice = m_ui->askChoice(
            m_dialogParent, u"文件已被删除"_s,
            u"文件“%1”已被其他程序删除或移走。\n编辑器中的文本仍在，保存即可重新写入。"_s.arg(
                shown),
            {u"保留"_s, u"另存为..."_s});
        if (choice == 1)
            saveDocumentAs();
        return;
    }
    if (!m_modified) {
        loadFile(m_filePath, true, u"文件“%1”已被其他程序修改，已重新载入。"_s.arg(shown));
        return;
    }
    const int choice = m_ui->askChoice(
        m_dialogParent, u"文件已被修改"_s,
        u"文件“%1”已被其他程序修改。\n重新载入会丢失您尚未保存的修改。"_s.arg(shown),
        {u"保留我的修改"_s, u"重新载入"_s});
    if (choice != 1)
        return;
    if (m_ui->askYesNo(m_dialogParent, u"重新载入"_s,
                       u"重新载入将丢弃您对“%1”尚未保存的全部修改，确定吗？"_s.arg(shown)))
        loadFile(m_filePath, true);
}

// Saving over the open file after another program changed it would silently undo that
// program's edit: ask first.
DocumentController::OverwriteAnswer
DocumentController::confirmOverwriteOfChange(const QString &path)
{
    if (!isOpenFile(path))
        return OverwriteAnswer::Proceed;
    const DiskStamp now = DiskStamp::of(path);
    if (!now.exists || now == m_diskStamp)
        return OverwriteAnswer::Proceed;
    const int choice =
        m_ui->askChoice(m_dialogParent, u"保存文件"_s,
                        u"文件“%1”在打开之后已被其他程序修改。\n保存会覆盖那些修改。"_s.arg(
                            QDir::toNativeSeparators(path)),
                        {u"另存为..."_s, u"仍然保存"_s, u"取消"_s});
    switch (choice) {
    case 0:
        return OverwriteAnswer::OtherName;
    case 1:
        return OverwriteAnswer::Proceed;
    default:
        return OverwriteAnswer::Stop;
    }
}

bool DocumentController::saveDocumentAs()
{
    if (refusedWhileLoading(u"文件打开完成之前不能保存"_s))
        return false;
    const auto path =
        m_ui->chooseSaveFile(m_dialogParent, u"保存"_s, pickerStart(),
                             FileFilters::toNameFilters(FileFilters::documentFilter()));
    if (!path)
        return false;
    const bool saved = saveToFile(*path);
    m_dialogFileName.clear();
    return saved;
}

bool DocumentController::saveToFile(const QString &path)
{
    // The text shown is not whole yet: it must never go over a file.
    if (refusedWhileLoading(u"文件打开完成之前不能保存"_s))
        return false;
    const QString shown = QDir::toNativeSeparators(path);
    switch (confirmOverwriteOfChange(path)) {
    case OverwriteAnswer::Proceed:
        break;
    case OverwriteAnswer::OtherName: {
        const auto other =
            m_ui->chooseSaveFile(m_dialogParent, u"另存为"_s, path,
                                 FileFilters::toNameFilters(FileFilters::documentFilter()));
        return other && saveToFile(*other);
    }
    case OverwriteAnswer::Stop:
        return false;
    }
    bool noBackup = false;
    QString error = DocumentFile::save(path, m_editor->utf8Text(), m_encoding, &noBackup);
    // The folder takes no temporary file, or no backup could be made of a file with several
    // names, but the file itself may be written: offer that.
    if (!error.isEmpty() && (noBackup || DocumentFile::needsInPlaceWrite(path))) {
        if (!m_ui->askYesNo(m_dialogParent, u"保存文件"_s,
                            u"无法安全保存文件“%1”：%2。\n\n"
                            "可以直接改写这个文件。磁盘空间不足时文件会保持原样；"
                            "但改写中途若程序或电脑停止，文件可能只写了一部分。"
                            "要直接改写吗？"_s.arg(shown, error))) {
            return false;
        }
        error = DocumentFile::saveInPlace(path, m_editor->utf8Text(), m_encoding);
    }
    if (!error.isEmpty()) {
        m_ui->showError(m_dialogParent, u"保存文件"_s, u"无法保存文件“%1”：%2"_s.arg(shown, error));
        return false;
    }
    resetIdentity(path, m_encoding, textDeclaration());
    // Our own write is the new reference, so it never looks like another program's.
    m_diskStamp = m_seenStamp = DiskStamp::of(path);
    setModified(false);
    m_dialogFolder = QFileInfo(path).absolutePath();
    emit fileUsed(path);
    return true;
}

QString DocumentController::folder() const
{
    return m_filePath.isEmpty() ? QString() : QFileInfo(m_filePath).absolutePath();
}

QString DocumentController::pickerStart() const
{
    if (!m_dialogFileName.isEmpty())
        return m_dialogFileName;
    // The document's own folder first; a document on no disk starts where the last file went.
    const QString documentFolder = folder();
    return documentFolder.isEmpty() ? m_dialogFolder : documentFolder;
}

void DocumentController::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void DocumentController::resetIdentity(
    const QString &path, TextEncoding encoding,
    const std::optional<Encodings::CharsetDeclaration> &declaration)
{
    const std::optional<Encodings::CharsetDeclaration> contradicted =
        Encodings::contradicts(declaration, encoding) ? declaration : std::nullopt;
    if (m_filePath == path && m_encoding == encoding && m_contradicted == contradicted)
        return;
    m_filePath = path;
    m_encoding = encoding;
    m_contradicted = contradicted;
    emit identityChanged();
}

std::optional<Encodings::CharsetDeclaration> DocumentController::textDeclaration() const
{
    return Encodings::charsetDeclaration(m_editor->utf8Text()); // reads only the head
}
