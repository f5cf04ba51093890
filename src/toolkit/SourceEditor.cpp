#include "toolkit/SourceEditor.h"

#include "toolkit/SourceEditorAccessible.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QFont defaultEditorFont()
{
    const QString preferred = u"Noto Sans Mono CJK SC"_s;
    QFont font = QFontDatabase::families().contains(preferred)
                     ? QFont(preferred)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// Two quiet schemes, one for light paper and one for dark: colours by what a style is.
struct Scheme
{
    QColor plain, comment, keyword, string, number, attribute, entity, section, tag, markup;
};

const Scheme &schemeFor(bool dark)
{
    static const Scheme light{{0x1e, 0x1e, 0x1e}, {0x4f, 0x7a, 0x4f}, {0x1f, 0x4f, 0xb4},
                              {0xa3, 0x50, 0x1e}, {0x0b, 0x6e, 0x6a}, {0x7a, 0x4f, 0xa3},
                              {0x9a, 0x50, 0x00}, {0xb0, 0x30, 0x30}, {0x1d, 0x5f, 0xa8},
                              {0x55, 0x55, 0x55}};
    static const Scheme darkScheme{{0xd8, 0xdc, 0xe2}, {0x7f, 0xb8, 0x6a}, {0x6c, 0xb0, 0xf0},
                                   {0xe0, 0xa0, 0x80}, {0xa8, 0xd8, 0xb0}, {0xc0, 0x9c, 0xf0},
                                   {0xe6, 0xc2, 0x7a}, {0xff, 0x8a, 0x80}, {0x6c, 0xc8, 0xff},
                                   {0xb0, 0xb4, 0xba}};
    return dark ? darkScheme : light;
}

QColor colourFor(const QString &description, const Scheme &scheme, const QColor &plain)
{
    const QString d = description.toLower();
    if (d.contains(u"comment"))
        return scheme.comment;
    if (d.contains(u"keyword") || d.contains(u"property") || d.contains(u"class name") ||
        d.contains(u"function or method"))
        return scheme.keyword;
    if (d.contains(u"string") || d.contains(u"unquoted") || d.contains(u"regular expression") ||
        d == u"value")
        return scheme.string;
    if (d.contains(u"number"))
        return scheme.number;
    if (d.contains(u"attribute"))
        return scheme.attribute;
    if (d.contains(u"entity"))
        return scheme.entity;
    if (d.contains(u"start of") || d.contains(u"end of") || d.contains(u"@-rule") ||
        d.contains(u"important"))
        return scheme.section;
    if (d.contains(u"tag") || d.contains(u"selector") || d.contains(u"pseudo"))
        return scheme.tag;
    if (d.contains(u"sgml") || d.contains(u"cdata") || d.contains(u"operator"))
        return scheme.markup;
    return plain;
}

QColor blend(const QColor &base, const QColor &tint, double amount)
{
    const auto mix = [amount](int a, int b) { return int(a + (b - a) * amount + 0.5); };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()),
                  mix(base.blue(), tint.blue()));
}

// The lines (ended by LF, CR or CR LF) longer than `limit` bytes, as byte ranges without
// their line end. A plain scan for line feeds; only a stretch without one is looked at
// again for carriage returns.
QList<std::pair<qsizetype, qsizetype>> linesLongerThan(QByteArrayView text, qsizetype limit)
{
    QList<std::pair<qsizetype, qsizetype>> found;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        if (end - start > limit) {
            qsizetype piece = start;
            while (piece <= end) {
                qsizetype cr = text.sliced(piece, end - piece).indexOf('\r');
                const qsizetype pieceEnd = cr < 0 ? end : piece + cr;
                if (pieceEnd - piece > limit)
                    found.append({piece, pieceEnd});
                piece = pieceEnd + 1;
            }
        }
        start = end + 1;
    }
    return found;
}

} // namespace

// An unshown document is filled through a view of its own that is never shown: no lexer, no
// change reports, no undo collection, so an append costs the copy and the line index alone.
// A shown one is the editor's own; the loader's view then holds the editor's former document,
// alive until the load is adopted or dropped.
struct SourceEditor::Loader::Parts
{
    std::unique_ptr<QsciScintillaBase> view;
    bool shown = false;
    SourceEditor *editor = nullptr; // shown: the editor filled, while it lives
    // Shown: an unshown view through which the window's thread fills the large document that
    // the reading thread made (reserved) before it takes the small one's place.
    std::unique_ptr<QsciScintillaBase> maker;
    std::atomic<void *> reserved = nullptr;
    // Shown: the former document's selection and scroll position.
    long anchor = 0;
    long caret = 0;
    long firstLine = 0;
    long xOffset = 0;
    bool plain = false;
};

SourceEditor::SourceEditor(QWidget *parent)
    : QsciScintilla(parent), m_font(defaultEditorFont()), m_paper(Qt::white)
{
    SourceEditorAccessible::install();
    setObjectName(u"SourceEditor"_s);
    setAccessibleName(tr("源代码编辑区"));
    setUtf8(true);
    setEolMode(EolWindows);
    setTabWidth(4);
    setIndentationsUseTabs(true);
    setWrapMode(WrapNone);
    // Of a line longer than VeryLongLine bytes only that much is laid out: the engine would
    // otherwise measure every character of a line of megabytes at every keystroke and paint.
    // Positions after it show at the end of the laid-out part, as the hidden tail shows them.
    SendScintilla(SCI_SETLAYOUTLIMIT, static_cast<unsigned long>(VeryLongLine));
    setCaretLineVisible(true);
    // The indicator marks the struck text; paintEvent draws the line (Scintilla's own strike
    // indicator sits a fixed few pixels above the baseline and takes one colour).
    SendScintilla(SCI_INDICSETSTYLE, StrikeOutIndicator, INDIC_HIDDEN);
    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginWidth(1, 0);
    setBraceMatching(SloppyBraceMatch);
    setLanguage(Language::Html);

    m_settleTimer = new QTimer(this);
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setInterval(0);
    connect(m_settleTimer, &QTimer::timeout, this, [this] {
        settle();
        updateMarginWidth();
        // Inserted text takes the strikeout once the change is complete.
        if (m_font.strikeOut())
            applyStrikeOut();
        emit contentChanged();
    });
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
                onModified(position, type, length);
            });
    // QScintilla's own handler reports the caret's column by walking its line, and so does its
    // brace matching for the indentation guide: in a line of megabytes that is seconds at
    // every keystroke. This one does the same work at a cost that does not grow with the line.
    disconnect(this, SIGNAL(SCN_UPDATEUI(int)), this, SLOT(handleUpdateUI(int)));
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &SourceEditor::onUpdateUi);
    connect(this, &QsciScintillaBase::SCN_MODIFYATTEMPTRO, this,
            &SourceEditor::readOnlyEditAttempted);
    watchChanges();
    watchCompletion();
    updateMarginWidth();
    setUpPairsAndFolding();
}

SourceEditor::~SourceEditor()
{
    // A load still shown here lets go of the view it fills: nothing is left to show in.
    if (m_shownLoader)
        m_shownLoader->m_parts->editor = nullptr;
    // QsciScintilla does not own the lexer.
    setLexer(nullptr);
    delete m_lexer;
}

// Only the "before" notifications are asked for. QScintilla's handling of the "after" ones
// converts the change's position to a character offset by counting from the start of the
// text, which would make every keystroke cost time in proportion to the document.
void SourceEditor::watchChanges()
{
    SendScintilla(SCI_SETMODEVENTMASK, long(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
}

void SourceEditor::onModified(int position, int type, int length)
{
    if (m_silent)
        return;
    settle();
    emit textAboutToChange();
    if (type & SC_MOD_BEFOREINSERT) {
        m_pendingPosition = position;
        m_pendingLength = length;
        m_heardInsertOffset = SourceEditorAccessible::listening()
                                  ? SourceEditorAccessible::offsetOf(this, position)
                                  : -1;
        // Text put in before the known column's position moves it.
        if (position < m_columnAnchor)
            m_columnAnchor = -1;
    } else if (type & SC_MOD_BEFOREDELETE) {
        const auto *removed = reinterpret_cast<const char *>(SendScintilla(
            SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), static_cast<long>(length)));
        const QByteArrayView removedText(removed, length);
        if (position < m_columnAnchor) {
            // A deletion inside the known column's line and before it (a backspace) shifts
            // the column by what it takes; anything else makes it unknown.
            const long lineStart = SendScintilla(
                SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, m_columnAnchor));
            if (position >= lineStart && position + length <= m_columnAnchor &&
                !removedText.contains('\r') && !removedText.contains('\n')) {
                m_columnAtAnchor -= countCharacters(position, position + length);
                m_columnAnchor -= length;
            } else {
                m_columnAnchor = -1;
            }
        }
        if (SourceEditorAccessible::listening()) {
            QAccessibleTextRemoveEvent event(this, SourceEditorAccessible::offsetOf(this, position),
                                             QString::fromUtf8(removedText));
            SourceEditorAccessible::send(event);
        }
        emit textAboutToBeRemoved(removedText);
    }
    m_settleTimer->start();
}

void SourceEditor::settle()
{
    if (m_pendingLength == 0)
        return;
    const long position = m_pendingPosition;
    const long length = m_pendingLength;
    m_pendingLength = 0;
    const auto *inserted = reinterpret_cast<const char *>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), length));
    if (m_heardInsertOffset >= 0 && SourceEditorAccessible::listening()) {
        QAccessibleTextInsertEvent event(this, m_heardInsertOffset,
                                         QString::fromUtf8(inserted, length));
        SourceEditorAccessible::send(event);
    }
    m_heardInsertOffset = -1;
    emit textInserted(QByteArrayView(inserted, length));
}

void SourceEditor::releaseKey(const QKeySequence &key)
{
    if (key.count() != 1)
        return;
    const int combined = key[0].toCombined();
    while (QsciCommand *command = standardCommands()->boundTo(combined)) {
        if (command->key() == combined)
            command->setKey(0);
        else
            command->setAlternateKey(0);
    }
}

void SourceEditor::insertSnippet(const QString &text)
{
    replaceRange(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND), text);
}

void SourceEditor::takeDrops(const QString &mimeType, DropText text)
{
    m_dropMimeType = mimeType;
    m_dropText = std::move(text);
}

bool SourceEditor::takesDrop(const QMimeData *mime) const
{
    return m_dropText && mime && !m_dropMimeType.isEmpty() && mime->hasFormat(m_dropMimeType);
}

void SourceEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (!takesDrop(event->mimeData())) {
        QsciScintilla::dragEnterEvent(event);
        return;
    }
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void SourceEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (!takesDrop(event->mimeData())) {
        QsciScintilla::dragMoveEvent(event);
        return;
    }
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    // The engine draws its drop caret where the text would go; it may refuse the drag itself,
    // having no text to take from it.
    QsciScintilla::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void SourceEditor::dropEvent(QDropEvent *event)
{
    if (!takesDrop(event->mimeData())) {
        QsciScintilla::dropEvent(event);
        return;
    }
    // The drop caret goes, whatever happens next.
    QDragLeaveEvent leave;
    QsciScintilla::dragLeaveEvent(&leave);
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    const QString text = m_dropText(event->mimeData(), event->modifiers());
    if (text.isEmpty()) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    const long position = SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()),
                                        static_cast<long>(at.y()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
    replaceRange(position, position, text);
    setFocus(Qt::OtherFocusReason);
}

void SourceEditor::replaceRange(qint64 start, qint64 end, const QString &text, Caret caret)
{
    const QByteArray bytes = text.toUtf8();
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start), static_cast<long>(end));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    SendScintilla(SCI_GOTOPOS, caret == Caret::AtStart ? static_cast<long>(start)
                                                       : SendScintilla(SCI_GETTARGETEND));
    SendScintilla(SCI_ENDUNDOACTION);
    SendScintilla(SCI_SCROLLCARET);
    settle();
}

void SourceEditor::replaceRanges(const QList<Replacement> &replacements)
{
    if (replacements.isEmpty())
        return;
    SendScintilla(SCI_BEGINUNDOACTION);
    // From the end, so that the positions still to come stay where they were.
    for (auto it = replacements.crbegin(); it != replacements.crend(); ++it) {
        SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(it->start),
                      static_cast<long>(it->end));
        SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(it->utf8.size()),
                      it->utf8.constData());
    }
    SendScintilla(SCI_ENDUNDOACTION);
    settle();
}

void SourceEditor::setReadOnly(bool readOnly)
{
    const bool was = isReadOnly();
    QsciScintilla::setReadOnly(readOnly);
    if (was != readOnly)
        emit readOnlyChanged(readOnly);
}

void SourceEditor::undo()
{
    QsciScintilla::undo();
    settle();
}

void SourceEditor::redo()
{
    QsciScintilla::redo();
    settle();
}

void SourceEditor::paste()
{
    QsciScintilla::paste();
    settle();
}

QByteArrayView SourceEditor::utf8Text() const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    const auto *data = static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return QByteArrayView(data, length);
}

QByteArray SourceEditor::utf8Copy() const
{
    QByteArray copy;
    copyInto(copy);
    return copy;
}

void SourceEditor::copyInto(QByteArray &buffer) const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    buffer.resize(length + 1); // Scintilla adds a terminating zero
    SendScintilla(SCI_GETTEXTRANGE, 0L, length, buffer.data());
    buffer.chop(1);
}

void SourceEditor::loadUtf8(QByteArrayView utf8)
{
    const QString before = textHeardBefore();
    m_silent = true;
    m_pendingLength = 0;
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    finishLoad();
    reportReplaced(before);
}

SourceEditor::Loader::~Loader()
{
    if (m_parts->editor)
        m_parts->editor->restoreFormer(*m_parts);
    if (void *document = m_parts->reserved.exchange(nullptr))
        m_parts->maker->SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
}

bool SourceEditor::Loader::reserve(qint64 bytes)
{
    if (!m_parts->shown || m_parts->reserved)
        return false;
    // Called on the reading thread: the document is made apart from every view (a view's
    // SCI_CREATEDOCUMENT would also replace that view's state).
    void *document = QsciScintillaBase::createDocument(
        long(std::clamp<qint64>(bytes, 0, std::numeric_limits<int>::max())));
    m_parts->reserved = document;
    return document != nullptr;
}

bool SourceEditor::Loader::append(QByteArrayView utf8)
{
    if (m_parts->shown) {
        if (!m_parts->editor)
            return false;
        if (m_parts->reserved)
            m_parts->editor->moveToReserved(*m_parts);
        return m_parts->editor->appendShown(utf8);
    }
    QsciScintillaBase *filler = m_parts->view.get();
    filler->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()),
                          utf8.data());
    return filler->SendScintilla(QsciScintillaBase::SCI_GETSTATUS) == 0;
}

bool SourceEditor::Loader::restart()
{
    if (m_parts->shown)
        return m_parts->editor && m_parts->editor->clearShown();
    m_parts->view->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    return true;
}

std::unique_ptr<SourceEditor::Loader> SourceEditor::createLoader(qint64 sizeHint, bool shown)
{
    std::unique_ptr<Loader> loader(new Loader);
    loader->m_parts = std::make_unique<Loader::Parts>();
    Loader::Parts &parts = *loader->m_parts;
    parts.view = std::make_unique<QsciScintillaBase>();
    parts.view->SendScintilla(SCI_SETMODEVENTMASK, 0L);
    const auto bytes = static_cast<unsigned long>(std::clamp<qint64>(sizeHint, 0, 1L << 30));
    if (!shown) {
        QsciScintillaBase *filler = parts.view.get();
        filler->SendScintilla(SCI_SETUNDOCOLLECTION, 0);
        filler->SendScintilla(SCI_SETCODEPAGE, long(SC_CP_UTF8));
        filler->SendScintilla(SCI_ALLOCATE, bytes);
        return loader;
    }
    Q_ASSERT(!m_shownLoader);
    // A change not yet reported belongs to the document that goes aside.
    settle();
    m_settleTimer->stop();
    void *former = SendScintillaPtrResult(SCI_GETDOCPOINTER);
    parts.view->SendScintilla(SCI_SETDOCPOINTER, 0UL, former);
    parts.shown = true;
    parts.editor = this;
    parts.anchor = SendScintilla(SCI_GETANCHOR);
    parts.caret = SendScintilla(SCI_GETCURRENTPOS);
    parts.firstLine = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    parts.xOffset = SendScintilla(SCI_GETXOFFSET);
    parts.plain = m_plain;
    m_shownLoader = loader.get();

    parts.maker = std::make_unique<QsciScintillaBase>();
    parts.maker->SendScintilla(SCI_SETMODEVENTMASK, 0L);

    // The first screen comes in a small document: the one with room for all (see reserve())
    // takes a while to make. A small text gets its room at once.
    const QString before = textHeardBefore();
    m_heardArrived = 0;
    m_silent = true;
    m_pendingLength = 0;
    showDocument(SendScintillaPtrResult(SCI_CREATEDOCUMENT));
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    SendScintilla(SCI_SETSTATUS, 0L);
    SendScintilla(SCI_ALLOCATE, std::min(bytes, 1UL << 20));
    // Nothing but the loader writes until the load is adopted.
    SendScintilla(SCI_SETREADONLY, 1L);
    m_silent = false;
    m_columnAnchor = -1;
    updateMarginWidth();
    emit documentLoaded();
    reportReplaced(before);
    return loader;
}

bool SourceEditor::appendShown(QByteArrayView utf8)
{
    const long end = SendScintilla(SCI_GETLENGTH);
    m_silent = true;
    SendScintilla(SCI_SETREADONLY, 0L);
    SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
    SendScintilla(SCI_SETREADONLY, 1L);
    m_silent = false;
    reportArrived();
    hideLongLinesFrom(end);
    updateMarginWidth();
    return SendScintilla(SCI_GETSTATUS) == 0;
}

// As soon as a very long line shows while the text arrives, the text takes the look a loaded
// text with such a line has (plain, the line's tail hidden). Looks at the text from `position`
// on.
void SourceEditor::hideLongLinesFrom(long position)
{
    const long end = SendScintilla(SCI_GETLENGTH);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, position);
    long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    if (position - start > VeryLongLine) {
        // A line known to be very long goes on: its new part is hidden too, without looking
        // through the line again.
        const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, line);
        if (lineEnd > position) {
            SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(position), 0xffL);
            SendScintilla(SCI_SETSTYLING, static_cast<unsigned long>(lineEnd - position),
                          long(HiddenStyle));
        }
        if (line + 1 >= SendScintilla(SCI_GETLINECOUNT))
            return;
        start = SendScintilla(SCI_POSITIONFROMLINE, line + 1);
    }
    if (end - start <= VeryLongLine)
        return;
    const auto *text = reinterpret_cast<const char *>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    const QByteArrayView utf8(text, end - start);
    // (A line that was very long before this text came is not found here.)
    for (const auto &[from, to] : linesLongerThan(utf8, VeryLongLine)) {
        if (!m_plain)
            setPlain(true);
        hideLineTail(utf8, start, from, to);
    }
}

// The line from..to of `utf8`, which is the text from `offset` on, keeps its first
// ShownOfLongLine bytes (up to a character boundary) in sight; the rest takes the hidden style.
void SourceEditor::hideLineTail(QByteArrayView utf8, long offset, qsizetype from, qsizetype to)
{
    qsizetype shownEnd = from + ShownOfLongLine;
    while (shownEnd > from && (uchar(utf8[shownEnd]) & 0xC0) == 0x80)
        --shownEnd; // not inside a character
    if (to <= shownEnd)
        return;
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(offset + shownEnd), 0xffL);
    SendScintilla(SCI_SETSTYLING, static_cast<unsigned long>(to - shownEnd), long(HiddenStyle));
}

bool SourceEditor::clearShown()
{
    const QString before = textHeardBefore();
    m_silent = true;
    SendScintilla(SCI_SETREADONLY, 0L);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_SETREADONLY, 1L);
    m_silent = false;
    reportReplaced(before);
    return true;
}

// The text shown so far goes over to the document made with room for all of it, which takes
// the small one's place unseen: same text, caret and view.
void SourceEditor::moveToReserved(Loader::Parts &parts)
{
    void *document = parts.reserved.exchange(nullptr);
    QsciScintillaBase *maker = parts.maker.get();
    // Filled through the maker's view, which takes over the reference it came with.
    maker->SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    maker->SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    maker->SendScintilla(SCI_SETCODEPAGE, long(SC_CP_UTF8));
    maker->SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    const QByteArrayView shown = utf8Text();
    maker->SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(shown.size()), shown.data());
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long firstLine = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long xOffset = SendScintilla(SCI_GETXOFFSET);
    m_silent = true;
    SendScintilla(SCI_ADDREFDOCUMENT, 0UL, document);
    showDocument(document);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    SendScintilla(SCI_SETREADONLY, 1L);
    m_silent = false;
    // The styles stayed with the small document.
    if (m_plain)
        hideLongLinesFrom(0);
    maker->SendScintilla(SCI_SETDOCPOINTER, 0UL, static_cast<void *>(nullptr));
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine));
    SendScintilla(SCI_SETXOFFSET, static_cast<unsigned long>(xOffset));
}

// The load was dropped: the former document comes back as it was left.
void SourceEditor::restoreFormer(Loader::Parts &parts)
{
    m_shownLoader = nullptr;
    parts.editor = nullptr;
    void *former = parts.view->SendScintillaPtrResult(SCI_GETDOCPOINTER);
    const QString before = textHeardBefore();
    m_silent = true;
    m_pendingLength = 0;
    // The view lets go of the loaded document, which frees it.
    SendScintilla(SCI_SETDOCPOINTER, 0UL, former);
    m_silent = false;
    // The new text may have turned out to need the plain look.
    setPlain(parts.plain);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(parts.anchor), parts.caret);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(parts.firstLine));
    SendScintilla(SCI_SETXOFFSET, static_cast<unsigned long>(parts.xOffset));
    m_columnAnchor = -1;
    updateMarginWidth();
    emit documentLoaded();
    reportReplaced(before);
    // What follows the text's changes looks at it again.
    m_settleTimer->start();
}

void SourceEditor::adoptLoaded(std::unique_ptr<Loader> loader)
{
    Loader::Parts &parts = *loader->m_parts;
    if (parts.shown) {
        if (parts.editor != this)
            return;
        m_shownLoader = nullptr;
        parts.editor = nullptr;
        loader.reset(); // frees the former document
        m_silent = true;
        m_pendingLength = 0;
        SendScintilla(SCI_SETREADONLY, 0L);
        SendScintilla(SCI_SETUNDOCOLLECTION, 1);
        finishLoad(false);
        return;
    }
    QsciScintillaBase *filler = parts.view.get();
    void *document = filler->SendScintillaPtrResult(SCI_GETDOCPOINTER);
    // Kept alive across the hand-over: the filler lets go of it when it goes.
    filler->SendScintilla(SCI_ADDREFDOCUMENT, 0UL, document);
    loader.reset();
    const QString before = textHeardBefore();
    m_silent = true;
    m_pendingLength = 0;
    showDocument(document);
    // The document was filled without undo collection.
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    finishLoad();
    reportReplaced(before);
}

// Shows `document`, which comes with one reference that the view takes over, in place of the
// current one (which the view lets go of), with the settings the document keeps rather than
// the view.
void SourceEditor::showDocument(void *document)
{
    const long tabWidth = SendScintilla(SCI_GETTABWIDTH);
    const long useTabs = SendScintilla(SCI_GETUSETABS);
    const long indent = SendScintilla(SCI_GETINDENT);
    const long tabIndents = SendScintilla(SCI_GETTABINDENTS);
    const long backspaceUnindents = SendScintilla(SCI_GETBACKSPACEUNINDENTS);
    const long eolMode = SendScintilla(SCI_GETEOLMODE);
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    SendScintilla(SCI_SETCODEPAGE, long(SC_CP_UTF8));
    SendScintilla(SCI_SETTABWIDTH, static_cast<unsigned long>(tabWidth));
    SendScintilla(SCI_SETUSETABS, static_cast<unsigned long>(useTabs));
    SendScintilla(SCI_SETINDENT, static_cast<unsigned long>(indent));
    SendScintilla(SCI_SETTABINDENTS, static_cast<unsigned long>(tabIndents));
    SendScintilla(SCI_SETBACKSPACEUNINDENTS, static_cast<unsigned long>(backspaceUnindents));
    SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(eolMode));
    // The lexer's state belongs to the document too: give the new one the same lexer, its
    // keywords and properties. Not through setLexer(), which colours the whole text at once.
    if (!m_plain) {
        SendScintilla(SCI_SETLEXERLANGUAGE, 0UL, m_lexer->lexer());
        for (unsigned long set = 0; set < 9; ++set) {
            const char *words = m_lexer->keywords(int(set) + 1);
            SendScintilla(SCI_SETKEYWORDS, set, words ? words : "");
        }
        m_lexer->refreshProperties();
        applyFoldProperties();
    }
}

// What every loaded document gets: a clean undo history and save point, the long-line
// treatment, the caret at the start (unless the user has had it meanwhile).
void SourceEditor::finishLoad(bool caretToStart)
{
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    const QByteArrayView utf8 = utf8Text();
    const auto longLines = linesLongerThan(utf8, VeryLongLine);
    m_veryLongLines = !longLines.isEmpty();
    setPlain(m_veryLongLines);
    // Only the head of a very long line is drawn: a hidden style gives the rest of what the
    // engine lays out no width, so the text shown ends at the same place however long the line.
    for (const auto &[start, end] : longLines)
        hideLineTail(utf8, 0, start, end);
    if (caretToStart)
        SendScintilla(SCI_GOTOPOS, 0L);
    m_columnAnchor = -1;
    m_silent = false;
    updateMarginWidth();
    if (m_font.strikeOut())
        applyStrikeOut();
    emit documentLoaded();
}

long SourceEditor::bytePosition(int characters) const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    if (characters < 0)
        return length;
    if (characters == 0)
        return 0;
    const long position = SendScintilla(SCI_POSITIONRELATIVE, 0UL, static_cast<long>(characters));
    return position == 0 ? length : position; // 0 means "beyond the end"
}

void SourceEditor::setSelectionLength(int length)
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    long end = SendScintilla(SCI_GETLENGTH);
    if (length >= 0) {
        const long moved = SendScintilla(SCI_POSITIONRELATIVE, static_cast<unsigned long>(start),
                                         static_cast<long>(length));
        if (moved != 0 || length == 0)
            end = length == 0 ? start : moved;
    }
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), end);
}

void SourceEditor::selectRange(int start, int end)
{
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(bytePosition(start)), bytePosition(end));
}

void SourceEditor::goToLine(int line)
{
    const long last = SendScintilla(SCI_GETLINECOUNT) - 1;
    const long target = std::clamp(long(line) - 1, 0L, last);
    SendScintilla(SCI_GOTOLINE, static_cast<unsigned long>(target));
    SendScintilla(SCI_SCROLLCARET);
}

void SourceEditor::showLine(int line)
{
    const long last = SendScintilla(SCI_GETLINECOUNT) - 1;
    const long target = std::clamp(long(line) - 1, 0L, last);
    SendScintilla(SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(target));
    SendScintilla(SCI_GOTOLINE, static_cast<unsigned long>(target));
    // Away from the window's edge when the jump was far.
    SendScintilla(SCI_VERTICALCENTRECARET);
}

qint64 SourceEditor::textLength() const
{
    return SendScintilla(SCI_GETLENGTH);
}

qint64 SourceEditor::caretPosition() const
{
    return SendScintilla(SCI_GETCURRENTPOS);
}

std::pair<qint64, qint64> SourceEditor::selectedRange() const
{
    return {SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND)};
}

void SourceEditor::showRange(qint64 start, qint64 end)
{
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    SendScintilla(SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), static_cast<long>(end));
    SendScintilla(SCI_SCROLLRANGE, static_cast<unsigned long>(end), static_cast<long>(start));
}

void SourceEditor::goToPosition(qint64 position)
{
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(position));
}

void SourceEditor::placeCaret(qint64 position)
{
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position));
}

qint64 SourceEditor::positionAfter(qint64 position) const
{
    return SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(position));
}

qint64 SourceEditor::lineStart(int line) const
{
    return SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
}

qint64 SourceEditor::lineEnd(int line) const
{
    return SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line - 1));
}

QByteArrayView SourceEditor::utf8Range(qint64 start, qint64 end) const
{
    if (end <= start)
        return {};
    const auto *bytes = reinterpret_cast<const char *>(SendScintilla(
        SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), static_cast<long>(end - start)));
    return QByteArrayView(bytes, end - start);
}

std::pair<qint64, qint64> SourceEditor::rangeOnScreen(int extraLines) const
{
    const long firstVisible = SendScintilla(
        SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(SendScintilla(SCI_GETFIRSTVISIBLELINE)));
    const long lines = SendScintilla(SCI_LINESONSCREEN);
    const long lineCount = SendScintilla(SCI_GETLINECOUNT);
    const long firstLine = std::max(0L, firstVisible - extraLines);
    const long lastLine = std::min(lineCount - 1, firstVisible + lines + extraLines);
    return {SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine)),
            SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lastLine))};
}

void SourceEditor::defineIndicator(int indicator, IndicatorLook look, const QColor &colour,
                                   int alpha)
{
    const auto number = static_cast<unsigned long>(indicator);
    SendScintilla(
        SCI_INDICSETSTYLE, number,
        static_cast<long>(look == IndicatorLook::RoundBox ? INDIC_ROUNDBOX : INDIC_STRAIGHTBOX));
    SendScintilla(SCI_INDICSETFORE, number, colour);
    SendScintilla(SCI_INDICSETALPHA, number, static_cast<long>(alpha));
    SendScintilla(SCI_INDICSETUNDER, number, 1L);
}

void SourceEditor::fillIndicator(int indicator, qint64 start, qint64 end)
{
    SendScintilla(SCI_SETINDICATORCURRENT, indicator);
    SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start),
                  static_cast<long>(end - start));
}

void SourceEditor::clearIndicator(int indicator, qint64 start, qint64 end)
{
    SendScintilla(SCI_SETINDICATORCURRENT, indicator);
    SendScintilla(SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(start),
                  static_cast<long>(end - start));
}

std::optional<std::pair<qint64, qint64>> SourceEditor::firstIndicatorRun(int indicator) const
{
    const auto number = static_cast<unsigned long>(indicator);
    const long length = SendScintilla(SCI_GETLENGTH);
    long start = 0;
    if (!SendScintilla(SCI_INDICATORVALUEAT, number, 0L))
        start = SendScintilla(SCI_INDICATOREND, number, 0L);
    if (start >= length || !SendScintilla(SCI_INDICATORVALUEAT, number, start))
        return std::nullopt;
    // A run to the end of the text reports no end of its own.
    const long end = SendScintilla(SCI_INDICATOREND, number, start);
    return std::pair<qint64, qint64>(start, end > start ? end : length);
}

int SourceEditor::lineCount() const
{
    return SendScintilla(SCI_GETLINECOUNT);
}

int SourceEditor::caretLine() const
{
    return SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS)) + 1;
}

long SourceEditor::countCharacters(long from, long to) const
{
    return SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(from), to);
}

int SourceEditor::caretColumn() const
{
    // Counting from the line start costs the length of the line, felt at every keystroke in a
    // line of megabytes; the last column counted is usually a character or two away.
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, line);
    long column = 0;
    if (m_columnAnchor >= lineStart && m_columnAnchor <= lineEnd &&
        std::abs(caret - m_columnAnchor) < caret - lineStart) {
        column = caret >= m_columnAnchor
                     ? m_columnAtAnchor + countCharacters(m_columnAnchor, caret)
                     : m_columnAtAnchor - countCharacters(caret, m_columnAnchor);
    } else {
        column = countCharacters(lineStart, caret);
    }
    m_columnAnchor = caret;
    m_columnAtAnchor = column;
    return int(column) + 1;
}

void SourceEditor::onUpdateUi(int updated)
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    if (caret != m_lastCaret) {
        m_lastCaret = caret;
        emit cursorPositionChanged(int(SendScintilla(SCI_LINEFROMPOSITION, caret)),
                                   caretColumn() - 1);
        emit caretMoved();
    }
    reportCaret();
    matchBraces();
    if (updated & SC_UPDATE_V_SCROLL)
        emit scrolledVertically();
}

// The text arriving in a shown load is the shown text growing: a screen reader hears it as it
// comes, a whole character at a time (a piece may end inside one).
void SourceEditor::reportArrived()
{
    if (!SourceEditorAccessible::listening())
        return;
    const long end = SendScintilla(SCI_GETLENGTH);
    if (end <= m_heardArrived)
        return;
    const auto *data = reinterpret_cast<const char *>(SendScintilla(
        SCI_GETRANGEPOINTER, static_cast<unsigned long>(m_heardArrived), end - m_heardArrived));
    const QByteArrayView arrived(data, end - m_heardArrived);
    const qsizetype whole = Encodings::wholeCharactersLength(arrived);
    if (whole == 0)
        return;
    QAccessibleTextInsertEvent event(this, SourceEditorAccessible::offsetOf(this, m_heardArrived),
                                     QString::fromUtf8(arrived.first(whole)));
    m_heardArrived += long(whole);
    SourceEditorAccessible::send(event);
}

QString SourceEditor::textHeardBefore() const
{
    return SourceEditorAccessible::listening() ? QString::fromUtf8(utf8Text()) : QString();
}

// A whole text went and another came (a load, a load dropped): one change of all of it, and
// the caret where it now is.
void SourceEditor::reportReplaced(const QString &before)
{
    if (!SourceEditorAccessible::listening())
        return;
    QAccessibleTextUpdateEvent event(this, 0, before, QString::fromUtf8(utf8Text()));
    event.setCursorPosition(
        SourceEditorAccessible::offsetOf(this, SendScintilla(SCI_GETCURRENTPOS)));
    SourceEditorAccessible::send(event);
    m_heardArrived = SendScintilla(SCI_GETLENGTH);
    m_heardSelection = {-1, -1};
    reportCaret();
}

void SourceEditor::reportCaret()
{
    if (!SourceEditorAccessible::listening())
        return;
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long anchor = SendScintilla(SCI_GETANCHOR);
    if (std::pair(anchor, caret) == m_heardSelection)
        return;
    const bool wasSelected = m_heardSelection.first != m_heardSelection.second;
    m_heardSelection = {anchor, caret};
    const int caretOffset = SourceEditorAccessible::offsetOf(this, caret);
    QAccessibleTextCursorEvent moved(this, caretOffset);
    SourceEditorAccessible::send(moved);
    if (anchor != caret || wasSelected) {
        const int anchorOffset = SourceEditorAccessible::offsetOf(this, anchor);
        QAccessibleTextSelectionEvent selected(this, std::min(anchorOffset, caretOffset),
                                               std::max(anchorOffset, caretOffset));
        SourceEditorAccessible::send(selected);
    }
}

void SourceEditor::matchBraces()
{
    const BraceMatch mode = braceMatching();
    if (mode == NoBraceMatch)
        return;
    const int braceStyle = lexer() ? lexer()->braceStyle() : -1;
    const auto braceAt = [this, braceStyle](long position) -> long {
        const char ch = char(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(position)));
        if (ch == 0 || !std::strchr("[](){}<>", ch))
            return -1;
        if (braceStyle >= 0 &&
            (SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(position)) & 0x1f) !=
                braceStyle)
            return -1;
        return position;
    };
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    long brace = caret > 0 ? braceAt(caret - 1) : -1;
    if (brace < 0 && mode == SloppyBraceMatch)
        brace = braceAt(caret);
    // In a very long line the partner may be megabytes away, and the search for it would
    // stall every keystroke; such lines are shown plain, so no pairs are shown either.
    if (brace >= 0 && SendScintilla(SCI_LINELENGTH,
                                    static_cast<unsigned long>(
                                        SendScintilla(SCI_LINEFROMPOSITION, brace))) > VeryLongLine)
        brace = -1;
    const long other =
        brace >= 0 ? SendScintilla(SCI_BRACEMATCH, static_cast<unsigned long>(brace), 0L) : -1;
    if (brace >= 0 && other < 0)
        SendScintilla(SCI_BRACEBADLIGHT, static_cast<unsigned long>(brace));
    else
        SendScintilla(SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(brace), other);
}

void SourceEditor::setLineEnding(LineEnding ending)
{
    switch (ending) {
    case LineEnding::CrLf:
        setEolMode(EolWindows);
        break;
    case LineEnding::Lf:
        setEolMode(EolUnix);
        break;
    case LineEnding::Cr:
        setEolMode(EolMac);
        break;
    }
}

LineEnding SourceEditor::lineEnding() const
{
    switch (eolMode()) {
    case EolUnix:
        return LineEnding::Lf;
    case EolMac:
        return LineEnding::Cr;
    case EolWindows:
        break;
    }
    return LineEnding::CrLf;
}

void SourceEditor::setLanguage(Language language)
{
    if (m_lexer && language == m_language)
        return;
    m_language = language;
    QsciLexer *old = m_lexer;
    if (language == Language::Css)
        m_lexer = new QsciLexerCSS(this);
    else
        m_lexer = new QsciLexerHTML(this);
    applyColourScheme();
    if (!m_plain) {
        setLexer(m_lexer);
        watchChanges();
        applyFoldProperties();
    }
    delete old;
    sendFontFamily();
    // A new lexer hands every style, the line numbers' too, the text's font.
    m_marginDigits = 0;
    updateMarginWidth();
}

bool SourceEditor::darkPaper() const
{
    return m_paper.lightnessF() < 0.5;
}

QColor SourceEditor::plainColour() const
{
    return m_chosenPlainColour.isValid() ? m_chosenPlainColour : schemeFor(darkPaper()).plain;
}

void SourceEditor::setPlain(bool plain)
{
    if (plain == m_plain)
        return;
    m_plain = plain;
    setLexer(plain ? nullptr : m_lexer);
    watchChanges();
    applyFoldProperties();
    applyColourScheme();
}

void SourceEditor::applyColourScheme()
{
    const bool dark = darkPaper();
    const Scheme &scheme = schemeFor(dark);
    const QColor plain = plainColour();
    m_lexer->setDefaultPaper(m_paper);
    m_lexer->setDefaultFont(m_font);
    m_lexer->setDefaultColor(plain);
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
        const QString description = m_lexer->description(style);
        if (description.isEmpty())
            continue;
        m_lexer->setPaper(m_paper, style);
        m_lexer->setFont(m_font, style);
        m_lexer->setEolFill(false, style);
        m_lexer->setColor(style == 0 ? plain : colourFor(description, scheme, plain), style);
    }
    if (m_plain) {
        // No colouring: every style is plain text, one hides the tails of very long lines.
        setFont(m_font);
        setColor(plain);
        SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(STYLE_DEFAULT), m_paper);
        SendScintilla(SCI_STYLECLEARALL);
        SendScintilla(SCI_STYLESETVISIBLE, static_cast<unsigned long>(HiddenStyle), 0L);
    }
    setPaper(m_paper);
    // Caret, its line, the margin and matched braces follow the paper, so they stay visible
    // on a dark background.
    setCaretLineBackgroundColor(dark ? blend(m_paper, Qt::white, 0.12)
                                     : blend(m_paper, QColor(0x1f, 0x4f, 0xb4), 0.06));
    setCaretForegroundColor(dark ? Qt::white : Qt::black);
    m_marginBack =
        dark ? blend(m_paper, Qt::black, 0.25) : blend(m_paper, QColor(0x80, 0x80, 0x80), 0.08);
    m_marginFore = dark ? blend(m_paper, Qt::white, 0.55) : blend(m_paper, Qt::black, 0.46);
    setMarginsBackgroundColor(m_marginBack);
    setMarginsForegroundColor(m_marginFore);
    applyFoldColours();
    setMatchedBraceForegroundColor(scheme.keyword);
    setMatchedBraceBackgroundColor(dark ? blend(m_paper, Qt::white, 0.2)
                                        : blend(m_paper, scheme.keyword, 0.12));
    applyStrikeOut();
    sendFontFamily();
    if (lexer() == m_lexer)
        recolor();
}

void SourceEditor::sendFontFamily()
{
    // QScintilla hands family names to Scintilla as Latin-1, which turns a Chinese name such
    // as "宋体" into question marks; Scintilla's Qt platform reads the name as UTF-8.
    const QString family = m_font.family();
    if (QString::fromLatin1(family.toLatin1()) == family)
        return;
    const QByteArray utf8 = family.toUtf8();
    for (unsigned long style = 0; style <= STYLE_MAX; ++style)
        SendScintilla(SCI_STYLESETFONT, style, utf8.constData());
}

void SourceEditor::setBackgroundColour(const QColor &colour)
{
    m_paper = colour;
    applyColourScheme();
    emit formatChanged();
}

CharFormat SourceEditor::charFormat() const
{
    CharFormat format;
    format.fontName = m_font.family();
    format.pointSize = m_font.pointSize();
    format.bold = m_font.bold();
    format.italic = m_font.italic();
    format.underline = m_font.underline();
    format.strikeOut = m_font.strikeOut();
    format.colour = plainColour();
    return format;
}

void SourceEditor::setCharFormat(const CharFormat &format)
{
    QFont font(format.fontName.isEmpty() ? m_font.family() : format.fontName,
               format.pointSize > 0 ? format.pointSize : m_font.pointSize());
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(format.bold);
    font.setItalic(format.italic);
    font.setUnderline(format.underline);
    font.setStrikeOut(format.strikeOut);
    m_font = font;
    // A colour other than the scheme's own is the user's choice and stays on any paper.
    if (format.colour.isValid() && format.colour != plainColour())
        m_chosenPlainColour = format.colour;
    applyColourScheme();
    m_marginDigits = 0;
    updateMarginWidth();
    emit formatChanged();
}

void SourceEditor::applyStrikeOut()
{
    // Scintilla's styles have no strikeout, so an indicator draws it over the whole text.
    const long length = SendScintilla(SCI_GETLENGTH);
    SendScintilla(SCI_SETINDICATORCURRENT, StrikeOutIndicator);
    if (m_font.strikeOut())
        SendScintilla(SCI_INDICATORFILLRANGE, 0UL, length);
    else
        SendScintilla(SCI_INDICATORCLEARRANGE, 0UL, length);
}

void SourceEditor::updateMarginWidth()
{
    const int digits = std::max(3, int(QString::number(lineCount()).size()));
    if (digits == m_marginDigits)
        return;
    m_marginDigits = digits;
    // Line numbers keep a regular face: only the family and size follow the text.
    QFont numbers(m_font.family());
    numbers.setPointSize(m_font.pointSize());
    numbers.setStyleHint(QFont::TypeWriter);
    setMarginsFont(numbers);
    sendFontFamily();
    setMarginWidth(0, QString(digits + 1, u'9'));
}

void SourceEditor::paintEvent(QPaintEvent *event)
{
    QsciScintilla::paintEvent(event);
    if (m_font.strikeOut())
        drawStrikeOut();
}

void SourceEditor::drawStrikeOut()
{
    // Through the middle of the small letters, in each style's own colour, over the lines on
    // screen only: the cost does not grow with the document.
    const QFontMetricsF metrics(m_font, viewport());
    const int thickness = std::max(1, qRound(metrics.lineWidth()));
    const int lift = qRound(metrics.xHeight() / 2);
    const int ascent = int(metrics.ascent());
    int textLeft = int(SendScintilla(SCI_GETMARGINLEFT));
    for (unsigned long margin = 0; margin < 5; ++margin)
        textLeft += int(SendScintilla(SCI_GETMARGINWIDTHN, margin));
    const int right = viewport()->width();

    QPainter painter(viewport());
    painter.setClipRect(QRect(textLeft, 0, right - textLeft, viewport()->height()));
    const long firstVisible = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long shown = SendScintilla(SCI_LINESONSCREEN) + 1;
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    for (long visible = firstVisible; visible <= firstVisible + shown; ++visible) {
        const long line =
            SendScintilla(SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(visible));
        if (line >= lines)
            break;
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        if (start >= end)
            continue;
        const int top = int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, start));
        const int y = top + ascent - lift - thickness / 2;
        const auto at = [this, top](int x) {
            return SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(x),
                                 static_cast<long>(top));
        };
        const long from =
            std::clamp(SendScintilla(SCI_POSITIONBEFORE, static_cast<unsigned long>(at(textLeft))),
                       start, end);
        const long to = std::clamp(
            SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(at(right))), start, end);
        long runStart = from;
        for (long position = from + 1; position <= to; ++position) {
            const long style = SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(runStart));
            if (position < to &&
                SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(position)) == style)
                continue;
            if (SendScintilla(SCI_INDICATORVALUEAT, static_cast<unsigned long>(StrikeOutIndicator),
                              runStart) != 0) {
                const int x1 = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, runStart));
                const int x2 = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, position));
                const long bgr = SendScintilla(SCI_STYLEGETFORE, static_cast<unsigned long>(style));
                painter.fillRect(QRect(x1, y, x2 - x1, thickness),
                                 QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff));
            }
            runStart = position;
        }
    }
}

void SourceEditor::contextMenuEvent(QContextMenuEvent *event)
{
    emit contextMenuRequested(event->globalPos());
    event->accept();
}
