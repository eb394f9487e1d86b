// Two of Twinfold's own work tables (a FoxPro table with its FPT memo and CDX index, written by the
// work table itself while it is held open), compared by record number and by key.
#include "core/WorkTable.h"
#include "support/TempFolder.h"
#include "tablefold/engine/Comparison.h"

#include <gtest/gtest.h>

namespace twinfold::tablefold {
namespace {

// "f12.prg", built part by part: GCC 12 at -O3 takes a literal copied into a string that is then
// appended to for an overlapping copy (-Wrestrict).
std::string fileName(int nn)
{
    std::string name(1, 'f');
    name.append(std::to_string(nn)).append(".prg");
    return name;
}

WorkRow row(int nn, std::uint64_t size2, std::int64_t fbmp)
{
    WorkRow r;
    r.nn = nn;
    r.lcopy = nn % 2 == 0;
    r.lcopySet = true;
    for (int number : {1, 2}) {
        RowSide& s = r.side(number);
        s.setDir(number == 1 ? " 1:" : " 2:");
        s.setPath(number == 1 ? "/w/one/" : "/w/two/");
        s.file = fileName(nn);
        s.size = number == 1 ? 100u * static_cast<unsigned>(nn) : size2;
        // Field by field: GCC 12 at -O3 takes a braced date here for a write past the side's folder
        // text (-Wstringop-overflow).
        s.date.year = 2024;
        s.date.month = 5;
        s.date.day = static_cast<std::uint8_t>(nn % 28 + 1);
        s.setTime("10:20:30  ");
        s.setStatus(number == 1 ? "new" : "");
        s.found = true;
    }
    r.setFileExt(".prg");
    r.setRunFunc("WinMerge");
    r.fbmp = fbmp;
    return r;
}

void fill(WorkTable& table, const std::vector<WorkRow>& rows)
{
    table.clear();
    for (const WorkRow& r : rows)
        table.append(r);
    table.commit();
}

std::unique_ptr<Comparison> compare(const std::string& one, const std::string& two, const CompareOptions& options)
{
    std::string error;
    auto table1 = xbase::Table::open(one, {}, error);
    EXPECT_TRUE(table1) << error;
    auto table2 = xbase::Table::open(two, {}, error);
    EXPECT_TRUE(table2) << error;
    auto comparison = Comparison::run(std::move(table1), std::move(table2), options, nullptr, error);
    EXPECT_TRUE(comparison) << error;
    return comparison;
}

std::vector<std::string> changedNames(Comparison& comparison, const RecordPair& pair)
{
    std::vector<std::string> names;
    for (const int position : comparison.changedFields(pair))
        names.push_back(comparison.info(1).fields[static_cast<std::size_t>(comparison.structure().common[static_cast<std::size_t>(position)].field1)].name);
    return names;
}

TEST(WorkTableComparisonTest, TwoWorkTablesDifferInExactlyTheirEditedRows)
{
    test::TempFolder folder1, folder2;
    WorkTable table1, table2;
    table1.open(folder1.asFolder(), "twinfold.dbf");
    table2.open(folder2.asFolder(), "twinfold.dbf");
    std::vector<WorkRow> rows1, rows2;
    for (int nn = 1; nn <= 30; ++nn) {
        rows1.push_back(row(nn, 7u * static_cast<unsigned>(nn), 1000 + nn));
        // Row 12's size differs, row 20's picture handle (a memo) differs, and table 2 has one more row.
        rows2.push_back(row(nn, nn == 12 ? 99999u : 7u * static_cast<unsigned>(nn), nn == 20 ? 5 : 1000 + nn));
    }
    rows2.push_back(row(31, 1, 1031));
    fill(table1, rows1);
    fill(table2, rows2);

    const auto same = compare(table1.tablePath(), table1.tablePath(), {});
    ASSERT_TRUE(same);
    EXPECT_FALSE(same->differs());
    EXPECT_EQ(same->summary().same, 30u);

    const auto byRecord = compare(table1.tablePath(), table2.tablePath(), {});
    ASSERT_TRUE(byRecord);
    EXPECT_TRUE(byRecord->structure().changes.empty());
    ASSERT_EQ(byRecord->differenceCount(), 3u);
    EXPECT_EQ(byRecord->difference(0).state, PairState::Changed);
    EXPECT_EQ(byRecord->difference(0).record1, 11u);
    EXPECT_EQ(changedNames(*byRecord, byRecord->difference(0)), std::vector<std::string>{"SIZE2"});
    EXPECT_EQ(byRecord->difference(1).record1, 19u);
    EXPECT_EQ(changedNames(*byRecord, byRecord->difference(1)), std::vector<std::string>{"FBMP"});
    EXPECT_EQ(byRecord->difference(2).state, PairState::Only2);
    EXPECT_EQ(byRecord->difference(2).record2, 30u);

    CompareOptions byFile;
    byFile.key = {"FILE1"};
    byFile.ignore = {"FBMP", "ID"};
    const auto byKey = compare(table1.tablePath(), table2.tablePath(), byFile);
    ASSERT_TRUE(byKey);
    EXPECT_EQ(byKey->summary().same, 29u);
    EXPECT_EQ(byKey->summary().changed, 1u);
    EXPECT_EQ(byKey->summary().only2, 1u);
}

} // namespace
} // namespace twinfold::tablefold
