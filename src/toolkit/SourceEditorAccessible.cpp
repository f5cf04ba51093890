/*
 * Answers a screen reader's queries about the editor's text and carries out its edits. The object
 * keeps no copy of the text: queries go to the engine through the editor as they come. Offsets
 * from outside pass through positionOf on the way in and engine positions through offsetOf on the
 * way out, both resting on the document's UTF-16 line index. Edits set the selection or caret
 * first and then go through insertSnippet, which reads it, so that order matters. Change events
 * take a separate static path through send.
 */
#include "toolkit/SourceEditorAccessible.h"

#include "toolkit/SourceEditor.h"

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // The static_cast below is only valid for a SourceEditor, so the class name is checked first;
    // a null result leaves the object to other factories.
    if (className == u"SourceEditor" && object && object->isWidgetType())
        return new SourceEditorAccessible(static_cast<SourceEditor *>(object));
    return nullptr;
}

// Serves both as the bit to test for and as the index kind passed to the line index messages.
constexpr long Utf16Index = QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16;

// While set, it receives the events instead of Qt; null restores normal delivery.
SourceEditorAccessible::Listener listener = nullptr;

// Every document the editor shows needs the index: a loaded one arrives without it. Made on
// first use, so that a page opened while no screen reader listens costs nothing extra.
void ensureIndex(const SourceEditor *e)
{
    // The engine counts allocations of the index, so testing first avoids adding one with every
    // conversion.
    if (!(e->SendScintilla(QsciScintillaBase::SCI_GETLINECHARACTERINDEX) & Utf16Index))
        e->SendScintilla(QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX, Utf16Index);
}

} // namespace

SourceEditorAccessible::SourceEditorAccessible(SourceEditor *editor)
    : QAccessibleWidget(editor, QAccessible::EditableText)
{}

void SourceEditorAccessible::install()
{
    // Later calls do nothing, so the factory is registered once per process.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(factory);
        installed = true;
    }
}

bool SourceEditorAccessible::listening()
{
    return listener || QAccessible::isActive();
}

void SourceEditorAccessible::setListener(Listener l)
{
    listener = l;
}

void SourceEditorAccessible::send(QAccessibleEvent &event)
{
    if (listener)
        listener(&event);
    else
        QAccessible::updateAccessibility(&event);
}

SourceEditor *SourceEditorAccessible::editor() const
{
    return static_cast<SourceEditor *>(widget());
}

// Adds the index of the line's start to the code units between there and the position, so only one
// line is counted. With "aé😀" and a line feed on the first line, the second starts at byte 8 and
// offset 5 (1 + 1 + 2 + 1); byte 9 then gives 5 + 1 = 6.
int SourceEditorAccessible::offsetOf(const SourceEditor *e, long position)
{
    ensureIndex(e);
    const long line = e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const long lineStart = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    return int(e->SendScintilla(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line, Utf16Index) +
               e->SendScintilla(QsciScintillaBase::SCI_COUNTCODEUNITS, lineStart, position));
}

long SourceEditorAccessible::positionOf(const SourceEditor *e, int offset)
{
    // Offsets out of range land on the nearest end of the text. The call to length also makes the
    // index that the messages below need, so it has to come first.
    offset = std::clamp(offset, 0, length(e));
    const long line = e->SendScintilla(QsciScintillaBase::SCI_LINEFROMINDEXPOSITION,
                                       static_cast<unsigned long>(offset), Utf16Index);
    const long lineStart = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long lineOffset =
        e->SendScintilla(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, line, Utf16Index);
    // The reverse of offsetOf: in its example, offset 6 lies on the line starting at offset 5 and
    // byte 8, and one code unit on is byte 9.
    return e->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS,
                            static_cast<unsigned long>(lineStart), long(offset - lineOffset));
}

int SourceEditorAccessible::length(const SourceEditor *e)
{
    return offsetOf(e, e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

void *SourceEditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each interface is a separate base at its own address, so the pointer must be cast to that
    // base before it becomes a void pointer.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State SourceEditorAccessible::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    st.selectableText = true;
    st.multiLine = true;
    st.editable = !editor()->isReadOnly();
    st.readOnly = editor()->isReadOnly();
    return st;
}

void SourceEditorAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // With nothing selected, or an index other than 0, both offsets stay 0.
    if (selectionIndex != 0 || !editor()->hasSelectedText())
        return;
    *startOffset = offsetOf(editor()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    *endOffset = offsetOf(editor()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
}

int SourceEditorAccessible::selectionCount() const
{
    return editor()->hasSelectedText() ? 1 : 0;
}

void SourceEditorAccessible::addSelection(int startOffset, int endOffset)
{
    // There is one selection at most, so adding one replaces what was selected.
    setSelection(0, startOffset, endOffset);
}

void SourceEditorAccessible::removeSelection(int selectionIndex)
{
    // Collapses the selection onto the caret, which stays where it is.
    if (selectionIndex == 0)
        editor()->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                                editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void SourceEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The anchor goes to the start offset and the caret to the end offset. Indexes other than 0
    // are ignored.
    if (selectionIndex == 0)
        editor()->SendScintilla(QsciScintillaBase::SCI_SETSEL,
                                static_cast<unsigned long>(positionOf(startOffset)),
                                positionOf(endOffset));
}

int SourceEditorAccessible::cursorPosition() const
{
    return offsetOf(editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void SourceEditorAccessible::setCursorPosition(int position)
{
    // Also drops any selection, which insertText relies on: insertSnippet would otherwise replace
    // the selected text.
    editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, positionOf(position));
}

QString SourceEditorAccessible::text(int startOffset, int endOffset) const
{
    const long start = positionOf(startOffset);
    // A reversed range becomes an empty one, so the length passed on is not negative.
    const long end = std::max(start, positionOf(endOffset));
    const auto *bytes = reinterpret_cast<const char *>(editor()->SendScintilla(
        QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    // The pointer leads into the engine's own buffer and holds only until the next change, so the
    // text is copied out here.
    return QString::fromUtf8(bytes, end - start);
}

int SourceEditorAccessible::characterCount() const
{
    return length(editor());
}

QRect SourceEditorAccessible::characterRect(int offset) const
{
    const SourceEditor *e = editor();
    const long position = positionOf(offset);
    const int x = int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    const int height =
        int(e->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT,
                             e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position)));
    const long next = e->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, position);
    const int nextX = int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, next));
    // The width is the distance to the next character. At a line's end that one lies on the next
    // line, further left, and at the end of the text it is the same position; the minimum of 1
    // keeps the rectangle from being empty or negative.
    QRect rect(x, y, std::max(1, nextX - x), height);
    rect.moveTopLeft(e->viewport()->mapToGlobal(rect.topLeft()));
    return rect;
}

int SourceEditorAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint p = editor()->viewport()->mapFromGlobal(point);
    const long position = editor()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                  static_cast<unsigned long>(p.x()), long(p.y()));
    // The engine answers -1 for a point not close to any text, and that is passed on rather than
    // converted.
    return position < 0 ? -1 : offsetOf(position);
}

void SourceEditorAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The engine takes the less important end first: if the range does not fit in the view, its
    // start is favoured.
    editor()->SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE,
                            static_cast<unsigned long>(positionOf(endIndex)),
                            positionOf(startIndex));
}

QString SourceEditorAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void SourceEditorAccessible::deleteText(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
    // Inserting an empty string over the selection removes it.
    editor()->insertSnippet(QString());
}

void SourceEditorAccessible::insertText(int offset, const QString &text)
{
    setCursorPosition(offset);
    editor()->insertSnippet(text);
}

void SourceEditorAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // Equal offsets select nothing, which makes this a plain insertion at that place.
    setSelection(0, startOffset, endOffset);
    editor()->insertSnippet(text);
}
