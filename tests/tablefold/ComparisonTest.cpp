// The comparison of two tables, as tables of cases: two small dBase III tables written byte by byte,
// the options, and the differing pairs the comparison must find.
#include "TestTables.h"
#include "tablefold/engine/Comparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace twinfold::tablefold {
namespace {

using test::TestField;
using test::TestRecord;

// A pair as "state record1/record2 FIELD,FIELD" (1-based, "-" for none; the changed fields by name).
std::vector<std::string> differences(Comparison& comparison)
{
    std::vector<std::string> lines;
    for (std::uint64_t i = 0; i < comparison.differenceCount(); ++i) {
        const RecordPair pair = comparison.difference(i);
        const auto number = [](std::uint32_t r) { return r == kNoRecord ? std::string("-") : std::to_string(r + 1); };
        std::string line = std::string(pairStateName(pair.state)) + " " + number(pair.record1) + "/" + number(pair.record2);
        std::string fields;
        for (const int position : comparison.changedFields(pair)) {
            const FieldPair& field = comparison.structure().common[static_cast<std::size_t>(position)];
            fields += (fields.empty() ? "" : ",") + comparison.info(1).fields[static_cast<std::size_t>(field.field1)].name;
        }
        lines.push_back(fields.empty() ? line : line + " " + fields);
    }
    return lines;
}

std::string summaryLine(const Summary& s)
{
    return std::to_string(s.same) + " " + std::to_string(s.changed) + " " + std::to_string(s.only1) + " "
           + std::to_string(s.only2) + " " + std::to_string(s.deleted1) + " " + std::to_string(s.deleted2);
}

std::unique_ptr<xbase::Table> openTable(const std::string& path)
{
    std::string error;
    auto table = xbase::Table::open(path, {}, error);
    EXPECT_TRUE(table) << path << ": " << error;
    return table;
}

std::unique_ptr<Comparison> compareFiles(const std::string& one, const std::string& two, const CompareOptions& options)
{
    std::string error;
    auto comparison = Comparison::run(openTable(one), openTable(two), options, nullptr, error);
    EXPECT_TRUE(comparison) << error;
    return comparison;
}

struct Case
{
    const char* name;
    std::vector<TestField> fields1;
    std::vector<TestRecord> records1;
    std::vector<TestField> fields2; // empty: the same as table 1's
    std::vector<TestRecord> records2;
    CompareOptions options;
    std::vector<std::string> expected;
    const char* summary; // same changed only1 only2 deleted1 deleted2
};

// Shown by its name where a case fails, not as its bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

CompareOptions withKey(std::vector<std::string> key, CompareOptions options = {})
{
    options.key = std::move(key);
    return options;
}

CompareOptions deleted(DeletedRecords mode, CompareOptions options = {})
{
    options.deleted = mode;
    return options;
}

const std::vector<TestField> kPeople = {{"ID", 'N', 5}, {"NAME", 'C', 12}, {"PRICE", 'N', 8, 2}};

TestRecord person(int id, const std::string& name, const std::string& price = "1.00", bool isDeleted = false)
{
    return {{std::to_string(id), name, price}, isDeleted};
}

CompareOptions option(void (*set)(CompareOptions&))
{
    CompareOptions options;
    set(options);
    return options;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"SameTablesHaveNoDifferences", kPeople, {person(1, "Ann"), person(2, "Bob")}, {},
         {person(1, "Ann"), person(2, "Bob")}, {}, {}, "2 0 0 0 0 0"},
        {"AChangedValueNamesItsField", kPeople, {person(1, "Ann"), person(2, "Bob")}, {},
         {person(1, "Ann"), person(2, "Rob", "2.50")}, {}, {"changed 2/2 NAME,PRICE"}, "1 1 0 0 0 0"},
        {"ByRecordNumberTheLongerTableHasOnlyRecords", kPeople, {person(1, "Ann")}, {},
         {person(1, "Ann"), person(2, "Bob"), person(3, "Cy")}, {}, {"only2 -/2", "only2 -/3"}, "1 0 0 2 0 0"},
        {"ByRecordNumberTheShorterTable2LeavesOnly1", kPeople, {person(1, "Ann"), person(2, "Bob")}, {},
         {person(1, "Ann")}, {}, {"only1 2/-"}, "1 0 1 0 0 0"},
        {"TrailingBlanksOfAWiderFieldDoNotCount", {{"NAME", 'C', 5}}, {{{"ab"}}}, {{"NAME", 'C', 9}}, {{{"ab"}}}, {},
         {}, "1 0 0 0 0 0"},
        {"TrailingBlanksCountWhenAsked", {{"NAME", 'C', 5}}, {{{"ab"}}}, {{"NAME", 'C', 9}}, {{{"ab"}}},
         option([](CompareOptions& o) { o.trailingBlanksCount = true; }), {"changed 1/1 NAME"}, "0 1 0 0 0 0"},
        {"LeadingBlanksAlwaysCount", {{"NAME", 'C', 5}}, {{{"ab"}}}, {}, {{{" ab"}}},
         option([](CompareOptions& o) { o.letterCaseCounts = false; }), {"changed 1/1 NAME"}, "0 1 0 0 0 0"},
        {"LetterCaseCountsByDefault", {{"NAME", 'C', 5}}, {{{"Abc"}}, {{"\xC0\xC1"}}}, {}, {{{"abc"}}, {{"\xE0\xE1"}}},
         {}, {"changed 1/1 NAME", "changed 2/2 NAME"}, "0 2 0 0 0 0"},
        {"LettersWithoutCaseLatinAndCyrillic", {{"NAME", 'C', 5}}, {{{"Abc"}}, {{"\xC0\xC1"}}, {{"\xA8"}}}, {},
         {{{"abc"}}, {{"\xE0\xE1"}}, {{"\xB8"}}}, option([](CompareOptions& o) { o.letterCaseCounts = false; }), {},
         "3 0 0 0 0 0"},
        {"NumbersCompareByValueWhateverTheirWidth", {{"N", 'N', 6}}, {{{"42"}}, {{"7"}}}, {{"N", 'N', 9, 2}},
         {{{"42.00"}}, {{"7.01"}}}, {}, {"changed 2/2 N"}, "1 1 0 0 0 0"},
        {"ToleranceMakesNearNumbersTheSame", {{"N", 'N', 8, 3}}, {{{"1.004"}}, {{"2.000"}}}, {},
         {{{"1.000"}}, {{"2.100"}}}, option([](CompareOptions& o) { o.tolerance = 0.01; }), {"changed 2/2 N"},
         "1 1 0 0 0 0"},
        {"BlankNumberIsNoZero", {{"N", 'N', 5}}, {{{""}}, {{"0"}}}, {}, {{{"0"}}, {{"0"}}}, {}, {"changed 1/1 N"},
         "1 1 0 0 0 0"},
        {"IgnoredFieldsDoNotCount", kPeople, {person(1, "Ann", "1.00")}, {}, {person(1, "Ann", "9.00")},
         option([](CompareOptions& o) { o.ignore = {"price"}; }), {}, "1 0 0 0 0 0"},
        {"AnAddedFieldLeavesTheRecordsTheSame", {{"ID", 'N', 5}}, {{{"1"}}},
         {{"ID", 'N', 5}, {"NOTE", 'C', 10}}, {{{"1", "new"}}}, {}, {}, "1 0 0 0 0 0"},
        {"AMovedFieldStillComparesWithItsNamesake", {{"A", 'C', 3}, {"B", 'C', 3}}, {{{"x", "y"}}, {{"p", "q"}}},
         {{"B", 'C', 3}, {"A", 'C', 3}}, {{{"y", "x"}}, {{"q", "z"}}}, {}, {"changed 2/2 A"}, "1 1 0 0 0 0"},
        {"ARetypedFieldComparesByItsText", {{"CODE", 'C', 4}}, {{{"12"}}, {{"13"}}}, {{"CODE", 'N', 4}},
         {{{"12"}}, {{"14"}}}, {}, {"changed 2/2 CODE"}, "1 1 0 0 0 0"},
        // Deleted records by record number.
        {"DeletedOnOneSideIsAStateOfItsOwn", kPeople, {person(1, "Ann", "1.00", true), person(2, "Bob")}, {},
         {person(1, "Ann"), person(2, "Bob", "1.00", true)}, {}, {"deleted1 1/1", "deleted2 2/2"}, "0 0 0 0 1 1"},
        {"DeletedOnBothSidesComparesTheValues", kPeople, {person(1, "Ann", "1.00", true)}, {},
         {person(1, "Ann", "2.00", true)}, {}, {"changed 1/1 PRICE"}, "0 1 0 0 0 0"},
        {"HiddenDeletedRecordsAreLeftOut", kPeople,
         {person(1, "Ann", "1.00", true), person(2, "Bob"), person(3, "Cy", "1.00", true)}, {},
         {person(1, "Ann"), person(2, "Bob", "1.00", true), person(3, "Cy", "1.00", true)},
         deleted(DeletedRecords::Hide), {"only2 -/1", "only1 2/-"}, "0 0 1 1 0 0"},
        {"IgnoredDeletionMarksCompareTheValues", kPeople, {person(1, "Ann", "1.00", true), person(2, "Bob")}, {},
         {person(1, "Ann"), person(2, "Bo", "1.00", true)}, deleted(DeletedRecords::Ignore), {"changed 2/2 NAME"},
         "1 1 0 0 0 0"},
        // By key.
        {"ByKeyAnInsertedRecordShiftsNothing", kPeople, {person(1, "Ann"), person(2, "Bob"), person(3, "Cy")}, {},
         {person(9, "New"), person(1, "Ann"), person(2, "Bob"), person(3, "Cyd")}, withKey({"ID"}),
         {"changed 3/4 NAME", "only2 -/1"}, "2 1 0 1 0 0"},
        {"ByKeyAPackedTableMissesTheDeletedRecord", kPeople,
         {person(1, "Ann"), person(2, "Bob", "1.00", true), person(3, "Cy")}, {}, {person(1, "Ann"), person(3, "Cy")},
         withKey({"id"}), {"only1 2/-"}, "2 0 1 0 0 0"},
        {"ByKeyHidingDeletedRecordsMatchesThePackedTable", kPeople,
         {person(1, "Ann"), person(2, "Bob", "1.00", true), person(3, "Cy")}, {}, {person(1, "Ann"), person(3, "Cy")},
         withKey({"ID"}, deleted(DeletedRecords::Hide)), {}, "2 0 0 0 0 0"},
        {"ByKeyADeletionMarkOnOneSide", kPeople, {person(1, "Ann"), person(2, "Bob")}, {},
         {person(2, "Bob", "1.00", true), person(1, "Ann")}, withKey({"ID"}), {"deleted2 2/1"}, "1 0 0 0 0 1"},
        {"RepeatedKeysPairInRecordOrder", kPeople, {person(1, "a1"), person(1, "a2"), person(2, "b")}, {},
         {person(1, "a1"), person(2, "b"), person(1, "a2x"), person(1, "a3")}, withKey({"ID"}),
         {"changed 2/3 NAME", "only2 -/4"}, "2 1 0 1 0 0"},
        {"KeysOfTwoFields", {{"A", 'C', 2}, {"B", 'N', 3}, {"V", 'C', 3}},
         {{{"x", "1", "p"}}, {{"x", "2", "q"}}, {{"y", "1", "r"}}}, {},
         {{{"y", "1", "r"}}, {{"x", "2", "Q"}}, {{"x", "1", "p"}}}, withKey({"A", "B"}), {"changed 2/2 V"},
         "2 1 0 0 0 0"},
        {"KeyFieldsOfAnotherWidthStillMatch", {{"CODE", 'C', 4}, {"N", 'N', 4}, {"V", 'C', 2}},
         {{{"ab", "10", "1"}}, {{"cd", "20", "2"}}}, {{"CODE", 'C', 9}, {"N", 'N', 7, 2}, {"V", 'C', 2}},
         {{{"cd", "20.00", "2"}}, {{"ab", "10.00", "1"}}}, withKey({"CODE", "N"}), {}, "2 0 0 0 0 0"},
        {"KeyLettersWithoutCase", {{"CODE", 'C', 4}, {"V", 'C', 2}}, {{{"Ab", "1"}}}, {}, {{{"aB", "1"}}},
         withKey({"CODE"}, option([](CompareOptions& o) { o.letterCaseCounts = false; })), {}, "1 0 0 0 0 0"},
        {"KeyLettersWithCaseDoNotMatch", {{"CODE", 'C', 4}, {"V", 'C', 2}}, {{{"Ab", "1"}}}, {}, {{{"aB", "1"}}},
         withKey({"CODE"}), {"only1 1/-", "only2 -/1"}, "0 0 1 1 0 0"},
    };
    return all;
}

class ComparisonCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(ComparisonCases, FindsExactlyTheDifferences)
{
    const Case& c = GetParam();
    test::TempFolder folder;
    const std::string one = test::writeTable(folder, "one.dbf", c.fields1, c.records1);
    const std::string two = test::writeTable(folder, "two.dbf", c.fields2.empty() ? c.fields1 : c.fields2, c.records2);
    const auto comparison = compareFiles(one, two, c.options);
    ASSERT_TRUE(comparison);
    EXPECT_EQ(differences(*comparison), c.expected);
    EXPECT_EQ(summaryLine(comparison->summary()), c.summary);
    // Every pair is reachable by index, the same ones too, and the differing ones among them.
    std::uint64_t differing = 0;
    for (std::uint64_t row = 0; row < comparison->pairCount(); ++row) {
        const RecordPair pair = comparison->pair(row);
        if (pair.state != PairState::Same && pair.state != PairState::Hidden) {
            ASSERT_LT(differing, comparison->differenceCount());
            EXPECT_EQ(comparison->differenceRow(differing), row);
            ++differing;
        }
    }
    EXPECT_EQ(differing, comparison->differenceCount());
}

INSTANTIATE_TEST_SUITE_P(Tablefold, ComparisonCases, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComparisonTest, PresenceAndDeletionMarksGiveTheState)
{
    using S = PairState;
    struct Row
    {
        bool has1, deleted1, has2, deleted2;
        DeletedRecords mode;
        std::optional<PairState> state;
    };
    const Row rows[] = {
        {true, false, true, false, DeletedRecords::Show, std::nullopt},
        {true, true, true, true, DeletedRecords::Show, std::nullopt},
        {true, true, true, false, DeletedRecords::Show, S::Deleted1},
        {true, false, true, true, DeletedRecords::Show, S::Deleted2},
        {true, true, false, false, DeletedRecords::Show, S::Only1},
        {false, false, true, true, DeletedRecords::Show, S::Only2},
        {true, true, true, false, DeletedRecords::Ignore, std::nullopt},
        {true, true, true, false, DeletedRecords::Hide, S::Only2},
        {true, false, true, true, DeletedRecords::Hide, S::Only1},
        {true, true, true, true, DeletedRecords::Hide, S::Hidden},
        {true, true, false, false, DeletedRecords::Hide, S::Hidden},
    };
    for (const Row& row : rows)
        EXPECT_EQ(presenceState(row.has1, row.deleted1, row.has2, row.deleted2, row.mode), row.state)
            << row.has1 << row.deleted1 << row.has2 << row.deleted2 << " mode " << static_cast<int>(row.mode);
}

TEST(ComparisonTest, KeyNamesAndIgnoredNamesMustBeFields)
{
    test::TempFolder folder;
    const std::string one = test::writeTable(folder, "one.dbf", kPeople, {person(1, "Ann")});
    const std::string two = test::writeTable(folder, "two.dbf", {{"ID", 'N', 5}}, {{{"1"}}});
    for (const auto& [options, message] : std::vector<std::pair<CompareOptions, std::string>>{
             {withKey({"NAME"}), "no field NAME in table 2"},
             {option([](CompareOptions& o) { o.ignore = {"NOPE"}; }), "no field NOPE in table 1"},
             {withKey({"ID"}, option([](CompareOptions& o) { o.ignore = {"id"}; })), "the key field ID is also ignored"},
         }) {
        std::string error;
        EXPECT_FALSE(Comparison::run(openTable(one), openTable(two), options, nullptr, error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// A memo field holds the number of its block, which says nothing of its value: as the reader has
// it, M, G, P and W fields and B fields that are not 8-byte numbers are memos, on either side.
TEST(ComparisonTest, AMemoFieldIsRefusedAsKey)
{
    test::TempFolder folder;
    const struct
    {
        TestField field1, field2;
        bool refused;
    } cases[] = {
        {{"NOTE", 'M', 10}, {"NOTE", 'M', 10}, true},
        {{"NOTE", 'G', 10}, {"NOTE", 'G', 10}, true},
        {{"NOTE", 'P', 10}, {"NOTE", 'P', 10}, true},
        {{"NOTE", 'W', 10}, {"NOTE", 'W', 10}, true},
        {{"NOTE", 'B', 10}, {"NOTE", 'B', 10}, true},
        {{"NOTE", 'C', 10}, {"NOTE", 'G', 10}, true},
        {{"NOTE", 'B', 8}, {"NOTE", 'B', 8}, false},
        {{"NOTE", 'C', 10}, {"NOTE", 'C', 10}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.field1.type) + std::to_string(c.field1.length) + " " + c.field2.type);
        // The same block numbers in both tables: matched by them, every record would pair.
        const std::string one = test::writeTable(folder, "one.dbf", {{"ID", 'N', 5}, c.field1}, {{{"1", "1"}}, {{"2", "2"}}});
        const std::string two = test::writeTable(folder, "two.dbf", {{"ID", 'N', 5}, c.field2}, {{{"1", "1"}}, {{"3", "2"}}});
        ComparisonError why;
        const auto comparison = Comparison::run(openTable(one), openTable(two), withKey({"note"}), nullptr, why);
        EXPECT_EQ(!comparison, c.refused);
        if (c.refused) {
            EXPECT_EQ(why.code, ComparisonErrorCode::KeyFieldIsMemo);
            const std::string text = englishText(why);
            EXPECT_NE(text.find("the key field NOTE is a memo field (type "), std::string::npos) << text;
        }
    }
}

// "v" and a number, appended part by part (GCC 12 at -O3 takes "v" + text for an overlapping copy).
std::string label(int number)
{
    std::string text = "v";
    text += std::to_string(number);
    return text;
}

// Many records in shuffled order, matched by key in memory and through sorted runs in temporary files:
// the same pairs either way.
TEST(ComparisonTest, SortedRunsOnDiskGiveTheSamePairsAsMemory)
{
    test::TempFolder folder;
    std::mt19937 random(7);
    std::vector<int> ids(6000);
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = static_cast<int>(i) * 3;
    const std::vector<TestField> fields = {{"ID", 'N', 7}, {"V", 'C', 6}};
    std::vector<TestRecord> records1, records2;
    std::shuffle(ids.begin(), ids.end(), random);
    for (const int id : ids)
        records1.push_back({{std::to_string(id), label(id % 97)}});
    std::shuffle(ids.begin(), ids.end(), random);
    for (const int id : ids)
        if (id % 11 != 0) // some are gone, some changed, some new
            records2.push_back({{std::to_string(id), label(id % 13 == 0 ? 1 : id % 97)}});
    for (int id = 1; id < 600; id += 3)
        records2.push_back({{std::to_string(id), "new"}});
    const std::string one = test::writeTable(folder, "one.dbf", fields, records1);
    const std::string two = test::writeTable(folder, "two.dbf", fields, records2);

    CompareOptions inMemory = withKey({"ID"});
    CompareOptions onDisk = inMemory;
    onDisk.sortMemoryBytes = 1; // the smallest buffer there is: a run every 1024 entries
    const auto memory = compareFiles(one, two, inMemory);
    const auto disk = compareFiles(one, two, onDisk);
    ASSERT_TRUE(memory && disk);
    EXPECT_EQ(differences(*disk), differences(*memory));
    EXPECT_EQ(summaryLine(disk->summary()), summaryLine(memory->summary()));
    const Summary& s = memory->summary();
    EXPECT_EQ(s.only1, 546u);   // ids divisible by 11 (0 among them)
    EXPECT_EQ(s.only2, 200u);   // 1, 4, ... 598
    EXPECT_GT(s.changed, 300u); // ids divisible by 13 whose value was not 1 already
    for (std::uint64_t row = 1; row < memory->pairCount(); ++row) {
        // In key order: the record of table 1, else table 2, holds the key.
        const auto idOf = [&](const RecordPair& p) {
            return p.record1 != kNoRecord ? memory->value(1, p.record1, 0).number : memory->value(2, p.record2, 0).number;
        };
        ASSERT_LT(idOf(memory->pair(row - 1)), idOf(memory->pair(row)));
    }
}

} // namespace
} // namespace twinfold::tablefold
