#pragma once

#include "core/CharsetDeclarations.h"
#include "core/DiskStamp.h"
#include "core/DocumentFile.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DocumentLoader;
class SourceEditor;
class UiServices;
class QWidget;

// A document's file work: New, Open, Save, the ask-to-save prompt and the modified flag, the
// background load (DocumentLoader) and the watch on the file on disk. Owned by its Document.
// "Modified" means the text differs from the file on disk: every change sets it, a
// successful save or open clears it. The size of the text in its encoding is kept from the
// editor's change notifications, never by reading the whole text.
class DocumentController : public QObject
{
    Q_OBJECT

public:
    DocumentController(SourceEditor *editor, UiServices *ui, QWidget *dialogParent,
                       QObject *parent = nullptr);
    ~DocumentController() override;

    // The prompt before New, Open and closing; true when the caller must stop. A Yes whose
    // save is cancelled or fails also stops the caller, so unsaved text is never replaced.
    bool askToSave();

    void newHtmlDocument();
    void newAspDocument();
    void newCssDocument();
    void openDocument();
    // Asks for a file name and writes the document; true when it was written.
    bool saveDocumentAs();

    // Opens `path` without asking to save first; reports failures. True when opened, or, for
    // a file read in the background, when reading has started (loadFinished tells the end).
    // With `encoding`, the bytes are read in it whatever they say; a text that does not come
    // back to the same bytes is announced before it replaces anything.
    bool openFile(const QString &path, const std::optional<TextEncoding> &encoding = std::nullopt);
    // Reads the document's file again in `encoding`, keeping the caret line. Unsaved changes
    // are dropped only after the user agrees. False when nothing was (or is being) read.
    bool reopenWithEncoding(const TextEncoding &encoding);
    // Makes `target` the encoding the text is written in at the next save (the text itself
    // stays). With `updateDeclarations`, the page's charset declarations are changed to name
    // it, as one undo step.
    void convertEncoding(const TextEncoding &target, bool updateDeclarations);
    // Files larger than this are read and decoded on a worker thread while the window answers;
    // the new text shows as it arrives, read-only, and nothing saves it until it is whole and
    // accepted. Until then the old text is kept aside, to come back if the load is not.
    void setBackgroundLoadSize(qint64 bytes) { m_backgroundLoadSize = bytes; }
    bool isLoading() const { return m_load != nullptr || m_deciding; }
    // Waits until a background load has handed over more text (or read all) and shows what
    // has arrived, leaving the load running; tests and benchmarks step through a load with it.
    // False when no load runs.
    bool showArrivedText();
    // Waits for a background load and completes it now (its questions included).
    void finishLoading();
    // Stops a background load and forgets it: nothing of it is shown.
    void cancelLoad();
    // Writes the document to `path`; reports failures. True when written.
    bool saveToFile(const QString &path);
    // Files larger than this are opened only after the user agrees.
    void setLargeFileSize(qint64 bytes) { m_largeFileSize = bytes; }
    // Empties the editor and inserts the HTML page skeleton (start-up).
    void insertHtmlTemplate();
    // The skeleton of insertHtmlTemplate() as it was put in: nobody's work, so 新建, 打开 and
    // a file arriving in the window replace it without asking.
    bool isUntouchedTemplate() const { return m_untouched; }

    // Looks whether another program has changed or removed the open file since we read or
    // wrote it (the window got the focus back). An unmodified document reloads on its own,
    // keeping the caret line; otherwise the user chooses. Each change is asked about once.
    void checkDiskChange();
    // Puts back text kept for crash recovery: modified, under its original path and encoding,
    // so that saving proposes the file it belongs to. `stamp` is the file as that text knew it.
    void restoreRecovered(QByteArrayView utf8, const QString &path, TextEncoding encoding,
                          LineEnding lineEnding, const DiskStamp &stamp);
    // The file was renamed or moved in the program (the site panel): the document follows it
    // to `path`, text, encoding and modified flag unchanged.
    void followMovedFile(const QString &path);
    // The file was moved to the trash in the program while this document has it open: the
    // text is now the only copy outside the trash, so it counts as modified and a save
    // writes it back under the same name. Nothing is asked about it later.
    void keepRemovedFile();

    // The open file as the text in the editor last matched it (read or written).
    DiskStamp diskStamp() const { return m_diskStamp; }

    bool isModified() const { return m_modified; }
    QString filePath() const { return m_filePath; }
    // The folder of filePath(); empty while the document has no file.
    QString folder() const;
    TextEncoding encoding() const { return m_encoding; }
    // The charset the file declares when it is not the encoding the file is in (a page
    // converted without its meta put right); looked at when the file is opened or saved.
    std::optional<Encodings::CharsetDeclaration> contradictedDeclaration() const
    {
        return m_contradicted;
    }
    // A declaration as the user reads it: the label the page writes, and the encoding it
    // stands for where the label does not say it ("936（GBK）", "x-sjis（Shift_JIS）").
    static QString declarationName(const Encodings::CharsetDeclaration &declaration);
    // The text's size on disk. Follows every change the editor has reported: it reports its
    // own commands' insertions before they return, a keystroke's before contentChanged.
    qint64 byteSize() const { return m_byteSize; }
    // The name the open and save dialogs start with: the last opened file, empty after a save.
    QString dialogFileName() const { return m_dialogFileName; }
    // Where the open and save dialogs start when they have no file name: the folder of the
    // last file opened or saved, remembered from an earlier run at start-up.
    void setDialogFolder(const QString &folder) { m_dialogFolder = folder; }
    // Where 打开 looks first whether the chosen file is open in another document: the
    // handler shows it there and returns true, and this document stays as it is.
    void setOpenElsewhere(std::function<bool(const QString &path)> handler)
    {
        m_openElsewhere = std::move(handler);
    }

signals:
    void modifiedChanged(bool modified);
    // File name, encoding or contradicted declaration changed.
    void identityChanged();
    // The whole text was replaced (New, Open): figures need a fresh look.
    void documentReplaced();
    // A file was opened or saved successfully (the recent files).
    void fileUsed(const QString &path);
    // A passing remark for the status bar (a reload, very long lines, loading progress).
    void notice(const QString &text);
    // A background load ended: its document is shown (opened) or not (failed, declined).
    // Not emitted for a cancelled load.
    void loadFinished(bool opened);

private:
    // Where the open and save pickers start: the dialog's file name, else the document's
    // folder, else the folder of the last file opened or saved.
    QString pickerStart() const;
    void startNew(const QStringList &pieces);
    void setModified(bool modified);
    void resetIdentity(const QString &path, TextEncoding encoding,
                       const std::optional<Encodings::CharsetDeclaration> &declaration = {});
    // The declaration near the start of the editor's text (what was just saved).
    std::optional<Encodings::CharsetDeclaration> textDeclaration() const;
    // `remark`: said in the status bar once the file is open.
    // `encoding`: read in it, not in the one detection finds.
    bool loadFile(const QString &path, bool keepCaretLine, const QString &remark = {},
                  const std::optional<TextEncoding> &encoding = std::nullopt);
    // Before a save to `path`: characters the encoding lacks are settled with the user (the
    // text becomes UTF-8, or they become character references). False: write nothing.
    bool settleUnencodable(const QString &path);
    // The page's declarations made to name `target`, as one undo step.
    void updateDeclarations(const TextEncoding &target);
    // The encoding changes; the text stays, and is written in it at the next save.
    void changeEncoding(const TextEncoding &target);
    bool refusedWhileLoading(const QString &why);
    bool completeLoad(DocumentLoader &load);
    void onLoadDone(quint64 generation);
    void showLoadProgress(quint64 generation, int percent);
    enum class OverwriteAnswer
    {
        Proceed,
        OtherName,
        Stop
    };
    OverwriteAnswer confirmOverwriteOfChange(const QString &path);
    bool isOpenFile(const QString &path) const;

    SourceEditor *m_editor;
    UiServices *m_ui;
    QWidget *m_dialogParent;
    QString m_filePath;
    QString m_dialogFileName;
    QString m_dialogFolder;
    TextEncoding m_encoding = TextEncoding::Gbk;
    // The encoding the user chose to read the file in: a reload keeps it.
    std::optional<TextEncoding> m_chosenEncoding;
    std::optional<Encodings::CharsetDeclaration> m_contradicted;
    qint64 m_byteSize = 0;
    qint64 m_largeFileSize = DocumentFile::LargeFileSize;
    qint64 m_backgroundLoadSize = qint64(1) << 20;
    std::unique_ptr<DocumentLoader> m_load;
    quint64 m_loadGeneration = 0;
    bool m_deciding = false; // a loaded text waits for the user's word
    bool m_modified = false;
    bool m_untouched = false;
    std::function<bool(const QString &path)> m_openElsewhere;
    // The file as our text last matched it, and as the user last heard about it: a change
    // already answered with "keep mine" is not asked about again on every focus.
    DiskStamp m_diskStamp;
    DiskStamp m_seenStamp;
    bool m_checkingDisk = false;
};
