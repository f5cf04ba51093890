#include "document/DocumentController.h"

#include "core/DocumentFile.h"
#include "core/FileFilters.h"
#include "core/Templates.h"
#include "document/DocumentLoader.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The colouring a file's name asks for: a style sheet by its extension, a page otherwise.
SourceEditor::Language languageFor(const QString &path)
{
    return path.endsWith(u".css"_s, Qt::CaseInsensitive) ? SourceEditor::Language::Css
                                                         : SourceEditor::Language::Html;
}

// Markup reads &#x4E2D; back as the character; a style sheet or a script would keep the
// reference as text.
bool readsCharacterReferences(const QString &path)
{
    static const QStringList markup = {u"htm"_s, u"html"_s, u"shtm"_s, u"shtml"_s, u"xhtml"_s,
                                       u"xht"_s, u"asp"_s,  u"aspx"_s, u"ascx"_s,  u"asa"_s,
                                       u"inc"_s, u"php"_s,  u"jsp"_s,  u"xml"_s};
    return markup.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

// How many characters the save question names; the rest are counted.
constexpr int ListedUnencodable = 10;

} // namespace

DocumentController::DocumentController(SourceEditor *editor, UiServices *ui, QWidget *dialogParent,
                                       QObject *parent)
    : QObject(parent), m_editor(editor), m_ui(ui), m_dialogParent(dialogParent)
{
    m_byteSize = Encodings::encodedSize(m_editor->utf8Text(), m_encoding);
    connect(m_editor, &SourceEditor::textInserted, this, [this](QByteArrayView utf8) {
        m_byteSize += Encodings::encodedSize(utf8, m_encoding);
    });
    connect(m_editor, &SourceEditor::textAboutToBeRemoved, this, [this](QByteArrayView utf8) {
        m_byteSize -= Encodings::encodedSize(utf8, m_encoding);
    });
    connect(m_editor, &SourceEditor::textAboutToChange, this, [this] {
        m_untouched = false;
        setModified(true);
    });
    connect(m_editor, &SourceEditor::readOnlyEditAttempted, this,
            [this] { refusedWhileLoading(tr("文件打开完成之前不能修改文本")); });
}

DocumentController::~DocumentController()
{
    // A load still running stops while this object is whole, and gives the editor its
    // previous text back: the editor outlives its controller.
    m_load.reset();
}

bool DocumentController::askToSave()
{
    // While a file loads, the shown text's fate was settled before the load began, and the
    // new text is not whole yet: there is nothing to ask about.
    if (!m_modified || isLoading())
        return false;
    switch (m_ui->askYesNoCancel(m_dialogParent, tr("询问"), tr("文件已经被修改，是否保存？"))) {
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
    if (!m_untouched && askToSave())
        return;
    cancelLoad();
    m_editor->loadUtf8({});
    m_byteSize = 0;
    m_chosenEncoding.reset();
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
    m_untouched = true;
}

void DocumentController::openDocument()
{
    if (!m_untouched && askToSave())
        return;
    const auto path =
        m_ui->chooseOpenFile(m_dialogParent, tr("打开"), pickerStart(),
                             FileFilters::toNameFilters(FileFilters::documentFilter()));
    if (!path)
        return;
    if (!isOpenFile(*path) && m_openElsewhere && m_openElsewhere(*path))
        return;
    m_dialogFileName = *path;
    openFile(*path);
}

bool DocumentController::openFile(const QString &path, const std::optional<TextEncoding> &encoding)
{
    return loadFile(path, false, {}, encoding);
}

bool DocumentController::reopenWithEncoding(const TextEncoding &encoding)
{
    if (m_filePath.isEmpty() || refusedWhileLoading(tr("文件打开完成之前不能重新打开")))
        return false;
    const QString shown = QDir::toNativeSeparators(m_filePath);
    if (m_modified && !m_ui->askYesNo(m_dialogParent, tr("以其他编码重新打开"),
                                      tr("文件“%1”有尚未保存的修改。\n放弃修改并以 %2 重新打开吗？")
                                          .arg(shown, encoding.displayName()))) {
        return false;
    }
    return loadFile(m_filePath, true, {}, encoding);
}

bool DocumentController::loadFile(const QString &path, bool keepCaretLine, const QString &remark,
                                  const std::optional<TextEncoding> &encoding)
{
    cancelLoad();
    const QString shown = QDir::toNativeSeparators(path);
    auto load = std::make_unique<DocumentLoader>();
    load->path = path;
    load->encoding = encoding;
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
        if (!m_ui->askYesNo(m_dialogParent, tr("打开文件"),
                            tr("文件“%1”有 %2 MB，打开它大约要占用 %3 MB 内存，并要等一会儿。"
                               "仍要打开吗？")
                                .arg(shown, megabytes(load->size),
                                     megabytes(DocumentFile::memoryToOpen(load->size))))) {
            return false;
        }
    }
    if (load->size <= m_backgroundLoadSize) {
        load->loader = m_editor->createLoader(load->size);
        load->read();
        return completeLoad(*load);
    }
    // The new text shows as it arrives, read-only; the old one is kept aside until the new
    // one is whole and accepted.
    load->loader = m_editor->createLoader(load->size, true);
    const quint64 generation = load->generation = ++m_loadGeneration;
    m_load = std::move(load);
    showLoadProgress(generation, 0);
    // Called on the worker: each report reaches this thread as a queued call, and is dropped
    // there when its load is no longer the one running.
    m_load->start({
        [this, generation] {
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (m_load && m_load->generation == generation)
                        m_load->take();
                },
                Qt::QueuedConnection);
        },
        [this, generation](int percent) {
            QMetaObject::invokeMethod(
                this, [this, generation, percent] { showLoadProgress(generation, percent); },
                Qt::QueuedConnection);
        },
        [this, generation] {
            QMetaObject::invokeMethod(
                this, [this, generation] { onLoadDone(generation); }, Qt::QueuedConnection);
        },
    });
    return true;
}

void DocumentController::showLoadProgress(quint64 generation, int percent)
{
    if (!m_load || m_load->generation != generation)
        return;
    m_load->percent = percent;
    QString text = tr("正在打开… %1%").arg(std::max(0, percent));
    if (!m_load->refused.isEmpty())
        text += tr("　") + m_load->refused;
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
    m_load->takeArrived();
    return true;
}

void DocumentController::finishLoading()
{
    if (!m_load)
        return;
    m_load->takeAll();
    const std::unique_ptr<DocumentLoader> load = std::move(m_load);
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
bool DocumentController::completeLoad(DocumentLoader &load)
{
    const QString &path = load.path;
    const QString shown = QDir::toNativeSeparators(path);
    ReadResult &result = load.result;
    if (!result.ok) {
        load.loader.reset(); // the old text is back before the reason is told
        const QString reason = load.noMemory ? tr("内存不足") : result.error;
        if (load.noMemory || !result.stopped)
            m_ui->showError(m_dialogParent, tr("打开文件"),
                            tr("无法打开文件“%1”：%2").arg(shown, reason));
        return false;
    }
    const DecodedDocument &doc = result.document;
    const QString encodingName = Encodings::displayName(doc.encoding);
    // Where the first bad unit is, when the decoder knows: a UTF-16 file keeps every other byte.
    const QString lossQuestion =
        doc.firstLoss >= 0 ? tr("文件“%1”中有不能按 %2 解读的字节，第一处在字节偏移 %3（0x%4）处。"
                                "打开后这些字节会显示为替换字符，保存时写成替换字符，其余字节不变。"
                                "仍要打开吗？")
                                 .arg(shown, encodingName, QString::number(doc.firstLoss),
                                      QString::number(doc.firstLoss, 16).toUpper())
                           : tr("文件“%1”中有不能按 %2 解读的字节。打开后这些字节会显示为替换字符，"
                                "保存时不能还原。仍要打开吗？")
                                 .arg(shown, encodingName);
    if (!doc.lossless && !m_ui->askYesNo(m_dialogParent, tr("打开文件"), lossQuestion)) {
        load.loader.reset();
        return false;
    }
    // The caret still at the start: the user did not move it while the text arrived.
    const bool caretUntouched =
        load.generation == 0 || (m_editor->caretLine() == 1 && m_editor->caretColumn() == 1);
    m_editor->adoptLoaded(std::move(load.loader));
    m_untouched = false;
    // A lossy text no longer encodes to the file's bytes: its size is what it saves to.
    m_byteSize = doc.byteSize >= 0 ? doc.byteSize
                                   : Encodings::encodedSize(m_editor->utf8Text(), doc.encoding);
    m_editor->setLineEnding(doc.lineEnding);
    m_editor->setLanguage(languageFor(path));
    if (load.keepCaretLine && caretUntouched)
        m_editor->goToLine(load.caretLine);
    resetIdentity(path, doc.encoding, doc.declaration);
    m_chosenEncoding = load.encoding;
    m_diskStamp = m_seenStamp = load.stamp;
    setModified(false);
    emit documentReplaced();
    m_dialogFolder = QFileInfo(path).absolutePath();
    emit fileUsed(path);
    if (m_editor->hasVeryLongLines())
        emit notice(tr("此文件含有很长的行：为保持流畅，这些行不着色，只显示开头的一部分。"));
    if (load.encoding) {
        // The user's choice, not detection's: the page may well declare another.
        emit notice(m_contradicted ? tr("已按 %1 打开文件“%2”，页面声明的编码是 %3。")
                                         .arg(encodingName, shown, declarationName(*m_contradicted))
                                   : tr("已按 %1 打开文件“%2”。").arg(encodingName, shown));
    } else if (m_contradicted) {
        emit notice(tr("文件“%1”声明的编码是 %2，内容却是 %3：已按 %3 打开，保存时也用 %3。")
                        .arg(shown, declarationName(*m_contradicted), encodingName));
    }
    if (!load.remark.isEmpty())
        emit notice(load.remark);
    return true;
}

void DocumentController::restoreRecovered(QByteArrayView utf8, const QString &path,
                                          TextEncoding encoding, LineEnding lineEnding,
                                          const DiskStamp &stamp)
{
    m_editor->setLanguage(languageFor(path));
    m_editor->loadUtf8(utf8);
    m_untouched = false;
    m_byteSize = Encodings::encodedSize(utf8, encoding);
    m_editor->setLineEnding(lineEnding);
    m_chosenEncoding.reset();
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
            m_dialogParent, tr("文件已被删除"),
            tr("文件“%1”已被其他程序删除或移走。\n编辑器中的文本仍在，保存即可重新写入。")
                .arg(shown),
            {tr("保留"), tr("另存为...")});
        if (choice == 1)
            saveDocumentAs();
        return;
    }
    if (!m_modified) {
        loadFile(m_filePath, true, tr("文件“%1”已被其他程序修改，已重新载入。").arg(shown),
                 m_chosenEncoding);
        return;
    }
    const int choice = m_ui->askChoice(
        m_dialogParent, tr("文件已被修改"),
        tr("文件“%1”已被其他程序修改。\n重新载入会丢失您尚未保存的修改。").arg(shown),
        {tr("保留我的修改"), tr("重新载入")});
    if (choice != 1)
        return;
    if (m_ui->askYesNo(m_dialogParent, tr("重新载入"),
                       tr("重新载入将丢弃您对“%1”尚未保存的全部修改，确定吗？").arg(shown)))
        loadFile(m_filePath, true, {}, m_chosenEncoding);
}

void DocumentController::followMovedFile(const QString &path)
{
    if (m_filePath.isEmpty() || path == m_filePath)
        return;
    // A rename keeps the file's inode, size and times, so the stamps still hold.
    m_filePath = path;
    emit identityChanged();
}

void DocumentController::keepRemovedFile()
{
    if (m_filePath.isEmpty())
        return;
    m_seenStamp = DiskStamp::of(m_filePath);
    setModified(true);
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
        m_ui->askChoice(m_dialogParent, tr("保存文件"),
                        tr("文件“%1”在打开之后已被其他程序修改。\n保存会覆盖那些修改。")
                            .arg(QDir::toNativeSeparators(path)),
                        {tr("另存为..."), tr("仍然保存"), tr("取消")});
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
    if (refusedWhileLoading(tr("文件打开完成之前不能保存")))
        return false;
    const auto path =
        m_ui->chooseSaveFile(m_dialogParent, tr("保存"), pickerStart(),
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
    if (refusedWhileLoading(tr("文件打开完成之前不能保存")))
        return false;
    const QString shown = QDir::toNativeSeparators(path);
    switch (confirmOverwriteOfChange(path)) {
    case OverwriteAnswer::Proceed:
        break;
    case OverwriteAnswer::OtherName: {
        const auto other =
            m_ui->chooseSaveFile(m_dialogParent, tr("另存为"), path,
                                 FileFilters::toNameFilters(FileFilters::documentFilter()));
        return other && saveToFile(*other);
    }
    case OverwriteAnswer::Stop:
        return false;
    }
    if (!settleUnencodable(path))
        return false;
    bool noBackup = false;
    QString error = DocumentFile::save(path, m_editor->utf8Text(), m_encoding, &noBackup);
    // The folder takes no temporary file, or no backup could be made of a file with several
    // names, but the file itself may be written: offer that.
    if (!error.isEmpty() && (noBackup || DocumentFile::needsInPlaceWrite(path))) {
        if (!m_ui->askYesNo(m_dialogParent, tr("保存文件"),
                            tr("无法安全保存文件“%1”：%2。\n\n"
                               "可以直接改写这个文件。磁盘空间不足时文件会保持原样；"
                               "但改写中途若程序或电脑停止，文件可能只写了一部分。"
                               "要直接改写吗？")
                                .arg(shown, error))) {
            return false;
        }
        error = DocumentFile::saveInPlace(path, m_editor->utf8Text(), m_encoding);
    }
    if (!error.isEmpty()) {
        m_ui->showError(m_dialogParent, tr("保存文件"),
                        tr("无法保存文件“%1”：%2").arg(shown, error));
        return false;
    }
    resetIdentity(path, m_encoding, textDeclaration());
    if (m_chosenEncoding)
        m_chosenEncoding = m_encoding; // what the file is in now
    // Our own write is the new reference, so it never looks like another program's.
    m_diskStamp = m_seenStamp = DiskStamp::of(path);
    setModified(false);
    m_dialogFolder = QFileInfo(path).absolutePath();
    emit fileUsed(path);
    return true;
}

bool DocumentController::settleUnencodable(const QString &path)
{
    qsizetype count = 0;
    const QList<Encodings::Unencodable> first =
        Encodings::unencodable(m_editor->utf8Text(), m_encoding, ListedUnencodable, &count);
    if (first.isEmpty())
        return true;
    const QString encodingName = m_encoding.displayName();
    QStringList lines;
    lines << tr("文件“%1”的编码 %2 不能保存下面的字符：")
                 .arg(QDir::toNativeSeparators(path), encodingName);
    for (const Encodings::Unencodable &character : first)
        lines << tr("第 %1 行：%2")
                     .arg(QString::number(character.line),
                          Encodings::describeCharacter(character.character));
    if (count > first.size())
        lines << tr("……");
    lines << tr("共 %1 个字符。").arg(count) << QString();
    lines << tr("保存为 UTF-8：文件改用 UTF-8 保存，页面中的编码声明随之更新。");
    const bool offerReferences = readsCharacterReferences(path);
    if (offerReferences)
        lines << tr("使用字符引用：把这些字符在文本中改写成 &#x…; 形式，浏览器显示的仍是原字符。");
    switch (
        m_ui->askUnencodable(m_dialogParent, tr("保存文件"), lines.join(u'\n'), offerReferences)) {
    case UiServices::UnencodableAnswer::SaveAsUtf8:
        updateDeclarations(TextEncoding::Utf8);
        changeEncoding(TextEncoding::Utf8);
        return true;
    case UiServices::UnencodableAnswer::UseReferences: {
        if (!offerReferences)
            return false;
        // Every one of them, in the editor as on disk: the two stay alike.
        const QByteArrayView text = m_editor->utf8Text();
        const QList<Encodings::Unencodable> all = Encodings::unencodable(
            text, m_encoding, int(std::min<qsizetype>(count, std::numeric_limits<int>::max())));
        QList<SourceEditor::Replacement> replacements;
        replacements.reserve(all.size());
        for (const Encodings::Unencodable &character : all) {
            const QByteArray utf8 = QString::fromUcs4(&character.character, 1).toUtf8();
            replacements.append({character.offset, character.offset + utf8.size(),
                                 Encodings::withCharacterReferences(utf8, m_encoding)});
        }
        m_editor->replaceRanges(replacements);
        return true;
    }
    case UiServices::UnencodableAnswer::Cancel:
        break;
    }
    return false;
}

void DocumentController::updateDeclarations(const TextEncoding &target)
{
    const QList<Encodings::DeclarationEdit> edits =
        Encodings::declarationEdits(m_editor->utf8Text(), target);
    QList<SourceEditor::Replacement> replacements;
    replacements.reserve(edits.size());
    for (const Encodings::DeclarationEdit &edit : edits)
        replacements.append({edit.start, edit.end, edit.replacement});
    m_editor->replaceRanges(replacements);
}

void DocumentController::changeEncoding(const TextEncoding &target)
{
    // Every byte of the text counts differently now: the one time the whole text is read.
    m_byteSize = Encodings::encodedSize(m_editor->utf8Text(), target);
    resetIdentity(m_filePath, target, textDeclaration());
    // The file on disk is still in the old encoding.
    setModified(true);
}

void DocumentController::convertEncoding(const TextEncoding &target, bool updateDeclarations)
{
    if (refusedWhileLoading(tr("文件打开完成之前不能转换编码")))
        return;
    if (updateDeclarations)
        this->updateDeclarations(target);
    changeEncoding(target);
}

QString DocumentController::declarationName(const Encodings::CharsetDeclaration &declaration)
{
    if (!declaration.encoding ||
        declaration.label.compare(declaration.encoding->name(), Qt::CaseInsensitive) == 0)
        return declaration.label;
    return tr("%1（%2）").arg(declaration.label, declaration.encoding->displayName());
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
