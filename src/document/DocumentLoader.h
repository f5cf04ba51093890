#pragma once

#include "core/DiskStamp.h"
#include "core/DocumentFile.h"
#include "toolkit/SourceEditor.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A file being read into a fresh document: shown as it fills when read in the background,
// made the editor's only once whole and accepted. Destroying it stops the reading and frees
// what it filled, which shows the editor's previous text again.
class DocumentLoader
{
public:
    // What a background read tells the UI thread, called on the worker: pieces wait to be
    // taken (the first of a batch), and how far the reading has come.
    struct Reports
    {
        std::function<void()> piecesWaiting;
        std::function<void(int percent)> progress;
        std::function<void()> finished;
    };

    ~DocumentLoader();

    QString path;
    std::optional<TextEncoding> encoding; // read in it, not in the one detection finds
    bool keepCaretLine = false;
    int caretLine = 1; // of the text shown before
    QString remark;    // the status bar's last word once the file is open
    DiskStamp stamp;
    qint64 size = 0;
    quint64 generation = 0; // 0: read at once, on the UI thread
    std::unique_ptr<SourceEditor::Loader> loader;
    std::atomic<bool> cancelled = false;
    std::atomic<bool> noMemory = false;
    QString refused; // what the user tried meanwhile, and why it waits
    int percent = -1;
    ReadResult result;

    // Reads and decodes the whole file into the loader on this thread.
    void read();
    // Reads and decodes on a worker thread, which hands the pieces over to the UI thread.
    void start(Reports reports);
    // On the UI thread: puts the waiting pieces into the document.
    void take();
    // Waits until pieces are waiting or the reading is over, and takes them.
    void takeArrived();
    // Takes the pieces as they come until the worker is through (or out of memory), and
    // waits for it.
    void takeAll();
    // Stops the worker and waits for it.
    void stop();

private:
    // The worker reads and decodes; the UI thread puts the pieces into the document, which
    // belongs to it. A few pieces wait at most, so memory stays a few slices, and their
    // buffers go round again: fresh memory costs more than the copy into it.
    struct Piece
    {
        bool restart = false;
        QByteArray utf8;
    };
    static constexpr size_t MaxWaiting = 8;

    void run(const Reports *reports);
    Piece copyOf(QByteArrayView utf8);
    bool queue(Piece piece, bool &first);
    // With the mutex held: something for the UI thread to do.
    bool hasNews() const { return !waiting.empty() || done || cancelled; }

    std::thread worker;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Piece> waiting;
    std::vector<QByteArray> spare;
    bool done = false;
    bool threaded = false;
};
