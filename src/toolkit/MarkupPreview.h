#pragma once

#include <QWidget>

class QsciLexerHTML;
class QsciScintilla;
class QToolButton;

// The "预览" expander of a snippet dialog: a button that opens and closes a read-only view of
// the markup that 确定 would insert, coloured as the source editor colours HTML. Closed when
// made; the dialog owns where it sits and what text it shows.
class MarkupPreview : public QWidget
{
    Q_OBJECT

public:
    explicit MarkupPreview(QWidget *parent = nullptr);
    ~MarkupPreview() override;

    // The text shown exactly; CR LF, LF and CR each break the line.
    void setText(const QString &text);
    QString text() const;

    bool isExpanded() const;
    void setExpanded(bool expanded);

    // Takes the font, paper and every style colour of an editor that colours HTML, so the
    // preview reads like the document; an editor without a lexer lends its font and paper.
    void followColours(const QsciScintilla &editor);

    QToolButton *toggleButton() const { return m_toggle; }
    QsciScintilla *view() const { return m_view; }

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *m_toggle;
    QsciScintilla *m_view;
    QsciLexerHTML *m_lexer;
};
