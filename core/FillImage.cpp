#include "core/FillImage.h"

#include "core/DbfLayout.h"
#include "core/MemoFile.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>
#include <thread>

namespace twinfold::fillimage {
namespace {

// Past a few threads the writes into the page cache, not the encoding, set the pace; the machine
// is shared with the rest of the program and other processes.
constexpr std::size_t kMaxThreads = 8;

// The FBMP value as its memo text: its decimal digits, nothing for 0.
std::string_view fbmpText(std::int64_t fbmp, char (&buffer)[24])
{
    if (fbmp == 0)
        return {};
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, fbmp);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

std::size_t chunkCount(std::size_t rows)
{
    return (rows + kRecordsPerChunk - 1) / kRecordsPerChunk;
}

// Runs work(chunk, buffer) for every chunk on up to kMaxThreads threads, the calling one among them,
// each with a buffer of its own. After a failure no further chunk is started; false then, with the
// errno of the first failure.
template <typename Work>
bool forEachChunk(std::size_t chunks, const Work& work)
{
    const std::size_t threads =
        std::min({chunks, kMaxThreads, std::max<std::size_t>(1, std::thread::hardware_concurrency())});
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    int firstError = 0; // written once, by the thread that set failed first; read after the joins
    const auto run = [&] {
        std::vector<char> buffer;
        for (std::size_t chunk; !failed.load(std::memory_order_relaxed) && (chunk = next.fetch_add(1)) < chunks;) {
            if (!work(chunk, buffer)) {
                const int error = errno;
                if (!failed.exchange(true))
                    firstError = error;
            }
        }
    };
    std::vector<std::jthread> helpers; // joined when they go, should run() throw
    helpers.reserve(threads);
    try {
        for (std::size_t t = 1; t < threads; ++t)
            helpers.emplace_back(run);
    } catch (const std::system_error&) {
        // No more threads to be had: the ones there are do the work.
    }
    run();
    for (std::jthread& helper : helpers)
        helper.join();
    if (failed)
        errno = firstError;
    return !failed;
}

// The part of [at, at + size) that lies in [from, to) written to fd.
bool putClipped(int fd, const char* data, std::size_t size, std::uint64_t at, std::uint64_t from, std::uint64_t to)
{
    const std::uint64_t begin = std::max(at, from);
    const std::uint64_t end = std::min<std::uint64_t>(at + size, to);
    return begin >= end || platform::writeAt(fd, data + (begin - at), static_cast<std::size_t>(end - begin),
                                             static_cast<std::int64_t>(begin));
}

} // namespace

std::uint32_t memoBlocks(const std::vector<WorkRow>& rows, std::vector<std::uint32_t>& blocks)
{
    blocks.assign(rows.size(), 0);
    std::uint32_t next = memo::kHeaderSize / memo::kBlockSize;
    char digits[24];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t length = fbmpText(rows[i].fbmp, digits).size();
        if (length == 0)
            continue;
        blocks[i] = next;
        next += memo::blocksFor(length);
    }
    return next;
}

bool writeTablePart(int fd, const std::string& header, const std::vector<WorkRow>& rows,
                    const std::vector<std::uint32_t>& blocks, std::uint64_t from, std::uint64_t to)
{
    if (!putClipped(fd, header.data(), header.size(), 0, from, to))
        return false;
    if (rows.empty()) {
        const char end = dbf::kEndOfFile;
        return putClipped(fd, &end, 1, header.size(), from, to);
    }
    return forEachChunk(chunkCount(rows.size()), [&](std::size_t chunk, std::vector<char>& buffer) {
        const std::size_t first = chunk * kRecordsPerChunk;
        const std::size_t last = std::min(rows.size(), first + kRecordsPerChunk);
        const bool final = last == rows.size();
        const std::size_t size = (last - first) * dbf::kRecordLength + (final ? 1 : 0);
        const std::uint64_t at = header.size() + first * std::uint64_t{dbf::kRecordLength};
        if (at >= to || at + size <= from)
            return true; // nothing of it in the range: not even encoded
        buffer.resize(size);
        char* out = buffer.data();
        for (std::size_t i = first; i < last; ++i, out += dbf::kRecordLength)
            dbf::encodeRecord(rows[i], blocks[i], out);
        if (final)
            *out = dbf::kEndOfFile;
        return putClipped(fd, buffer.data(), size, at, from, to);
    });
}

bool writeMemo(int fd, const std::vector<WorkRow>& rows, const std::vector<std::uint32_t>& blocks,
               std::uint32_t nextFreeBlock)
{
    char header[memo::kHeaderSize];
    memo::putHeader(header, nextFreeBlock);
    if (!platform::writeAt(fd, header, sizeof header, 0))
        return false;
    return forEachChunk(chunkCount(rows.size()), [&](std::size_t chunk, std::vector<char>& buffer) {
        const std::size_t first = chunk * kRecordsPerChunk;
        const std::size_t last = std::min(rows.size(), first + kRecordsPerChunk);
        // The chunk's texts lie in one run of blocks, from its first row with a text on.
        std::size_t begin = first;
        while (begin < last && blocks[begin] == 0)
            ++begin;
        if (begin == last)
            return true;
        std::size_t end = last;
        while (blocks[end - 1] == 0)
            --end;
        char digits[24];
        const std::uint64_t start = std::uint64_t{blocks[begin]} * memo::kBlockSize;
        const std::uint64_t stop =
            (std::uint64_t{blocks[end - 1]} + memo::blocksFor(fbmpText(rows[end - 1].fbmp, digits).size())) *
            memo::kBlockSize;
        buffer.resize(static_cast<std::size_t>(stop - start));
        for (std::size_t i = begin; i < end; ++i) {
            if (blocks[i] != 0)
                memo::putText(buffer.data() + (std::uint64_t{blocks[i]} * memo::kBlockSize - start),
                              fbmpText(rows[i].fbmp, digits));
        }
        return platform::writeAt(fd, buffer.data(), buffer.size(), static_cast<std::int64_t>(start));
    });
}

} // namespace twinfold::fillimage
