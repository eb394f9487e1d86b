#include "backup/ParallelDeflate.h"

#include "backup/DeflateStream.h"
#include "backup/ZipEntry.h"
#include "platform/FileDescriptor.h"
#include "platform/FileHandles.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <zlib.h>

namespace twinfold {

namespace {

constexpr std::size_t kBytesAheadPerThread = std::size_t(8) << 20;
constexpr std::size_t kLeastBytesAhead = std::size_t(64) << 20;
constexpr std::size_t kFilesAhead = 1024;
constexpr auto kWaitSlice = std::chrono::milliseconds(30);

unsigned threadsFor(unsigned asked, std::size_t files)
{
    const unsigned threads = asked != 0 ? asked : platform::usableProcessors();
    return static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(files, 1)));
}

// Fills the block as fread would: short only at the end of the file. -1 when a read fails.
std::int64_t readBlock(int fd, std::vector<char>& block)
{
    std::size_t filled = 0;
    while (filled < block.size()) {
        const std::int64_t got = platform::readSome(fd, block.data() + filled, block.size() - filled);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(filled);
}

} // namespace

ParallelDeflate::ParallelDeflate(const std::vector<std::string>& files, unsigned threads)
    : m_files(files),
      m_byteLimit(std::max(kLeastBytesAhead, threadsFor(threads, files.size()) * kBytesAheadPerThread))
{
    const unsigned count = threadsFor(threads, files.size());
    m_threads.reserve(count);
    try {
        for (unsigned t = 0; t < count; ++t)
            m_threads.emplace_back([this] { work(); });
    } catch (...) {
        // Fewer threads only make the writing slower; none make it impossible.
        if (m_threads.empty())
            m_failed = true;
    }
}

ParallelDeflate::~ParallelDeflate()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_roomToTake.notify_all();
    m_roomToHand.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool ParallelDeflate::mayTakeNext() const
{
    // The file the writer is at goes first whatever waits already; the others only within the limits.
    return m_next == m_current || (m_bytesAhead < m_byteLimit && m_next < m_current + kFilesAhead);
}

void ParallelDeflate::work()
{
    try {
        DeflateStream stream;
        std::vector<char> block(kBlockSize);
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                ++m_waitingToTake;
                m_roomToTake.wait(lock, [&] { return m_stopping || m_next >= m_files.size() || mayTakeNext(); });
                --m_waitingToTake;
                if (m_stopping || m_next >= m_files.size())
                    return;
                index = m_next++;
                m_slots[index];
            }
            deflateFile(index, stream, block);
        }
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failed = true;
        m_changed.notify_all();
    }
}

std::optional<int> ParallelDeflate::openSource(const std::string& listed, Source& source)
{
    // ".." is resolved on the name before the look-up, as Windows does: "src/../x" needs no "src".
    const auto found = m_lookup.resolve(withoutDotParts(platform::absolutePath(listed)));
    if (!found) {
        source.leftOut = LeftOutReason::Missing;
        return std::nullopt;
    }
    source.path = found->path;
    source.status = found->status;
    if (found->status.isFolder) {
        source.leftOut = LeftOutReason::NotPlainFile;
        return std::nullopt;
    }
    // Only a regular file: a named pipe or a device in a file's place is refused at once.
    const int fd = platform::openRegularFileForReading(found->path);
    if (fd < 0) {
        const int error = errno;
        source.leftOut = error == ENOENT    ? LeftOutReason::Missing
                         : error == EINVAL || error == EISDIR ? LeftOutReason::NotPlainFile
                                                               : LeftOutReason::CannotOpen;
        return std::nullopt;
    }
    return fd;
}

void ParallelDeflate::deflateFile(std::size_t index, DeflateStream& stream, std::vector<char>& block)
{
    Source source;
    const std::optional<int> opened = openSource(m_files[index], source);
    if (!publishSource(index, std::move(source)) || !opened)
        return;
    const platform::FileDescriptor input(*opened);

    stream.restart();
    auto crc = crc32(0L, Z_NULL, 0);
    std::uint64_t size = 0;
    for (;;) {
        const std::int64_t got = readBlock(input.get(), block);
        if (got < 0) {
            // A cut entry would look whole: the writer fails the archive instead.
            Piece failed;
            failed.readFailed = true;
            publishPiece(index, std::move(failed));
            return;
        }
        if (got == 0)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(got));
        size += static_cast<std::uint64_t>(got);
        Piece piece;
        piece.block = true;
        stream.compress(block.data(), static_cast<std::size_t>(got), false, piece.bytes);
        if (!publishPiece(index, std::move(piece)))
            return;
        if (static_cast<std::size_t>(got) < block.size())
            break;
    }
    Piece last;
    last.last = true;
    last.crc = static_cast<std::uint32_t>(crc);
    last.size = size;
    stream.compress(nullptr, 0, true, last.bytes);
    publishPiece(index, std::move(last));
}

bool ParallelDeflate::publishSource(std::size_t index, Source source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return false;
    Slot& slot = m_slots[index];
    slot.source = std::move(source);
    slot.lookedUp = true;
    m_changed.notify_one();
    return true;
}

bool ParallelDeflate::publishPiece(std::size_t index, Piece piece)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A file ahead of the writer waits while too much is held already; the writer's own never does.
    ++m_waitingToHand;
    m_roomToHand.wait(lock, [&] { return m_stopping || index <= m_current || m_bytesAhead < m_byteLimit; });
    --m_waitingToHand;
    // A file the writer has gone past (a name stored already) needs no more of its stream.
    if (m_stopping || index < m_current)
        return false;
    m_bytesAhead += piece.bytes.size();
    m_mostBytesAhead = std::max(m_mostBytesAhead, m_bytesAhead);
    m_slots[index].pieces.push_back(std::move(piece));
    m_changed.notify_one();
    return true;
}

ParallelDeflate::Wait ParallelDeflate::waitFor(std::unique_lock<std::mutex>& lock, const ZipBlockDone& waiting,
                                               const auto& ready)
{
    for (;;) {
        if (m_failed)
            return Wait::Failed;
        if (ready())
            return Wait::Ready;
        if (!m_changed.wait_for(lock, kWaitSlice, [&] { return m_failed || ready(); }) && waiting) {
            lock.unlock();
            const bool goOn = waiting();
            lock.lock();
            if (!goOn)
                return Wait::Stopped;
        }
    }
}

ParallelDeflate::Wait ParallelDeflate::source(std::size_t index, const ZipBlockDone& waiting, Source& out)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_current != index) {
        m_current = index;
        wakeForNextFile();
    }
    const Wait result = waitFor(lock, waiting, [&] {
        const auto slot = m_slots.find(index);
        return slot != m_slots.end() && slot->second.lookedUp;
    });
    if (result == Wait::Ready)
        out = m_slots[index].source;
    return result;
}

ParallelDeflate::Wait ParallelDeflate::nextPiece(std::size_t index, const ZipBlockDone& waiting, Piece& out)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    Slot& slot = m_slots[index];
    const Wait result = waitFor(lock, waiting, [&] { return !slot.pieces.empty(); });
    if (result != Wait::Ready)
        return result;
    out = std::move(slot.pieces.front());
    slot.pieces.pop_front();
    const bool wasFull = m_bytesAhead >= m_byteLimit / 2;
    m_bytesAhead -= out.bytes.size();
    if (wasFull && m_bytesAhead < m_byteLimit / 2) {
        if (m_waitingToHand > 0)
            m_roomToHand.notify_all();
        wakeTakers();
    }
    return Wait::Ready;
}

std::size_t ParallelDeflate::mostBytesAhead()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mostBytesAhead;
}

void ParallelDeflate::done(std::size_t index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto slot = m_slots.find(index);
    if (slot != m_slots.end()) {
        for (const Piece& piece : slot->second.pieces)
            m_bytesAhead -= piece.bytes.size();
        m_slots.erase(slot);
    }
    m_current = index + 1;
    wakeForNextFile();
}

void ParallelDeflate::wakeForNextFile()
{
    // The writer's new file may have a piece waiting to be handed over.
    if (m_waitingToHand > 0)
        m_roomToHand.notify_all();
    wakeTakers();
}

void ParallelDeflate::wakeTakers()
{
    // Woken one file at a time, the threads would each take one tiny file and sleep again, a wake-up
    // for every file; woken when half the room is free, they take many at once.
    if (m_waitingToTake == 0 || m_next >= m_files.size())
        return;
    const bool writerWaits = m_next <= m_current;
    const bool halfFree = m_next < m_current + kFilesAhead / 2 && m_bytesAhead < m_byteLimit / 2;
    if (writerWaits || halfFree)
        m_roomToTake.notify_all();
}

} // namespace twinfold
