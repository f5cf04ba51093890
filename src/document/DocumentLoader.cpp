#include "document/DocumentLoader.h"

#include <algorithm>
#include <cstring>
#include <malloc.h>

namespace {

// Blocks of 4 MB and more (a large document's text and styles) go straight back to the system
// when freed. glibc otherwise raises its threshold to the largest block freed so far, and the
// next load's buffers and line index land in the heap, where what is freed after them stays
// resident (6 MB of a 10 MB page). The read slices stay below it and reuse their memory. Set
// as the program starts, before the window's own blocks come and go.
[[maybe_unused]] const bool largeBlocksApart = mallopt(M_MMAP_THRESHOLD, 4 << 20) == 1;

} // namespace

DocumentLoader::~DocumentLoader()
{
    stop();
    // The slices a background read went through are free now, in the worker's heap and this
    // thread's: their pages go back rather than stay beside the document (1.2 MB of 10 MB).
    if (threaded)
        malloc_trim(0);
}

void DocumentLoader::read()
{
    run(nullptr);
}

void DocumentLoader::start(Reports reports)
{
    threaded = true;
    worker = std::thread([this, reports = std::move(reports)] {
        run(&reports);
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        changed.notify_all();
        reports.finished();
    });
}

void DocumentLoader::run(const Reports *reports)
{
    const bool background = reports != nullptr;
    const auto hand = [this, reports](Piece piece) {
        bool first = false;
        if (!queue(std::move(piece), first))
            return false;
        if (first)
            reports->piecesWaiting();
        return true;
    };
    int posted = 0;
    // The text's size is not known before it is decoded; what the first slices decode to
    // tells it closely enough, for most pages, to make the room for it once, off the UI thread.
    // The room is paid twice (the text and a style byte for each byte), so the margin is a
    // small one: a page that decodes longer than its start promised grows the buffer once.
    qint64 decoded = 0;
    bool reserved = false;
    TextSink sink;
    sink.append = [&](QByteArrayView utf8) {
        if (cancelled)
            return false;
        decoded += utf8.size();
        if (background)
            return hand(copyOf(utf8));
        if (!loader->append(utf8)) {
            noMemory = true;
            return false;
        }
        return true;
    };
    sink.restart = [&] {
        if (cancelled)
            return false;
        decoded = 0;
        return background ? hand({true, {}}) : loader->restart();
    };
    sink.progress = [&](qint64 read, qint64 total) {
        if (!background || total <= 0)
            return;
        if (!reserved && decoded > 0 && read > 0) {
            reserved = true;
            const double ratio = double(decoded) / double(read);
            loader->reserve(qint64(double(total) * ratio * 1.02) + (qint64(64) << 10));
        }
        const int percent = int(std::min<qint64>(99, read * 100 / total));
        if (percent == posted)
            return;
        posted = percent;
        reports->progress(percent);
    };
    result = DocumentFile::read(path, -1, sink, encoding);
}

// On the worker: a piece holding a copy of `utf8`, in a buffer used before if there is one.
DocumentLoader::Piece DocumentLoader::copyOf(QByteArrayView utf8)
{
    Piece piece;
    {
        const std::lock_guard lock(mutex);
        if (!spare.empty()) {
            piece.utf8 = std::move(spare.back());
            spare.pop_back();
        }
    }
    piece.utf8.resize(utf8.size());
    std::memcpy(piece.utf8.data(), utf8.data(), size_t(utf8.size()));
    return piece;
}

// On the worker: queues a piece; true when it was the first waiting (the UI thread needs
// a nudge). False when the load was cancelled meanwhile.
bool DocumentLoader::queue(Piece piece, bool &first)
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return waiting.size() < MaxWaiting || cancelled; });
    if (cancelled)
        return false;
    first = waiting.empty();
    waiting.push_back(std::move(piece));
    changed.notify_all();
    return true;
}

void DocumentLoader::take()
{
    std::deque<Piece> pieces;
    {
        const std::lock_guard lock(mutex);
        pieces.swap(waiting);
    }
    changed.notify_all();
    for (Piece &piece : pieces) {
        if (cancelled)
            return;
        const bool ok = piece.restart ? loader->restart() : loader->append(piece.utf8);
        if (!ok) {
            noMemory = true;
            cancelled = true;
            changed.notify_all();
        }
    }
    const std::lock_guard lock(mutex);
    for (Piece &piece : pieces) {
        if (!piece.restart && spare.size() < MaxWaiting + 2)
            spare.push_back(std::move(piece.utf8));
    }
}

void DocumentLoader::takeArrived()
{
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return hasNews(); });
    }
    take();
}

void DocumentLoader::takeAll()
{
    for (;;) {
        take();
        std::unique_lock lock(mutex);
        if (done && waiting.empty())
            break;
        changed.wait(lock, [this] { return hasNews(); });
        if (cancelled && !done && waiting.empty())
            break; // out of memory: the worker stops at its next piece
    }
    if (worker.joinable())
        worker.join();
}

void DocumentLoader::stop()
{
    {
        const std::lock_guard lock(mutex);
        cancelled = true;
    }
    changed.notify_all();
    if (worker.joinable())
        worker.join();
}
