// The window's plain logic: which pairs a filter shows and where the next difference is, the changed
// lines of two memos, the window's own options, and a comparison as the window runs it.
#include "tablefold/window/CancellableTable.h"
#include "tablefold/window/ComparisonMessages.h"
#include "tablefold/window/LineDifferences.h"
#include "tablefold/window/PairView.h"
#include "tablefold/window/WindowComparison.h"
#include "tablefold/window/WindowLanguage.h"
#include "tablefold/window/WindowStart.h"
#include "tests/tablefold/window/WindowTables.h"

#include <QLocale>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace twinfold::tablefold {
namespace {

using test::TempFolder;

std::shared_ptr<const std::atomic<bool>> notCancelled()
{
    return std::make_shared<std::atomic<bool>>(false);
}

WindowOutcome compareByKey(const test::window::TablePair& pair, std::vector<std::string> key = {"ID"})
{
    WindowRequest request;
    request.paths = {pair.one, pair.two};
    request.options.key = std::move(key);
    return runWindowComparison(request, nullptr, notCancelled());
}

std::vector<std::uint32_t> idsOf(const Comparison& comparison, const PairView& view)
{
    // Record numbers of table 1 (or of table 2 for a pair without one), 1-based.
    std::vector<std::uint32_t> records;
    for (std::uint64_t row = 0; row < view.size(); ++row) {
        const RecordPair pair = comparison.pair(view.pairRow(row));
        records.push_back(pair.record1 != kNoRecord ? pair.record1 + 1 : 100 + pair.record2 + 1);
    }
    return records;
}

TEST(PairViewTest, EachFilterShowsThePairsOfItsStatesInPairOrder)
{
    TempFolder folder;
    const WindowOutcome outcome = compareByKey(test::window::peoplePair(folder));
    ASSERT_TRUE(outcome.comparison) << (outcome.error ? englishText(*outcome.error) : "");
    const Comparison& comparison = *outcome.comparison;
    // Pairs by ID: 1 same, 2 changed, 3 only in 1 (record 3), 4 deleted in 2, 5 only in 2 (its record
    // 3, shown as 103), 6 same (record 5).
    const struct
    {
        PairFilter filter;
        std::vector<std::uint32_t> records;
    } cases[] = {
        {PairFilter::All, {1, 2, 3, 4, 103, 5}},
        {PairFilter::Differences, {2, 3, 4, 103}},
        {PairFilter::Changed, {2}},
        {PairFilter::Only1, {3}},
        {PairFilter::Only2, {103}},
        {PairFilter::Deleted, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.filter));
        EXPECT_EQ(idsOf(comparison, PairView(comparison, c.filter)), c.records);
    }
}

TEST(PairViewTest, NextAndPreviousDifferenceSkipTheSamePairsAndStopAtTheEnds)
{
    TempFolder folder;
    const WindowOutcome outcome = compareByKey(test::window::peoplePair(folder));
    ASSERT_TRUE(outcome.comparison);
    const PairView all(*outcome.comparison, PairFilter::All);
    using Row = std::optional<std::uint64_t>;
    const struct
    {
        Row from;
        Row next, previous;
    } cases[] = {
        {std::nullopt, 1, 4}, // no cursor: the first difference, or from the end the last
        {0, 1, std::nullopt},
        {1, 2, std::nullopt},
        {4, std::nullopt, 3},
        {5, std::nullopt, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from ? static_cast<int>(*c.from) : -1);
        EXPECT_EQ(all.nextDifference(c.from), c.next);
        EXPECT_EQ(all.previousDifference(c.from), c.previous);
    }
    const PairView differences(*outcome.comparison, PairFilter::Differences);
    EXPECT_EQ(differences.nextDifference(Row(0)), Row(1));
    EXPECT_EQ(differences.nextDifference(Row(3)), std::nullopt);
    EXPECT_EQ(differences.previousDifference(Row(0)), std::nullopt);
    // A pair the filter leaves out is found by the next one it keeps.
    EXPECT_EQ(differences.viewRowOf(0), 0u);
    EXPECT_EQ(differences.viewRowOf(5), differences.size());
    EXPECT_EQ(differences.viewRowOf(2), 1u);
}

TEST(LineDifferencesTest, MarksOnlyTheLinesOutsideTheLongestCommonRun)
{
    using Marks = std::vector<bool>;
    const struct
    {
        const char* what;
        std::string one, two;
        Marks marks1, marks2;
    } cases[] = {
        {"same", "a\nb\nc", "a\nb\nc", {false, false, false}, {false, false, false}},
        {"one line changed", "a\nb\nc", "a\nB\nc", {false, true, false}, {false, true, false}},
        {"a line put in marks it alone", "a\nb\nc", "a\nnew\nb\nc", {false, false, false}, {false, true, false, false}},
        {"a line taken out", "a\nb\nc\nd", "a\nc\nd", {false, true, false, false}, {false, false, false}},
        {"a line out here, another in there", "a\nx\nb\ny\nc", "a\nb\nz\nc", {false, true, false, true, false},
         {false, false, true, false}},
        {"CR LF lines as LF", "a\r\nb\r\n", "a\nb\n", {false, false}, {false, false}},
        {"everything differs", "x\ny", "z", {true, true}, {true}},
        {"empty against text", "", "a", {true}, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChangedLines changed = changedLines(splitLines(c.one), splitLines(c.two));
        EXPECT_EQ(changed.one, c.marks1);
        EXPECT_EQ(changed.two, c.marks2);
    }
}

TEST(LineDifferencesTest, LongTextsAreComparedLineByLineAtTheirPlaces)
{
    std::vector<std::string> one, two;
    for (std::size_t i = 0; i < kLongestMatch; ++i) {
        one.push_back("line " + std::to_string(i));
        two.push_back(i == 10 ? "changed" : "line " + std::to_string(i));
    }
    const ChangedLines changed = changedLines(one, two);
    EXPECT_EQ(std::count(changed.one.begin(), changed.one.end(), true), 1);
    EXPECT_TRUE(changed.one[10]);
    EXPECT_TRUE(changed.two[10]);
}

TEST(WindowOptionsTest, WindowAndLanguageAreTakenOutAndTheRestKept)
{
    using Args = std::vector<std::string>;
    const struct
    {
        Args arguments;
        bool window;
        std::optional<int> language;
        Args rest;
        bool error;
        Args toolkit{};
    } cases[] = {
        {{"a.dbf", "b.dbf"}, false, std::nullopt, {"a.dbf", "b.dbf"}, false},
        {{"--window", "a.dbf", "b.dbf"}, true, std::nullopt, {"a.dbf", "b.dbf"}, false},
        {{"--window", "--language", "1", "--key", "ID", "a", "b"}, true, 1, {"--key", "ID", "a", "b"}, false},
        {{"--language=2", "--window", "--", "a", "b"}, true, 2, {"--", "a", "b"}, false},
        // After "--" everything is a table, even a name like an option.
        {{"--", "--window", "b"}, false, std::nullopt, {"--", "--window", "b"}, false},
        {{"--window", "--language", "ru", "a", "b"}, true, std::nullopt, {"a", "b"}, true},
        {{"--window", "--language"}, true, std::nullopt, {}, true},
        // Qt's own options, as Windows's wide command line still holds them, are no tables.
        {{"--window", "-style", "Fusion", "--language", "1", "-reverse", "a", "b"}, true, 1, {"a", "b"}, false,
         {"-style", "Fusion", "-reverse"}},
        {{"--window", "--platform=offscreen", "--key", "ID", "--", "-style", "b"}, true, std::nullopt,
         {"--key", "ID", "--", "-style", "b"}, false, {"--platform=offscreen"}},
        {{"--window", "a", "b", "-style"}, true, std::nullopt, {"a", "b"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const WindowOptions options = takeWindowOptions(c.arguments);
        EXPECT_EQ(options.window, c.window);
        EXPECT_EQ(options.language, c.language);
        EXPECT_EQ(options.rest, c.rest);
        EXPECT_EQ(options.toolkit, c.toolkit);
        EXPECT_EQ(!options.error.empty(), c.error);
    }
}

TEST(WindowOptionsTest, TwinfoldsLanguageNumberElseTheLocaleChoosesRussian)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia), english(QLocale::English, QLocale::UnitedStates);
    EXPECT_TRUE(speaksRussian(1, english));
    EXPECT_FALSE(speaksRussian(2, russian));
    EXPECT_FALSE(speaksRussian(3, russian)); // Ukrainian and the others are English, as in Twinfold
    EXPECT_TRUE(speaksRussian(std::nullopt, russian));
    EXPECT_FALSE(speaksRussian(std::nullopt, english));
}

TEST(WindowComparisonTest, FindsAKeyAndComparesByItWhenAskedTo)
{
    TempFolder folder;
    const test::window::TablePair pair = test::window::peoplePair(folder);
    WindowRequest request;
    request.paths = {pair.one, pair.two};
    const WindowOutcome suggested = runWindowComparison(request, nullptr, notCancelled());
    ASSERT_TRUE(suggested.comparison) << (suggested.error ? englishText(*suggested.error) : "");
    ASSERT_TRUE(suggested.suggestion);
    EXPECT_EQ(suggested.suggestion->fields, std::vector<std::string>{"ID"});
    EXPECT_TRUE(suggested.comparison->byKey());
    EXPECT_EQ(suggested.comparison->summary().changed, 1u);

    request.suggestKey = false;
    const WindowOutcome byRecord = runWindowComparison(request, nullptr, notCancelled());
    ASSERT_TRUE(byRecord.comparison);
    EXPECT_FALSE(byRecord.comparison->byKey());
    EXPECT_FALSE(byRecord.suggestion);
}

TEST(WindowComparisonTest, ATableThatCannotBeReadLeavesTheOtherToShow)
{
    TempFolder folder;
    const test::window::TablePair pair = test::window::peoplePair(folder);
    const std::string text = folder.write("notes.dbf", "this is no table, only some text that is long enough");
    const std::string gone = folder.path("gone.dbf");
    const struct
    {
        const char* what;
        std::string one, two;
        int missingSide;
        std::string errorNames;
    } cases[] = {
        {"not a table as table 2", pair.one, text, 2, text},
        {"vanished table 1", gone, pair.two, 1, gone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRequest request;
        request.paths = {c.one, c.two};
        const WindowOutcome outcome = runWindowComparison(request, nullptr, notCancelled());
        ASSERT_TRUE(outcome.comparison) << (outcome.error ? englishText(*outcome.error) : "");
        EXPECT_EQ(outcome.missingSide, c.missingSide);
        const std::optional<xbase::Notice>& why = outcome.openErrors[static_cast<std::size_t>(c.missingSide - 1)];
        ASSERT_TRUE(why);
        const std::string error = xbase::englishText(*why);
        EXPECT_NE(error.find(c.errorNames), std::string::npos) << error;
        EXPECT_FALSE(outcome.openErrors[static_cast<std::size_t>(2 - c.missingSide)]);
        // The table that was read: each of its five records a pair of its own, no structure change.
        EXPECT_EQ(outcome.comparison->pairCount(), 5u);
        EXPECT_TRUE(outcome.comparison->structure().changes.empty());
        EXPECT_EQ(outcome.comparison->info(c.missingSide).recordCount, 0u);
    }
    WindowRequest neither;
    neither.paths = {gone, text};
    const WindowOutcome outcome = runWindowComparison(neither, nullptr, notCancelled());
    EXPECT_FALSE(outcome.comparison);
    EXPECT_TRUE(outcome.openErrors[0]);
    EXPECT_TRUE(outcome.openErrors[1]);
}

TEST(WindowComparisonTest, ACancelledTableGivesNoMoreRecords)
{
    TempFolder folder;
    const test::window::TablePair pair = test::window::peoplePair(folder);
    std::string error;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    CancellableTable table(xbase::Table::open(pair.one, {}, error), cancelled);
    EXPECT_FALSE(table.record(0).empty());
    cancelled->store(true);
    // What the engine takes for a record it cannot read: the rest of its run costs next to nothing.
    EXPECT_TRUE(table.record(0).empty());
    EXPECT_TRUE(table.record(4).empty());
    EXPECT_EQ(table.info().recordCount, 5u);
}

TEST(WindowComparisonTest, ACancelledRunEndsWithoutAComparison)
{
    TempFolder folder;
    const test::window::TablePair pair = test::window::peoplePair(folder);
    WindowRequest request;
    request.paths = {pair.one, pair.two};
    for (const bool suggest : {true, false}) {
        SCOPED_TRACE(suggest);
        request.suggestKey = suggest;
        const WindowOutcome outcome = runWindowComparison(request, nullptr, std::make_shared<std::atomic<bool>>(true));
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_FALSE(outcome.comparison);
        EXPECT_FALSE(outcome.error);
    }
}

// Every reason a comparison fails for is worded in Russian with its values, the system's reason
// too; in English the window says what the command line says.
TEST(ComparisonMessagesTest, EachErrorIsWordedInTheWindowsLanguage)
{
    using Code = ComparisonErrorCode;
    const struct
    {
        ComparisonError error;
        const char* russian;
    } cases[] = {
        {{Code::TooManyRecords, {"/t/a.dbf"}}, "/t/a.dbf: записей больше, чем сравнение может пронумеровать"},
        {{Code::NoSuchField, {"/t/a.dbf", "NOPE", "2"}}, "/t/a.dbf: в таблице 2 нет поля NOPE"},
        {{Code::KeyFieldIgnored, {"ID"}}, "ключевое поле ID к тому же пропущено в сравнении"},
        {{Code::KeyFieldIsMemo, {"PIC", "G"}},
         "ключевое поле PIC — мемо-поле (тип G): записи сопоставляются по обычным полям, не по мемо"},
        {{Code::SortFileUnwritable, {std::to_string(ENOSPC)}},
         "не удаётся записать временный файл сортировки: на диске нет места"},
        {{Code::SortFileUnreadable, {std::to_string(EIO)}},
         "не удаётся прочитать временный файл сортировки: ошибка ввода-вывода"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(englishText(c.error));
        chooseRussian(true);
        EXPECT_EQ(comparisonErrorText(c.error).toStdString(), c.russian);
        chooseRussian(false);
        EXPECT_EQ(comparisonErrorText(c.error).toStdString(), englishText(c.error));
    }
    chooseRussian(true);
    EXPECT_EQ(reportWriteErrorText("/full/d.csv", ENOSPC).toStdString(), "/full/d.csv: на диске нет места");
    chooseRussian(false);
    EXPECT_EQ(reportWriteErrorText("/full/d.csv", ENOSPC).toStdString(), "/full/d.csv: " + std::string(std::strerror(ENOSPC)));
}

} // namespace
} // namespace twinfold::tablefold

TEST(WindowLanguageTest, ACountTakesTheFormItsNumberAsks)
{
    const struct
    {
        unsigned long long count;
        const char* russian;
        const char* english;
    } cases[] = {
        {0, "0 записей", "0 records"},       {1, "1 запись", "1 record"},       {2, "2 записи", "2 records"},
        {4, "4 записи", "4 records"},        {5, "5 записей", "5 records"},     {11, "11 записей", "11 records"},
        {12, "12 записей", "12 records"},    {14, "14 записей", "14 records"},  {21, "21 запись", "21 records"},
        {22, "22 записи", "22 records"},     {111, "111 записей", "111 records"}, {1001, "1001 запись", "1001 records"},
        {1000012, "1000012 записей", "1000012 records"},
    };
    for (const bool russian : {true, false}) {
        twinfold::tablefold::chooseRussian(russian);
        for (const auto& c : cases)
            EXPECT_EQ(twinfold::tablefold::sayCount(c.count, QString::number(c.count), "запись", "записи", "записей", "record", "records")
                          .toStdString(),
                      russian ? c.russian : c.english)
                << c.count;
    }
    twinfold::tablefold::chooseRussian(false);
}
