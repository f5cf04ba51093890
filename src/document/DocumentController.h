#pragma once

#include "core/TextEncoding.h"

#include <QObject>
#include <QString>

class SourceEditor;
class UiServices;
class QWidget;

// The one document: New, Open, Save, the ask-to-save prompt and the modified flag.
// "Modified" means the text differs from the file on disk: every change sets it, a
// successful save or open clears it. The size of the text in its encoding is kept from the
// editor's change notifications, never by reading the whole text.
class DocumentController : public QObject
{
    Q_OBJECT

public:
    DocumentController(SourceEditor *editor, UiServices *ui, QWidget *dialogParent);

    // The prompt before New, Open and closing; true when the caller must stop. A Yes whose
    // save is cancelled or fails also stops the caller, so unsaved text is never replaced.
    bool askToSave();

    void newHtmlDocument();
    void newAspDocument();
    void newCssDocument();
    void openDocument();
    // Asks for a file name and writes the document; true when it was written.
    bool saveDocumentAs();

    // Opens `path` without asking to save first; reports failures. True when opened.
    bool openFile(const QString &path);
    // Writes the document to `path`; reports failures. True when written.
    bool saveToFile(const QString &path);
    // Empties the editor and inserts the HTML page skeleton (start-up).
    void insertHtmlTemplate();

    bool isModified() const { return m_modified; }
    QString filePath() const { return m_filePath; }
    // The folder of filePath(); empty while the document has no file.
    QString folder() const;
    TextEncoding encoding() const { return m_encoding; }
    // The text's size on disk. Follows every change the editor has reported: it reports its
    // own commands' insertions before they return, a keystroke's before contentChanged.
    qint64 byteSize() const { return m_byteSize; }
    // The name the open and save dialogs start with: the last opened file, empty after a save.
    QString dialogFileName() const { return m_dialogFileName; }

signals:
    void modifiedChanged(bool modified);
    // File name or encoding changed.
    void identityChanged();
    // The whole text was replaced (New, Open): figures need a fresh look.
    void documentReplaced();

private:
    // Where the open and save pickers start: the dialog's file name, else the folder.
    QString pickerStart() const;
    void startNew(const QStringList &pieces);
    void setModified(bool modified);
    void resetIdentity(const QString &path, TextEncoding encoding);

    SourceEditor *m_editor;
    UiServices *m_ui;
    QWidget *m_dialogParent;
    QString m_filePath;
    QString m_dialogFileName;
    TextEncoding m_encoding = TextEncoding::Gbk;
    qint64 m_byteSize = 0;
    bool m_modified = false;
};
