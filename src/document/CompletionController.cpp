#include "document/CompletionController.h"

#include "core/CompletionWords.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace {

// A stretch of the text around the caret, decoded: only this much is read per keystroke.
struct Stretch
{
    QString text;
    qsizetype caret = 0; // in `text`
    qint64 start = 0;    // bytes: where `text` starts in the editor
};

Stretch stretchAround(const SourceEditor *editor, qint64 caret, qint64 back, qint64 ahead)
{
    const qint64 length = editor->textLength();
    qint64 start = std::max<qint64>(0, caret - back);
    qint64 end = std::min(length, caret + ahead);
    // Whole characters only: a stretch never starts or ends inside one.
    const auto continuation = [editor](qint64 at) {
        const QByteArrayView byte = editor->utf8Range(at, at + 1);
        return !byte.isEmpty() && (uchar(byte[0]) & 0xC0) == 0x80;
    };
    while (start < caret && continuation(start))
        ++start;
    while (end > caret && end < length && continuation(end))
        --end;
    Stretch stretch;
    stretch.start = start;
    const QByteArrayView bytes = editor->utf8Range(start, end);
    stretch.caret = QString::fromUtf8(bytes.first(caret - start)).size();
    stretch.text = QString::fromUtf8(bytes);
    return stretch;
}

constexpr char16_t TriggerKeys[] = u"</ =\"'.:";
constexpr qint64 BytesPerChar = 3;
// Behind the caret only the rest of a tag and the next few words matter.
constexpr qint64 AheadBytes = 4096; // a character of the text is at most this many UTF-8 bytes
constexpr int SwatchSize = 12;
constexpr int FirstSwatch = 1;

bool opensItself(const Completion::Result &result, QChar typed, QChar before)
{
    using Completion::Context;
    switch (typed.unicode()) {
    case u'<':
        return result.context == Context::ElementName;
    case u'/':
        return result.context == Context::EndTag && before == u'<';
    case u' ':
        return result.context == Context::AttributeName;
    case u'=':
        return result.context == Context::AttributeValue;
    case u'"':
    case u'\'':
        return result.context == Context::AttributeValue && before == u'=';
    case u'.':
        return result.context == Context::AspMember || result.context == Context::JsMember;
    case u':':
        return result.context == Context::CssValue;
    default:
        return false;
    }
}

// A quick look at the bytes just behind `end` that rules out most keystrokes at no cost: the
// nearest '<' or '>' behind it is a '>' outside quotes, so the caret is in text, not in a
// tag. Only then is the full place worked out.
bool mayBeInTag(const SourceEditor *editor, qint64 end)
{
    constexpr qint64 Look = 2048;
    const qint64 start = std::max<qint64>(0, end - Look);
    const QByteArrayView bytes = editor->utf8Range(start, end);
    int quotes = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
        if (bytes[i] == '<')
            return true;
        if (bytes[i] == '>')
            return quotes % 2 == 1;
        if (bytes[i] == '"')
            ++quotes;
    }
    return false;
}

// Whether the word before a typed '.' at `dot` is an object whose members we know.
bool knownObjectBefore(const SourceEditor *editor, qint64 dot)
{
    const QByteArrayView bytes = editor->utf8Range(std::max<qint64>(0, dot - 32), dot);
    qsizetype i = bytes.size();
    while (i > 0 && (QChar::isLetterOrNumber(uchar(bytes[i - 1])) || bytes[i - 1] == '_'))
        --i;
    const QString word = QString::fromLatin1(bytes.sliced(i));
    return CompletionWords::aspObjects().contains(word, Qt::CaseInsensitive) ||
           !CompletionWords::javascriptMembers(word).isEmpty();
}

} // namespace

CompletionController::CompletionController(SourceEditor *editor, Settings *settings)
    : QObject(editor), m_editor(editor), m_settings(settings)
{
    setObjectName(u"completion"_s);
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space), editor);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { openList(); });
    connect(editor, &SourceEditor::characterTyped, this, &CompletionController::onCharacter);
    connect(editor, &SourceEditor::completionChosen, this, &CompletionController::choose);
}

void CompletionController::onCharacter(QChar character)
{
    if (m_editor->isReadOnly() || m_editor->selectedRange().first != m_editor->caretPosition())
        return;
    if (character == u'>' && (!m_settings || m_settings->closeTags()))
        closeTag();
    if (m_settings && !m_settings->completionOpensItself())
        return;
    if (!m_editor->isCompletionListShown()) {
        openList(character);
        return;
    }
    // A list still open from the word before ("<" then "/", "<img" then a space) gives way
    // to the new place's.
    if (!QStringView(TriggerKeys).contains(character))
        return;
    m_editor->cancelCompletionList();
    openList(character);
}

bool CompletionController::openList(QChar typed)
{
    if (!typed.isNull() && !QStringView(TriggerKeys).contains(typed))
        return false;
    const qint64 caret = m_editor->caretPosition();
    // Keys typed in text most of the time: ruled out before any text is decoded.
    if ((typed == u' ' || typed == u'=') && !mayBeInTag(m_editor, caret - 1))
        return false;
    if (typed == u'.' && !knownObjectBefore(m_editor, caret - 1))
        return false;
    const Completion::Language language = m_editor->language() == SourceEditor::Language::Css
                                              ? Completion::Language::Css
                                              : Completion::Language::Html;
    Stretch stretch = stretchAround(m_editor, caret, Completion::Reach * BytesPerChar, AheadBytes);
    Completion::Result result = Completion::completionAt(stretch.text, stretch.caret, language);
    if (result.context == Completion::Context::EndTag) {
        // The open elements may lie further back than the place needs.
        stretch = stretchAround(m_editor, caret, Completion::EndTagReach * BytesPerChar,
                                Completion::Reach);
        result = Completion::completionAt(stretch.text, stretch.caret, language);
    }
    if (!typed.isNull()) {
        const QChar before = stretch.caret >= 2 ? stretch.text[stretch.caret - 2] : QChar();
        if (!opensItself(result, typed, before))
            return false;
    }
    if (result.wantsFiles)
        result.items = Completion::fileItems(addressFiles(), result);
    if (result.items.isEmpty())
        return false;

    m_items = result.items;
    const qint64 prefixBytes = result.prefix.toUtf8().size();
    m_wordStart = caret - prefixBytes;
    QStringList entries;
    QList<int> images;
    bool colours = false;
    for (const Completion::Item &item : std::as_const(m_items)) {
        entries << (item.description.isEmpty() ? item.word
                                               : item.word + u"  "_s + item.description);
        int image = 0;
        if (item.kind == Completion::Kind::Colour) {
            colours = true;
            const auto &named = CompletionWords::namedColours();
            for (qsizetype i = 0; i < named.size(); ++i) {
                if (named[i].rgb == item.colour)
                    image = FirstSwatch + int(i);
            }
        }
        images << image;
    }
    if (colours)
        registerSwatches();
    m_editor->showCompletionList(prefixBytes, entries, images);
    return true;
}

void CompletionController::choose(int index)
{
    if (index < 0 || index >= m_items.size() || m_wordStart < 0)
        return;
    const Completion::Item item = m_items[index];
    const qint64 caret = m_editor->caretPosition();
    if (caret < m_wordStart)
        return;
    m_editor->replaceRange(m_wordStart, caret, item.insert);
    if (item.caretBack > 0) {
        // What the caret steps back over is quotes, one byte each.
        m_editor->placeCaret(m_editor->caretPosition() - item.caretBack);
    }
    m_wordStart = -1;
}

void CompletionController::closeTag()
{
    const qint64 caret = m_editor->caretPosition();
    if (!mayBeInTag(m_editor, caret - 1))
        return;
    const Stretch stretch =
        stretchAround(m_editor, caret, Completion::Reach * BytesPerChar, AheadBytes);
    const QString endTag = Completion::endTagToInsert(stretch.text, stretch.caret);
    if (endTag.isEmpty())
        return;
    m_editor->cancelCompletionList(); // the tag's name is complete
    m_editor->replaceRange(caret, caret, endTag, SourceEditor::Caret::AtStart);
}

QStringList CompletionController::addressFiles() const
{
    const QString page = m_pagePath ? m_pagePath() : QString();
    if (page.isEmpty() && m_rootFolder.isEmpty())
        return {};
    const QDir pageFolder = page.isEmpty() ? QDir(m_rootFolder) : QFileInfo(page).absoluteDir();
    const QString root = m_rootFolder.isEmpty() ? pageFolder.absolutePath() : m_rootFolder;
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext() && files.size() < FileCap) {
        const QString path = it.next();
        if (path == QFileInfo(page).absoluteFilePath())
            continue;
        files << pageFolder.relativeFilePath(path);
    }
    return files;
}

void CompletionController::registerSwatches()
{
    if (m_swatches)
        return;
    m_swatches = true;
    const auto &named = CompletionWords::namedColours();
    for (qsizetype i = 0; i < named.size(); ++i) {
        QImage swatch(SwatchSize, SwatchSize, QImage::Format_RGBA8888);
        swatch.fill(Qt::transparent);
        QPainter painter(&swatch);
        painter.setPen(Qt::darkGray);
        painter.setBrush(QColor(QRgb(named[i].rgb)));
        painter.drawRect(0, 1, SwatchSize - 2, SwatchSize - 3);
        painter.end();
        m_editor->registerListImage(FirstSwatch + int(i), swatch);
    }
}
