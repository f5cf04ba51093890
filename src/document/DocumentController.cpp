#include "document/DocumentController.h"

#include "core/DocumentFile.h"
#include "core/FileFilters.h"
#include "core/Templates.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

DocumentController::DocumentController(SourceEditor *editor, UiServices *ui,
                                       QWidget *dialogParent)
    : QObject(editor)
    , m_editor(editor)
    , m_ui(ui)
    , m_dialogParent(dialogParent)
{
    m_byteSize = Encodings::encodedSize(m_editor->utf8Text(), m_encoding);
    connect(m_editor, &SourceEditor::textInserted, this, [this](QByteArrayView utf8) {
        m_byteSize += Encodings::encodedSize(utf8, m_encoding);
    });
    connect(m_editor, &SourceEditor::textAboutToBeRemoved, this, [this](QByteArrayView utf8) {
        m_byteSize -= Encodings::encodedSize(utf8, m_encoding);
    });
    connect(m_editor, &SourceEditor::textAboutToChange, this, [this] {
        setModified(true);
    });
}

bool DocumentController::askToSave()
{
    if (!m_modified)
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
    m_editor->loadUtf8({});
    m_byteSize = 0;
    resetIdentity({}, TextEncoding::Gbk);
    emit documentReplaced();
    m_editor->setLineEnding(LineEnding::CrLf);
    m_editor->setLanguage(SourceEditor::Language::Html);
    setModified(true); // the new text is on no disk
    for (const QString &piece : pieces)
        m_editor->insertSnippet(piece);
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
    const QString shown = QDir::toNativeSeparators(path);
    LoadResult result = DocumentFile::load(path);
    if (!result.ok) {
        m_ui->showError(m_dialogParent, u"打开文件"_s,
                        u"无法打开文件“%1”：%2"_s.arg(shown, result.error));
        return false;
    }
    DecodedDocument &doc = result.document;
    if (!doc.lossless
        && !m_ui->askYesNo(m_dialogParent, u"打开文件"_s,
                           u"文件“%1”中有不能按 %2 解读的字节。打开后这些字节会显示为替换字符，"
                           "保存时不能还原。仍要打开吗？"_s
                               .arg(shown, Encodings::displayName(doc.encoding)))) {
        return false;
    }
    m_editor->loadUtf8(doc.utf8);
    m_byteSize = doc.byteSize;
    doc.utf8.clear();
    m_editor->setLineEnding(doc.lineEnding);
    m_editor->setLanguage(path.endsWith(u".css"_s, Qt::CaseInsensitive)
                              ? SourceEditor::Language::Css
                              : SourceEditor::Language::Html);
    resetIdentity(path, doc.encoding);
    setModified(false);
    emit documentReplaced();
    return true;
}

bool DocumentController::saveDocumentAs()
{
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
    const QString error = DocumentFile::save(path, m_editor->utf8Text(), m_encoding);
    if (!error.isEmpty()) {
        m_ui->showError(m_dialogParent, u"保存文件"_s,
                        u"无法保存文件“%1”：%2"_s.arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    resetIdentity(path, m_encoding);
    setModified(false);
    return true;
}

QString DocumentController::folder() const
{
    return m_filePath.isEmpty() ? QString() : QFileInfo(m_filePath).absolutePath();
}

QString DocumentController::pickerStart() const
{
    return m_dialogFileName.isEmpty() ? folder() : m_dialogFileName;
}

void DocumentController::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void DocumentController::resetIdentity(const QString &path, TextEncoding encoding)
{
    if (m_filePath == path && m_encoding == encoding)
        return;
    m_filePath = path;
    m_encoding = encoding;
    emit identityChanged();
}
