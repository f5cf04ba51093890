#pragma once

#include "core/TextEncoding.h"
#include "toolkit/CharFormat.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArrayView>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QMimeData;
class QTimer;

class QsciLexer;

// The document's text: QScintilla in UTF-8 mode, with HTML/ASP/JavaScript/VBScript or CSS
// colouring. insertSnippet and replaceRange are the ways commands put text in. The one door to
// the engine: nothing outside this class sends it messages, so features say what they need
// through the methods below and an engine upgrade stays in here.
class SourceEditor : public QsciScintilla
{
    Q_OBJECT

public:
    enum class Language
    {
        Html,
        Css
    };

    explicit SourceEditor(QWidget *parent = nullptr);
    ~SourceEditor() override;

    // Replaces the selection, or inserts at the caret; the caret ends behind the text and
    // nothing is selected. One undo step.
    void insertSnippet(const QString &text);

    // Drags that carry `mimeType` are taken as text to put where they are dropped: `text`
    // makes it from the drag and the keys held (empty: the drop is refused). The text goes
    // in as one undo step, the caret behind it. Other drags are handled as before.
    using DropText = std::function<QString(const QMimeData *, Qt::KeyboardModifiers)>;
    void takeDrops(const QString &mimeType, DropText text);

    // Leaves `key` to the window's shortcuts: while the editor has the focus, the engine's
    // own command on a key (Ctrl+T swaps two lines) would take it first.
    void releaseKey(const QKeySequence &key);
    // Where replaceRange leaves the caret.
    enum class Caret
    {
        AfterText,
        AtStart
    };
    // Replaces the bytes start..end with `text` as one undo step; the caret ends behind it
    // (or at `start`), nothing selected, in view.
    void replaceRange(qint64 start, qint64 end, const QString &text,
                      Caret caret = Caret::AfterText);
    // One replacement of replaceRanges: the bytes start..end become `utf8`.
    struct Replacement
    {
        qint64 start = 0;
        qint64 end = 0;
        QByteArray utf8;
    };
    // Makes the replacements (in text order, none overlapping) as one undo step. The caret
    // and the view stay with the text around them.
    void replaceRanges(const QList<Replacement> &replacements);
    // The commands that put text back or in report it before they return, as insertSnippet.
    void undo() override;
    void redo() override;
    void paste() override;
    // As QsciScintilla's, and reported by readOnlyChanged.
    void setReadOnly(bool readOnly) override;

    // The buffer itself, without a copy; valid until the next change.
    QByteArrayView utf8Text() const;
    // A copy of the whole text. Unlike utf8Text(), it leaves the buffer's gap where it is,
    // so the copy costs one memory copy and the next keystroke nothing extra.
    QByteArray utf8Copy() const;
    // The same copy into `buffer`, in the memory it already has where that is enough: on a
    // large page, fresh memory costs several times the copy itself.
    void copyInto(QByteArray &buffer) const;
    // Replaces the whole text with UTF-8 bytes (NUL bytes included) as a fresh document:
    // no undo history, no change reports (the caller knows what it loaded), caret at the start.
    void loadUtf8(QByteArrayView utf8);

    // A fresh document filled a piece at a time (on the UI thread), then made the editor's by
    // adoptLoaded(). Off screen, or shown: then it takes the view's place at once, read-only,
    // and fills in sight (the caret stays at the start; scrolling works), while the document
    // it replaced is kept aside. Whatever is not adopted is freed with the loader, and a
    // document kept aside comes back as it was, caret and scroll position included.
    class Loader
    {
    public:
        ~Loader();
        Loader(const Loader &) = delete;
        Loader &operator=(const Loader &) = delete;
        // False when memory ran out.
        bool append(QByteArrayView utf8);
        // Drops everything appended so far.
        bool restart();
        // Shown loads, on the reading thread: makes the document the text ends in, with room
        // for `bytes`, while the first pieces show in a small one; the next append moves over
        // to it. Making room for a large text takes a while (the memory is fresh) and is
        // better not spent on the window's thread. False when there was no memory for it.
        bool reserve(qint64 bytes);

    private:
        friend class SourceEditor;
        Loader() = default;
        struct Parts;
        std::unique_ptr<Parts> m_parts;
    };
    // `sizeHint`: the bytes expected, to allocate once.
    std::unique_ptr<Loader> createLoader(qint64 sizeHint, bool shown = false);
    // Makes a filled document the editor's, as loadUtf8 does; a shown one keeps the caret and
    // scroll position the user gave it meanwhile.
    void adoptLoaded(std::unique_ptr<Loader> loader);

    // Sets the selection's length in characters from its start; -1 runs to the end.
    void setSelectionLength(int length);
    // Selects characters start..end; end -1 is the end of the text (0, -1 selects all).
    void selectRange(int start, int end);

    // Caret to the start of a line (from 1, clamped to the text), scrolled into view.
    void goToLine(int line);
    // The same as a jump from afar: the line is unfolded and the caret centred in the view.
    void showLine(int line);

    // Positions below count UTF-8 bytes from the start of the text, as the engine does.
    qint64 textLength() const;
    qint64 caretPosition() const;
    // The selection's start and end (start <= end; equal when nothing is selected).
    std::pair<qint64, qint64> selectedRange() const;
    // Selects start..end, the caret at the end, unfolded and scrolled so the whole of it shows.
    void showRange(qint64 start, qint64 end);
    // Caret to `position`, nothing selected, scrolled into view.
    void goToPosition(qint64 position);
    // Caret to `position`, nothing selected; the view stays where it is.
    void placeCaret(qint64 position);
    // The position one character on (the end of the text stays the end).
    qint64 positionAfter(qint64 position) const;
    // Where a line (from 1) starts, and where its text ends before the line end.
    qint64 lineStart(int line) const;
    qint64 lineEnd(int line) const;
    // The bytes start..end, without a copy; valid until the next change.
    QByteArrayView utf8Range(qint64 start, qint64 end) const;
    // The bytes of the lines on screen, with `extraLines` more either side.
    std::pair<qint64, qint64> rangeOnScreen(int extraLines) const;

    // Indicators: marks that move with the text they lie on. Numbers 8 to 31 are free for
    // features (StrikeOutIndicator is the editor's own).
    enum class IndicatorLook
    {
        RoundBox,
        StraightBox
    };
    // Drawn under the text, `colour` at `alpha` (0..255).
    void defineIndicator(int indicator, IndicatorLook look, const QColor &colour, int alpha);
    void fillIndicator(int indicator, qint64 start, qint64 end);
    void clearIndicator(int indicator, qint64 start, qint64 end);
    // The first stretch the indicator marks, or nothing.
    std::optional<std::pair<qint64, qint64>> firstIndicatorRun(int indicator) const;
    // The loaded text has a line too long to colour and lay out in full at every keystroke.
    bool hasVeryLongLines() const { return m_veryLongLines; }
    // Lines longer than this many bytes count as very long. A text with one is shown
    // uncoloured, and of each very long line only the first ShownOfLongLine bytes are drawn;
    // the bytes themselves stay as they are.
    static constexpr qsizetype VeryLongLine = 100000;
    static constexpr qsizetype ShownOfLongLine = 20000;
    bool isPlain() const { return m_plain; }

    int lineCount() const;
    int caretLine() const;   // from 1
    int caretColumn() const; // from 1, in characters

    void setLineEnding(LineEnding ending);
    LineEnding lineEnding() const;

    void setLanguage(Language language);
    Language language() const { return m_language; }

    // The completion list under the caret (SourceEditorCompletion.cpp). The entries show in
    // the order given; the `prefixBytes` before the caret are the word typed so far, which
    // the list narrows on as typing goes on. Choosing an entry inserts nothing: the editor
    // reports completionChosen and the caller puts in what it means.
    void showCompletionList(qint64 prefixBytes, const QStringList &entries,
                            const QList<int> &images = {});
    bool isCompletionListShown() const;
    void cancelCompletionList();
    // An image for entries of the list (swatches), by id from 1.
    void registerListImage(int id, const QImage &image);

    QColor backgroundColour() const { return m_paper; }
    void setBackgroundColour(const QColor &colour);
    // The display font of the whole text and the colour of plain text; the syntax colours
    // follow the paper (a light scheme or a dark one). A plain-text colour that differs from
    // the scheme's own is kept on any paper. Display only: the text itself is not touched.
    CharFormat charFormat() const;
    void setCharFormat(const CharFormat &format);
    // The indicator that marks the text a strikeout font's line is drawn through.
    static constexpr int StrikeOutIndicator = 20;

    // Reports an insertion whose report is still pending (see textInserted). Insertions by
    // insertSnippet are reported before it returns.
    void settle();

    // Pairs, folding and comments (SourceEditorFolding.cpp).
    // Both tags of the pair the caret is in (a start and end tag, "<%" and "%>", a VBScript
    // block's keywords) are marked once the caret rests; on by default.
    void setPairMarking(bool on);
    bool pairMarking() const { return m_pairMarking; }
    // Marks the pair at the caret now rather than once the caret rests.
    void markPairNow();
    static constexpr int PairIndicator = 9;
    // The caret to the other one of the pair it is in; false when it is in none.
    bool jumpToPair();
    // The fold margin, and folding by elements, ASP and script blocks and CSS rules; on by
    // default. Off, every folded line shows again.
    void setFoldingOn(bool on);
    bool foldingOn() const { return m_foldingOn; }
    void foldEverything();
    void unfoldEverything();
    // Folds the innermost block the caret is in (or whose first line it is on), or unfolds it.
    void toggleFoldAtCaret();
    bool isLineShown(int line) const; // from 1
    // Comments the selected lines (or the caret's line) out in the language of the place, or
    // back in: one undo step.
    void toggleComment();

signals:
    // Before any change of the text, by the user or by the program.
    void textAboutToChange();
    // Each insertion, with the inserted text; reported once the insertion is complete, at the
    // latest when the next change starts or control returns to the event loop.
    void textInserted(QByteArrayView utf8);
    // Each deletion, with the text about to go.
    void textAboutToBeRemoved(QByteArrayView utf8);
    // After a change or a burst of changes (one command, one keystroke), once the editor is
    // settled: caret and line count are final.
    void contentChanged();
    void caretMoved();
    void contextMenuRequested(const QPoint &globalPos);
    // The display font, plain-text colour or background changed (remembered between runs).
    void formatChanged();
    // loadUtf8 replaced the whole text (it reports no single changes).
    void documentLoaded();
    // The text became read-only (while a page loads) or editable again.
    void readOnlyChanged(bool readOnly);
    // The user tried to change the text while it was read-only.
    void readOnlyEditAttempted();
    // The view scrolled up or down.
    void scrolledVertically();
    // An entry of the completion list was chosen (index into the entries shown).
    void completionChosen(int index);
    // A character typed into the text (not pasted, not inserted by a command).
    void characterTyped(QChar character);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool takesDrop(const QMimeData *mime) const;
    void onModified(int position, int type, int length);
    void onUpdateUi(int updated);
    void watchCompletion();
    void matchBraces();
    long countCharacters(long from, long to) const;
    void finishLoad(bool caretToStart = true);
    void showDocument(void *document);
    bool appendShown(QByteArrayView utf8);
    void hideLongLinesFrom(long position);
    void hideLineTail(QByteArrayView utf8, long offset, qsizetype from, qsizetype to);
    bool clearShown();
    void restoreFormer(Loader::Parts &parts);
    void moveToReserved(Loader::Parts &parts);
    void watchChanges();
    bool darkPaper() const;
    // The colour of plain text: the one chosen in the font picker, else the scheme's.
    QColor plainColour() const;
    void applyColourScheme();
    void setPlain(bool plain);
    void applyStrikeOut();
    void drawStrikeOut();
    void sendFontFamily();
    void updateMarginWidth();
    long bytePosition(int characters) const;
    // What screen readers hear, only while one listens (see SourceEditorAccessible).
    QString textHeardBefore() const;
    void reportReplaced(const QString &before);
    void reportCaret();
    void reportArrived();

    Language m_language = Language::Html;
    QsciLexer *m_lexer = nullptr;
    QFont m_font;
    QColor m_chosenPlainColour; // invalid: the scheme's plain colour
    QColor m_paper;
    int m_marginDigits = 0;
    // An insertion announced but not yet reported: its text is in the buffer once it is done.
    long m_pendingPosition = 0;
    long m_pendingLength = 0;
    bool m_silent = false; // loading a whole document: no change reports
    bool m_veryLongLines = false;
    bool m_plain = false; // no lexer: very long lines
    static constexpr int HiddenStyle = 31;
    // A caret position whose column (characters from its line start) is known, or -1: the
    // column of a nearby caret is counted from here rather than from the line start.
    mutable long m_columnAnchor = -1;
    mutable long m_columnAtAnchor = 0;
    long m_lastCaret = -1;
    // Screen readers: where the insertion under way starts, in their offsets (-1: not told),
    // and the selection last told.
    int m_heardInsertOffset = -1;
    std::pair<long, long> m_heardSelection{-1, -1};
    long m_heardArrived = 0; // bytes of a shown load told so far
    QTimer *m_settleTimer;
    QTimer *m_pairTimer = nullptr;
    bool m_pairMarking = true;
    bool m_foldingOn = false;
    std::pair<qint64, qint64> m_pairMarked{0, 0}; // the stretch the marks were put in
    void schedulePairMarks();
    void clearPairMarks();
    void setUpPairsAndFolding();
    void applyFoldProperties();
    // The fold margin and its boxes in the margins' colours.
    void applyFoldColours();
    QColor m_marginBack;
    QColor m_marginFore;
    static constexpr int FoldMargin = 2;
    // The text around `position` to look for pairs in, and where it starts.
    QString textAround(qint64 position, qint64 *start) const;
    // The loader whose document is shown while it fills, if any.
    Loader *m_shownLoader = nullptr;
    QString m_dropMimeType;
    DropText m_dropText;
};
