// The table and memo files of a fill, written in chunks on several threads, against the bytes the
// one-thread writer made: the header, every record encoded in row order with the memo blocks that
// the memo layout puts one after another, and the end mark. Fills of sizes around the chunk size, one after
// another, so each is written both past the old end of the file and over its old part.
#include "core/FillImage.h"

#include "core/DbfLayout.h"
#include "core/MemoFile.h"
#include "core/WorkTable.h"
#include "tests/core/TableTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace twinfold {
namespace {

using test::readBytes;
using test::TempFolder;

// The one-thread writer's memo image for these texts; blocks[i] is the block of texts[i] (0 for an
// empty text, which gets no block).
std::string buildImage(const std::vector<std::string>& texts, std::vector<std::uint32_t>& blocks)
{
    std::size_t size = memo::kHeaderSize;
    for (const auto& text : texts)
        size += memo::blocksFor(text.size()) * std::size_t{memo::kBlockSize};
    std::string image(size, '\0');
    blocks.assign(texts.size(), 0);
    std::size_t at = memo::kHeaderSize;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        if (text.empty())
            continue;
        blocks[i] = static_cast<std::uint32_t>(at / memo::kBlockSize);
        memo::putText(image.data() + at, text);
        at += memo::blocksFor(text.size()) * std::size_t{memo::kBlockSize};
    }
    memo::putHeader(image.data(), static_cast<std::uint32_t>(at / memo::kBlockSize));
    return image;
}

// Row i of a fill: its texts vary with i, and so does FBMP, which is missing on every seventh row
// and of every length of digits elsewhere.
WorkRow fillRow(std::size_t i)
{
    WorkRow row;
    row.nn = static_cast<int>(i % 99999) + 1;
    // Appended, not "..." + text: g++ 12 at -O3 takes the latter for an overlapping copy (-Wrestrict).
    const std::string number = std::to_string(i);
    const std::string name = std::string("модуль").append(number).append(".prg");
    for (int s = 1; s <= 2; ++s) {
        RowSide& side = row.side(s);
        side.setDir(s == 1 ? " 1:" : " 2:");
        side.setPath(std::string("/work/src").append(std::to_string(i % 13)).append("/"));
        side.file = s == 2 && i % 4 == 0 ? std::string("МОДУЛЬ").append(number).append(".prg") : name;
        side.size = i * 977 + static_cast<std::size_t>(s);
        side.date = {static_cast<std::int16_t>(2020 + i % 5), static_cast<std::uint8_t>(1 + i % 12),
                     static_cast<std::uint8_t>(1 + i % 28)};
        side.found = true;
        side.setTimeOfDay(static_cast<int>(i % 24), static_cast<int>(i % 60), s * 7);
        side.setStatus((i + static_cast<std::size_t>(s)) % 3 == 0 ? "новый" : "");
    }
    row.lcopy = i % 2 == 0;
    row.lcopySet = true;
    row.setEntryName(name);
    row.setFileExt(".prg");
    row.setRunFunc(i % 5 == 0 ? "Tablefold" : "WinMerge");
    static constexpr std::int64_t kFbmps[] = {7, 4242, 100000, 123456789012345678,
                                              std::numeric_limits<std::int64_t>::max(), -3};
    row.fbmp = i % 7 == 0 ? 0 : kFbmps[i % std::size(kFbmps)];
    return row;
}

// What the one-thread writer made of the table's rows: its table file (the header's date of
// writing taken from written, the day it was written) and its memo file.
void oneThreadImages(const WorkTable& table, std::uint32_t nextId, const std::string& written,
                     std::string& tableImage, std::string& memoImage)
{
    std::vector<std::string> texts;
    for (int r = 1; r <= table.recordCount(); ++r) {
        const std::int64_t fbmp = table.record(r).fbmp;
        texts.push_back(fbmp == 0 ? std::string() : std::to_string(fbmp));
    }
    std::vector<std::uint32_t> blocks;
    memoImage = buildImage(texts, blocks);
    tableImage = dbf::header(static_cast<std::uint32_t>(table.recordCount()), nextId);
    for (std::size_t d = 1; d <= 3 && d < written.size(); ++d)
        tableImage[d] = written[d];
    char record[dbf::kRecordLength];
    for (int r = 1; r <= table.recordCount(); ++r) {
        dbf::encodeRecord(table.record(r), blocks[static_cast<std::size_t>(r - 1)], record);
        tableImage.append(record, sizeof record);
    }
    tableImage.push_back(dbf::kEndOfFile);
}

TEST(FillImage, FillsAroundTheChunkSizeHoldTheOneThreadBytes)
{
    constexpr std::size_t kChunk = fillimage::kRecordsPerChunk;
    const std::size_t sizes[] = {1,         kChunk - 1, kChunk, kChunk + 1,    3 * kChunk + 5, 2 * kChunk,
                                 2 * kChunk + 1, 0,      5,      4 * kChunk - 1, kChunk};
    TempFolder folder;
    WorkTable table;
    table.open(folder.asFolder(), "twinfold.dbf");
    std::size_t serial = 0;
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(std::string("a fill of ").append(std::to_string(size)).append(" rows"));
        table.clear();
        for (std::size_t i = 0; i < size; ++i)
            table.append(fillRow(serial++));
        table.commit();
        const std::string written = readBytes(table.tablePath());
        std::string expectedTable, expectedMemo;
        // The blank rows of the opening took the first IDs.
        const auto nextId = static_cast<std::uint32_t>(WorkTable::kBlankRowsAtOpen + serial + 1);
        oneThreadImages(table, nextId, written, expectedTable, expectedMemo);
        ASSERT_EQ(written.size(), expectedTable.size());
        // Where they differ, the first record that does: a whole image would drown the report.
        const auto differs = std::mismatch(written.begin(), written.end(), expectedTable.begin());
        EXPECT_TRUE(differs.first == written.end())
            << "first difference at byte " << (differs.first - written.begin()) << ", record "
            << (static_cast<std::size_t>(differs.first - written.begin()) - dbf::kHeaderLength) / dbf::kRecordLength + 1;
        EXPECT_TRUE(readBytes(table.memoPath()) == expectedMemo) << "the memo file differs";
    }
}

} // namespace
} // namespace twinfold
