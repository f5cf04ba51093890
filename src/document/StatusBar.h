#pragma once

#include <QStatusBar>

class DocumentController;
class QLabel;
class QMenu;
class QToolButton;
class QTimer;
class SourceEditor;

// Nine panels, labels and values alternating: line count, caret line, caret column, size in
// kilobytes, and an empty one; then a place for passing notes and, at the far right, the
// document's encoding, a flat button that offers to reopen or convert. Notes never take the
// figures' place (QStatusBar's own messages hide every panel while they show, so they are not
// used).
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

    // Shows the figures of another document (the window's current one) from now on.
    void setDocument(SourceEditor *editor, DocumentController *document);

    // Line count, caret and size: after every change of the text.
    void updateFigures();
    // Caret line and column: after every caret move.
    void updateCaret();
    void updateEncoding();
    // What a click on the encoding panel opens (the window builds it from its commands).
    void setEncodingMenu(QMenu *menu);
    QMenu *encodingMenu() const { return m_encodingMenu; }
    QToolButton *encodingButton() const { return m_encodingButton; }

    // A passing note ("已到达末尾，从开头继续查找"), gone after `timeoutMs` when that is above 0.
    void showNote(const QString &text, int timeoutMs = 0);
    void clearNote();
    QString note() const;
    // A menu item's status tip shows over the note while the item is under the pointer.
    void showTip(const QString &tip);

private:
    void showNoteText();

    void setPanelText(int panel, const QString &text);

    SourceEditor *m_editor;
    DocumentController *m_document;
    void showEncodingMenu();

    QLabel *m_panels[PanelCount] = {}; // the encoding's is its button
    QToolButton *m_encodingButton;
    QMenu *m_encodingMenu = nullptr;
    QLabel *m_note;
    QTimer *m_noteTimer;
    QString m_noteText;
    QString m_tip;
    QString m_captions[PanelCount]; // what a value panel shows, for a screen reader
};
