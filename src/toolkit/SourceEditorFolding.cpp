// The source editor's pairs, folding and comments.
#include "toolkit/SourceEditor.h"

#include "core/SourcePairs.h"
#include "core/Utf16ByteMap.h"

#include <QTimer>

namespace {

// How far either side of the caret a partner is looked for: the look happens once the caret
// rests, and costs the conversion and a walk of this much text, however long the page.
constexpr qint64 PairReach = 256 * 1024;
// How long the caret rests before its pair is marked.
constexpr int PairDelayMs = 120;

bool continuationByte(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

} // namespace

void SourceEditor::setUpPairsAndFolding()
{
    m_pairTimer = new QTimer(this);
    m_pairTimer->setSingleShot(true);
    m_pairTimer->setInterval(PairDelayMs);
    connect(m_pairTimer, &QTimer::timeout, this, &SourceEditor::markPairNow);
    connect(this, &SourceEditor::caretMoved, this, &SourceEditor::schedulePairMarks);
    connect(this, &SourceEditor::contentChanged, this, &SourceEditor::schedulePairMarks);
    connect(this, &SourceEditor::documentLoaded, this, [this] {
        m_pairMarked = {0, 0};
        applyFoldProperties();
    });
    defineIndicator(PairIndicator, IndicatorLook::StraightBox, QColor(0x1f, 0x8f, 0xd8), 70);
    setFoldingOn(true);
}

void SourceEditor::setPairMarking(bool on)
{
    m_pairMarking = on;
    if (on) {
        schedulePairMarks();
    } else {
        m_pairTimer->stop();
        clearPairMarks();
    }
}

void SourceEditor::schedulePairMarks()
{
    if (!m_pairMarking)
        return;
    // The marks go at once when the caret leaves them; new ones come when it rests.
    clearPairMarks();
    m_pairTimer->start();
}

void SourceEditor::clearPairMarks()
{
    const auto [start, end] = m_pairMarked;
    if (end <= start)
        return;
    const qint64 length = textLength();
    clearIndicator(PairIndicator, std::min(start, length), std::min(end, length));
    m_pairMarked = {0, 0};
}

QString SourceEditor::textAround(qint64 position, qint64 *start) const
{
    const qint64 length = textLength();
    qint64 from = std::max<qint64>(0, position - PairReach);
    qint64 to = std::min(length, position + PairReach);
    if (from > 0) {
        // From a line start where there is one near, so the walk starts between tags.
        const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(from));
        const qint64 next =
            SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
        if (SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)) != from &&
            next <= position && next > 0)
            from = next;
    }
    // Whole characters only.
    const auto byteAt = [this](qint64 at) {
        return char(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(at)));
    };
    while (from < position && continuationByte(byteAt(from)))
        ++from;
    while (to < length && to > position && continuationByte(byteAt(to)))
        --to;
    *start = from;
    return QString::fromUtf8(utf8Range(from, to));
}

namespace {

// The pair at `position` of the editor, in bytes.
struct BytePair
{
    qint64 hereStart, hereEnd, partnerStart, partnerEnd;
};

} // namespace

void SourceEditor::markPairNow()
{
    m_pairTimer->stop();
    clearPairMarks();
    if (!m_pairMarking)
        return;
    const qint64 caret = caretPosition();
    qint64 start = 0;
    const QString text = textAround(caret, &start);
    const Utf16ByteMap map(text);
    const auto pair = SourcePairs::matchingPair(text, map.toUtf16(caret - start));
    if (!pair)
        return;
    const auto toByte = [&](qsizetype utf16) { return start + map.toByte(utf16); };
    const qint64 a = toByte(pair->here.start), b = toByte(pair->here.end);
    const qint64 c = toByte(pair->partner.start), d = toByte(pair->partner.end);
    fillIndicator(PairIndicator, a, b);
    fillIndicator(PairIndicator, c, d);
    m_pairMarked = {std::min(a, c), std::max(b, d)};
}

bool SourceEditor::jumpToPair()
{
    const qint64 caret = caretPosition();
    qint64 start = 0;
    const QString text = textAround(caret, &start);
    const Utf16ByteMap map(text);
    const auto pair = SourcePairs::matchingPair(text, map.toUtf16(caret - start));
    if (!pair)
        return false;
    const qint64 target = start + map.toByte(pair->partner.start);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(target));
    SendScintilla(SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    goToPosition(target);
    if (m_pairMarking)
        markPairNow();
    return true;
}

// Fold levels are the lexer's, worked out as it colours the text (the part shown, not the
// whole page); off, the lexer works none out at all.
void SourceEditor::applyFoldProperties()
{
    if (m_plain)
        return;
    // ASP blocks are VBScript unless the page names another language, as the server reads
    // them (the lexer's own default is JavaScript): so their blocks colour and fold as such.
    SendScintilla(SCI_SETPROPERTY, "asp.default.language", "2");
    const char *value = m_foldingOn ? "1" : "0";
    SendScintilla(SCI_SETPROPERTY, "fold", value);
    SendScintilla(SCI_SETPROPERTY, "fold.html", value);
    SendScintilla(SCI_SETPROPERTY, "fold.html.preprocessor", value);
}

void SourceEditor::applyFoldColours()
{
    setFoldMarginColors(m_marginBack, m_marginBack);
    for (int marker = int(SC_MARKNUM_FOLDEREND); marker <= int(SC_MARKNUM_FOLDEROPEN); ++marker) {
        setMarkerForegroundColor(m_marginBack, marker);
        setMarkerBackgroundColor(m_marginFore, marker);
    }
}

void SourceEditor::setFoldingOn(bool on)
{
    m_foldingOn = on;
    if (on) {
        QsciScintilla::setFolding(BoxedTreeFoldStyle, FoldMargin);
        applyFoldColours();
        // The engine keeps hidden lines in order by itself: no fold notifications needed.
        SendScintilla(SCI_SETAUTOMATICFOLD,
                      static_cast<unsigned long>(SC_AUTOMATICFOLD_SHOW | SC_AUTOMATICFOLD_CHANGE));
    } else {
        unfoldEverything();
        QsciScintilla::setFolding(NoFoldStyle, FoldMargin);
        SendScintilla(SCI_SETAUTOMATICFOLD, 0UL);
    }
    watchChanges();
    // A changed property has the engine colour the text again as it is shown.
    applyFoldProperties();
}

void SourceEditor::foldEverything()
{
    if (m_foldingOn)
        SendScintilla(SCI_FOLDALL, static_cast<unsigned long>(SC_FOLDACTION_CONTRACT));
}

void SourceEditor::unfoldEverything()
{
    // Only what is folded is touched: no need to work out the levels of the whole page.
    long line = 0;
    while ((line = SendScintilla(SCI_CONTRACTEDFOLDNEXT, static_cast<unsigned long>(line))) >= 0) {
        SendScintilla(SCI_SETFOLDEXPANDED, static_cast<unsigned long>(line), 1L);
        ++line;
    }
    SendScintilla(SCI_SHOWLINES, 0UL, SendScintilla(SCI_GETLINECOUNT) - 1);
}

void SourceEditor::toggleFoldAtCaret()
{
    if (!m_foldingOn)
        return;
    long line = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS));
    // The levels up to the caret's line are there once it has been coloured.
    SendScintilla(SCI_COLOURISE, 0UL,
                  SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1)));
    if (!(SendScintilla(SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) &
          SC_FOLDLEVELHEADERFLAG)) {
        line = SendScintilla(SCI_GETFOLDPARENT, static_cast<unsigned long>(line));
        if (line < 0)
            return;
    }
    if (SendScintilla(SCI_GETFOLDEXPANDED, static_cast<unsigned long>(line)))
        goToPosition(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    SendScintilla(SCI_TOGGLEFOLD, static_cast<unsigned long>(line));
}

bool SourceEditor::isLineShown(int line) const
{
    return SendScintilla(SCI_GETLINEVISIBLE, static_cast<unsigned long>(line - 1)) != 0;
}

void SourceEditor::toggleComment()
{
    const auto [selStart, selEnd] = selectedRange();
    const long firstLine =
        SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(selStart));
    long lastLine = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(selEnd));
    // A selection that ends at a line's start leaves that line out.
    if (lastLine > firstLine &&
        SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine)) == selEnd)
        --lastLine;
    const qint64 from = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
    const qint64 to =
        lastLine + 1 < lineCount()
            ? SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine + 1))
            : textLength();

    const QString lines = QString::fromUtf8(utf8Range(from, to));
    // The language of the first line's text, not of its indentation.
    qsizetype firstText = 0;
    while (firstText < lines.size() && (lines[firstText] == u' ' || lines[firstText] == u'\t'))
        ++firstText;
    SourcePairs::Language language = SourcePairs::Language::Css;
    if (m_language != Language::Css) {
        const qint64 at = from + QStringView(lines).first(firstText).toUtf8().size();
        qint64 start = 0;
        const QString around = textAround(at, &start);
        language = SourcePairs::languageAt(around, Utf16ByteMap(around).toUtf16(at - start));
    }

    const qint64 anchor = SendScintilla(SCI_GETANCHOR);
    const qint64 caret = caretPosition();
    const Utf16ByteMap map(lines);
    qsizetype caretAt = map.toUtf16(caret - from);
    qsizetype anchorAt = map.toUtf16(anchor - from);
    const QString changed = SourcePairs::toggleComment(lines, language, &caretAt);
    if (changed == lines)
        return;
    SourcePairs::toggleComment(lines, language, &anchorAt);
    replaceRange(from, to, changed, Caret::AtStart);
    const Utf16ByteMap changedMap(changed);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(from + changedMap.toByte(anchorAt)),
                  static_cast<long>(from + changedMap.toByte(caretAt)));
}
