#pragma once

#include <QStatusBar>
#include <QTimer>

class DocumentController;
class QLabel;
class SourceEditor;

// Nine panels, labels and values alternating: line count, caret line, caret column, size in
// kilobytes, and an empty one; then the document's encoding.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    enum Panel {
        LineCountLabel,
        LineCount,
        CaretLineLabel,
        CaretLine,
        CaretColumnLabel,
        CaretColumn,
        SizeLabel,
        Size,
        Spare,
        Encoding,
        PanelCount
    };

    StatusBar(SourceEditor *editor, DocumentController *document, QWidget *parent = nullptr);

    QString panelText(int panel) const;

    // Line count, caret and size. Changes ask for it through scheduleFigures(), which runs it
    // once the change is complete (inside a change notification the caret has not moved yet)
    // and once for a burst of changes.
    void updateFigures();
    void scheduleFigures();
    // Caret line and column: after every caret move.
    void updateCaret();
    void updateEncoding();

private:
    SourceEditor *m_editor;
    DocumentController *m_document;
    QLabel *m_panels[PanelCount] = {};
    QTimer m_figuresTimer;
};
