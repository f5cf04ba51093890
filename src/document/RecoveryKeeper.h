#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>

class DocumentController;
class QLockFile;
class QWidget;
class SourceEditor;
class UiServices;

// Keeps a copy of the modified text in a recovery file, so that a crash, a kill or a power
// cut loses at most the last few seconds of typing. The copy is written a moment after
// typing pauses and every few seconds while it goes on, off the UI thread from a snapshot of
// the buffer. A save, New, Open and a clean exit remove it. Each running instance holds a
// lock on its own file; files whose owner is gone are offered at the next start.
class RecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    RecoveryKeeper(DocumentController *document, SourceEditor *editor, UiServices *ui,
                   QWidget *dialogParent, const QString &folder, QObject *parent = nullptr);
    // A clean exit: the copy goes.
    ~RecoveryKeeper() override;

    // The folder under the user's data location where recovery files live.
    static QString defaultFolder();

    // Offers each recovery file left by an instance that is no longer running: recover,
    // discard, or keep it for later. Without a target, at most one is recovered, into this
    // keeper's document.
    void offerLeftovers();
    // Gives the keeper of the document that takes the next recovered text (a fresh one, or
    // one nobody has worked in yet); null stops the offer. With a target every leftover
    // can be recovered, each into its own document.
    void setRecoveryTarget(std::function<RecoveryKeeper *()> target)
    {
        m_target = std::move(target);
    }

    // Writes the copy now if the text changed since the last one, without waiting.
    void writeNow();
    // Waits until a write in progress has finished.
    void waitForWrites();

    QString ownFile() const { return m_file; }
    bool isActive() const { return m_lock != nullptr; }

    static constexpr int PauseMs = 1000;
    static constexpr int PeriodMs = 4000;

signals:
    // A copy reached the disk.
    void written();
    // A passing remark for the status bar (a copy could not be written).
    void notice(const QString &text);

private:
    void onEdited();
    void startWrite();
    void finishWrite(const QString &error);
    void discard();
    bool recover(const QString &file);

    DocumentController *m_document;
    SourceEditor *m_editor;
    UiServices *m_ui;
    QWidget *m_dialogParent;
    QString m_folder;
    QString m_file;
    std::unique_ptr<QLockFile> m_lock;
    QThreadPool m_pool; // one writer: copies reach the disk in order
    QByteArray m_spare; // the last copy's memory, back from the writer for the next copy
    QTimer m_pause;
    QTimer m_period;
    bool m_dirty = false;   // the text changed since the last copy was taken
    bool m_writing = false; // a copy is on its way to the disk
    bool m_complained = false;
    bool m_edited = false; // the user changed the text since this instance started
    std::function<RecoveryKeeper *()> m_target;
};
