#pragma once

#include <QAccessibleWidget>

class SourceEditor;

// What screen readers see of the editor: an editable text whose offsets (UTF-16 code units,
// as in QString) are converted through Scintilla's per-line index, so a query costs the same
// in a large document as in a small one. It stands in for QScintilla's own interface, whose
// conversions count from the start of the text on every caret move.
class SourceEditorAccessible : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface
{
public:
    explicit SourceEditorAccessible(SourceEditor *editor);

    static void install();

    // Whether the editor's changes are worth telling: a screen reader listens, or a test does.
    static bool listening();
    // Tests hear the events here; Qt passes them on only while a screen reader is active.
    using Listener = void (*)(QAccessibleEvent *event);
    static void setListener(Listener listener);
    static void send(QAccessibleEvent &event);
    // The shown document counted as screen readers count it (UTF-16 code units), through its
    // line index, which is made on first use and then kept up by the engine as the text changes.
    static int offsetOf(const SourceEditor *editor, long position);
    static long positionOf(const SourceEditor *editor, int offset);
    static int length(const SourceEditor *editor);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    SourceEditor *editor() const;
    int offsetOf(long position) const { return offsetOf(editor(), position); }
    long positionOf(int offset) const { return positionOf(editor(), offset); }
};
