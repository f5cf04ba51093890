#pragma once

#include <QStatusBar>

class DocumentController;
class QLabel;
class SourceEditor;

// Nine panels, labels and values alternating: line count, caret line, caret column, size in
// kilobytes, and an empty one; then the document's encoding.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    enum Panel
    {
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

    // Line count, caret and size: after every change of the text.
    void updateFigures();
    // Caret line and column: after every caret move.
    void updateCaret();
    void updateEncoding();

private:
    void setPanelText(int panel, const QString &text);

    SourceEditor *m_editor;
    DocumentController *m_document;
    QLabel *m_panels[PanelCount] = {};
    QString m_captions[PanelCount]; // what a value panel shows, for a screen reader
};
