// The compressing threads on their own: what they hand the writer and how far they run ahead.
#include "backup/ParallelDeflate.h"

#include "support/TempFolder.h"
#include "tests/backup/ZipArchiveFixture.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <zlib.h>

namespace twinfold {
namespace {

using test::TempFolder;
using ziptest::randomBytes;

// Takes every file in list order as the archive's writer does; the pieces of each file joined.
struct Taken
{
    std::vector<std::string> streams;
    std::vector<std::uint32_t> crcs;
};

Taken takeAll(ParallelDeflate& deflate, std::size_t count, const std::function<void(std::size_t)>& afterFirstPiece = {})
{
    Taken taken;
    for (std::size_t i = 0; i < count; ++i) {
        ParallelDeflate::Source source;
        EXPECT_EQ(deflate.source(i, {}, source), ParallelDeflate::Wait::Ready);
        std::string stream;
        ParallelDeflate::Piece piece;
        bool first = true;
        while (!source.leftOut && deflate.nextPiece(i, {}, piece) == ParallelDeflate::Wait::Ready) {
            stream += piece.bytes;
            if (first && afterFirstPiece)
                afterFirstPiece(i);
            first = false;
            if (piece.last || piece.readFailed)
                break;
        }
        taken.streams.push_back(stream);
        taken.crcs.push_back(piece.crc);
        deflate.done(i);
    }
    return taken;
}

// While the writer is held up in its first file, the threads deflate the files after it only as far
// as the limit: the whole archive never waits in memory.
TEST(ParallelDeflateTest, TheThreadsStayWithinTheirLimitWhileTheWriterIsBehind)
{
    const TempFolder folder;
    // Random bytes do not compress: 24 files of 8 MiB are 192 MiB of deflated data.
    std::vector<std::string> files;
    for (int i = 0; i < 24; ++i)
        files.push_back(folder.write("big/r" + std::to_string(i) + ".bin", randomBytes(8 << 20, 100 + i)));
    ParallelDeflate deflate(files, 4);
    ASSERT_EQ(deflate.threadCount(), 4u);
    EXPECT_EQ(deflate.byteLimit(), std::size_t(64) << 20);
    const Taken taken = takeAll(deflate, files.size(), [](std::size_t index) {
        // Time enough for four threads to deflate everything were they not held back.
        if (index == 0)
            std::this_thread::sleep_for(std::chrono::seconds(4));
    });
    // The writer's own file goes on past the limit (8 MiB here), each other thread by one piece.
    EXPECT_LE(deflate.mostBytesAhead(), deflate.byteLimit() + (std::size_t(9) << 20));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string content = test::readBytes(files[i]);
        EXPECT_EQ(taken.crcs[i], crc32(0L, reinterpret_cast<const Bytef*>(content.data()),
                                       static_cast<uInt>(content.size())))
            << files[i];
        EXPECT_GT(taken.streams[i].size(), content.size()) << files[i]; // stored blocks add a little
    }
}

} // namespace
} // namespace twinfold
