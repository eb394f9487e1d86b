#pragma once

#include "backup/ZipArchive.h"
#include "platform/FileSystem.h"
#include "platform/PathLookup.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace twinfold {

// The listed files looked up, read and deflated on threads of their own, ahead of the archive's
// writer, which takes them in list order (as pigz hands its blocks to one writer). Each file is one
// raw deflate stream of the archive's settings, made by whichever thread took it, so the archive's
// bytes do not depend on the threads. The threads take the files in list order and stay at most
// 8 MiB of compressed data each (64 MiB at least) and 1,024 files ahead of the writer; the file the
// writer waits for is never held back.
class ParallelDeflate
{
public:
    // What a thread found under a listed name.
    struct Source
    {
        std::optional<LeftOutReason> leftOut; // set when the file cannot go in
        std::string path;                     // as found on disk
        platform::FileStatus status;
    };
    // A piece of a file's deflate stream: what one block of the file gave, or the stream's end.
    struct Piece
    {
        std::string bytes;
        bool block = false;      // stands for one block read from the file
        bool last = false;       // the stream's end; crc and size are then the file's
        bool readFailed = false; // the file failed mid-read: nothing follows
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
    };
    enum class Wait
    {
        Ready,
        Stopped, // the waiting callback returned false
        Failed,  // a thread failed (no memory); the archive cannot be made
    };

    static constexpr std::size_t kBlockSize = 16384;

    // threads: 0 is one for each processor; never more than there are files.
    ParallelDeflate(const std::vector<std::string>& files, unsigned threads);
    ~ParallelDeflate(); // stops the threads and waits for them
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    // The writer takes the files in list order: what file index is, then its pieces, then done. While
    // it waits, waiting runs about every 30 ms; its false ends the wait with Stopped.
    Wait source(std::size_t index, const ZipBlockDone& waiting, Source& out);
    Wait nextPiece(std::size_t index, const ZipBlockDone& waiting, Piece& out);
    // The writer is done with file index: what is left of it goes, and the threads may run further.
    void done(std::size_t index);

    std::size_t threadCount() const { return m_threads.size(); }
    // How much deflated data may wait for the writer, and the most that ever did (the file the
    // writer is at may pass the limit; the others never start a piece past it).
    std::size_t byteLimit() const { return m_byteLimit; }
    std::size_t mostBytesAhead();

private:
    struct Slot
    {
        bool lookedUp = false;
        Source source;
        std::deque<Piece> pieces;
    };

    void work();
    void deflateFile(std::size_t index, class DeflateStream& stream, std::vector<char>& block);
    std::optional<int> openSource(const std::string& listed, Source& source);
    bool mayTakeNext() const;
    // Under the lock, after the writer moved on or took a piece.
    void wakeForNextFile();
    void wakeTakers();
    // False when the threads are stopping.
    bool publishSource(std::size_t index, Source source);
    bool publishPiece(std::size_t index, Piece piece);
    // Waits under the lock until ready() holds, running waiting between slices.
    Wait waitFor(std::unique_lock<std::mutex>& lock, const ZipBlockDone& waiting, const auto& ready);

    const std::vector<std::string>& m_files;
    const std::size_t m_byteLimit;
    platform::PathLookup m_lookup;

    std::mutex m_mutex;
    std::condition_variable m_changed;   // the writer waits here for sources and pieces
    std::condition_variable m_roomToTake; // threads wait here to take another file
    std::condition_variable m_roomToHand; // threads wait here to hand over a piece
    std::size_t m_waitingToTake = 0;      // so that the writer wakes nobody in vain
    std::size_t m_waitingToHand = 0;
    std::map<std::size_t, Slot> m_slots;
    std::size_t m_next = 0;    // the next file a thread takes
    std::size_t m_current = 0; // the file the writer is at
    std::size_t m_bytesAhead = 0;
    std::size_t m_mostBytesAhead = 0;
    bool m_stopping = false;
    bool m_failed = false;
    std::vector<std::thread> m_threads;
};

} // namespace twinfold
