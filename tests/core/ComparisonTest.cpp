#include "core/Comparison.h"

#include "core/Text.h"
#include "platform/Codepage.h"
#include "tests/core/CompareFixture.h"
#include "tests/core/TableTestSupport.h"

#include <array>
#include <chrono>
#include <map>
#include <vector>

namespace twinfold::testing {
namespace {

constexpr std::int64_t kNoon = 1710072000; // 2024-03-10 12:00:00 UTC

class SaveDbfTest : public CompareFixture
{
protected:
    void fill(const std::vector<std::string>& entries, int nPubLang = 2)
    {
        SAVEDBF(entries, folder1(), folder2(), m_table, m_pictures, nPubLang);
    }
};

// What a side holds in the test's terms: absent, or a file with its time and size.
struct SideFile
{
    bool present = false;
    std::int64_t modified = 0;
    std::string content = "x";
    std::string name = "main.prg";
    long nanoseconds = 0;
};

struct DecisionCase
{
    const char* label;
    SideFile one, two;
    const char* status1;
    const char* status2;
    bool lcopy;
};

TEST_F(SaveDbfTest, DecisionTableOnRealFiles)
{
    const std::int64_t dayLaterEarlierInDay = utcSeconds(2024, 3, 11, 9, 0, 0);
    const std::vector<DecisionCase> cases = {
        {"equal", {true, kNoon}, {true, kNoon}, "", "", false},
        {"equal time, different sizes",
         {true, kNoon, "short"},
         {true, kNoon, "a much longer text"},
         "",
         "",
         false},
        // A copy made by another tool keeps the fraction of a second that the program's own copy drops.
        {"same second, side 1 later within it",
         {true, kNoon, "x", "main.prg", 900000000},
         {true, kNoon},
         "",
         "",
         false},
        {"side 2 newer by one second", {true, kNoon}, {true, kNoon + 1}, "", "new", true},
        {"side 1 newer by one second", {true, kNoon + 1}, {true, kNoon}, "new", "", true},
        {"date decides before time", {true, kNoon}, {true, dayLaterEarlierInDay}, "", "new", true},
        {"only on side 1", {true, kNoon}, {false}, "new", "", true},
        {"only on side 2", {false}, {true, kNoon}, "", "new", true},
        {"missing on both", {false}, {false}, "? .hbp", "? .hbp", true},
        {"hidden counts as missing",
         {true, kNoon, "x", ".main.prg"},
         {true, kNoon + 9, "x", ".main.prg"},
         "? .hbp",
         "? .hbp",
         true},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(folder1());
        std::filesystem::remove_all(folder2());
        std::filesystem::create_directories(folder1());
        std::filesystem::create_directories(folder2());
        if (c.one.present)
            writeFile("one/" + c.one.name, c.one.content, c.one.modified, 0644, c.one.nanoseconds);
        if (c.two.present)
            writeFile("two/" + c.two.name, c.two.content, c.two.modified, 0644, c.two.nanoseconds);
        fill({c.one.name});
        ASSERT_EQ(m_table.count(), 1);
        const WorkRow& row = m_table.row(1);
        EXPECT_EQ(row.side1.status(), c.status1);
        EXPECT_EQ(row.side2.status(), c.status2);
        EXPECT_EQ(row.lcopy, c.lcopy);
        EXPECT_EQ(row.side1.found, c.one.present && c.one.name[0] != '.');
        if (row.side1.found) {
            EXPECT_EQ(row.side1.modifiedSeconds, c.one.modified);
            EXPECT_EQ(row.side1.size, c.one.content.size());
        }
    }
}

TEST(DecidePair, WholeSecondsOnly)
{
    EXPECT_EQ(decidePair(true, 100, true, 100), PairState::Equal);
    EXPECT_EQ(decidePair(true, 100, true, 101), PairState::NewerOnTwo);
    EXPECT_EQ(decidePair(true, 101, true, 100), PairState::NewerOnOne);
    EXPECT_EQ(decidePair(true, 0, false, 0), PairState::OnlyOnOne);
    EXPECT_EQ(decidePair(false, 0, true, 0), PairState::OnlyOnTwo);
    EXPECT_EQ(decidePair(false, 0, false, 0), PairState::MissingBoth);
}

TEST_F(SaveDbfTest, EntryOnlyInFolderOneFillsEverySideField)
{
    writeFile("one/src/main.prg", "12345", utcSeconds(2016, 4, 1, 14, 5, 9));
    std::filesystem::create_directories(path("two/src"));
    fill({"src\\main.prg"}, 1);

    const WorkRow& row = m_table.row(1);
    EXPECT_EQ(row.nn, 1);
    EXPECT_EQ(row.side1.dir(), " 1:");
    EXPECT_EQ(row.side2.dir(), " 2:");
    EXPECT_EQ(row.side1.path(), path("one/src/"));
    EXPECT_EQ(row.side1.file, "main.prg");
    EXPECT_EQ(row.side1.size, 5u);
    EXPECT_EQ(row.side1.date, (TableDate{2016, 4, 1}));
    EXPECT_EQ(row.side1.time(), "14:05:09  ");
    EXPECT_EQ(row.side1.status(), "новый");
    EXPECT_TRUE(row.lcopy);
    EXPECT_EQ(row.side2.path(), path("two/src/"));
    EXPECT_EQ(row.side2.file, "");
    EXPECT_EQ(row.side2.size, 0u);
    EXPECT_TRUE(row.side2.date.isEmpty());
    EXPECT_EQ(trimmed(row.side2.time()), "");
    EXPECT_EQ(row.side2.status(), "");
    EXPECT_EQ(row.entryName(), "main.prg");
}

TEST_F(SaveDbfTest, FolderWithAndWithoutTrailingSlashGetsExactlyOne)
{
    writeFile("one/a.prg", "a", kNoon);
    writeFile("two/a.prg", "a", kNoon);
    SAVEDBF({"a.prg"}, folder1(), folder2() + "/", m_table, m_pictures, 2);
    EXPECT_EQ(m_table.row(1).side1.path(), path("one/"));
    EXPECT_EQ(m_table.row(1).side2.path(), path("two/"));
    SAVEDBF({"a.prg"}, folder1() + "\\", folder2() + "//", m_table, m_pictures, 2);
    EXPECT_EQ(m_table.row(1).side1.path(), path("one/"));
    EXPECT_TRUE(m_table.row(1).side2.found);
}

struct LookupCase
{
    const char* label;
    std::vector<std::string> filesInTwo;
    std::string entry;
    std::string expectedFile2; // "" when missing
    std::string expectedPath2; // below folder 2
};

TEST_F(SaveDbfTest, LookUpRules)
{
    const std::vector<LookupCase> cases = {
        {"exact name wins over case variants",
         {"Main.prg", "main.prg", "MAIN.PRG"},
         "main.prg",
         "main.prg",
         "/"},
        {"case-blind fallback", {"MAIN.PRG"}, "main.prg", "MAIN.PRG", "/"},
        {"first in byte order", {"x.prg", "X.prg", "X.PRG"}, "x.Prg", "X.PRG", "/"},
        {"Cyrillic name, case-blind", {"ОТЧЕТ.prg"}, "отчет.prg", "ОТЧЕТ.prg", "/"},
        {"folder found case-blind", {"Src/main.prg"}, "SRC\\main.prg", "main.prg", "/Src/"},
        {"missing file keeps the folder as found", {"Src/other.prg"}, "SRC/main.prg", "", "/Src/"},
        {"wildcard: first visible plain file",
         {"sub/.a.prg", "sub/b.prg", "sub/c.prg", "sub/a.prg/x"},
         "sub/*.prg",
         "b.prg",
         "/sub/"},
        {"question mark", {"ab.ch", "a.ch"}, "?.ch", "a.ch", "/"},
        {"brackets are plain characters", {"a.prg"}, "[a].prg", "", "/"},
        {"a folder is not a file", {"main.prg/inner"}, "main.prg", "", "/"},
        // A binary project line: the system would see the path cut at the NUL and find a.prg.
        {"NUL inside the entry names no file", {"a.prg"}, std::string("a.prg\0x.prg", 11), "", "/"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(folder2());
        std::filesystem::create_directories(folder2());
        for (const std::string& f : c.filesInTwo)
            writeFile("two/" + f, "x", kNoon);
        fill({c.entry});
        const RowSide& side = m_table.row(1).side2;
        EXPECT_EQ(side.found, !c.expectedFile2.empty());
        if (side.found) {
            EXPECT_EQ(side.file, c.expectedFile2);
        }
        EXPECT_EQ(side.path(), path("two" + c.expectedPath2));
    }
}

TEST_F(SaveDbfTest, EntryWithOptionsIsOneNameMissingOnBothSides)
{
    writeFile("one/main.prg", "x", kNoon);
    writeFile("two/main.prg", "x", kNoon);
    fill({"main.prg -w3"});
    const WorkRow& row = m_table.row(1);
    EXPECT_EQ(row.side1.file, "  ??? - main.prg -w3");
    EXPECT_EQ(row.side2.file, "  ??? - main.prg -w3");
    EXPECT_EQ(row.side1.status(), "? .hbp");
    EXPECT_EQ(row.side2.status(), "? .hbp");
    EXPECT_TRUE(row.lcopy);
}

TEST_F(SaveDbfTest, MissingFolderGivesMissingFilesAndListedTwiceGivesTwoRows)
{
    writeFile("one/a.prg", "x", kNoon);
    std::filesystem::remove_all(folder2());
    fill({"a.prg", "a.prg"});
    ASSERT_EQ(m_table.count(), 2);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(m_table.row(k).nn, k);
        EXPECT_EQ(m_table.row(k).side1.status(), "new");
        EXPECT_FALSE(m_table.row(k).side2.found);
        EXPECT_EQ(m_table.row(k).side2.path(), path("two/"));
    }
}

// In the hour a clock is set back two different moments show the same text; the decision still
// goes by the seconds.
TEST_F(SaveDbfTest, RepeatedAutumnHourDecidesBySeconds)
{
    setTimeZone("Europe/Berlin");
    const std::int64_t firstPass = utcSeconds(2023, 10, 29, 0, 30, 0);  // 02:30 CEST
    const std::int64_t secondPass = utcSeconds(2023, 10, 29, 1, 30, 0); // 02:30 CET
    writeFile("one/a.prg", "x", firstPass);
    writeFile("two/a.prg", "x", secondPass);
    fill({"a.prg"});
    const WorkRow& row = m_table.row(1);
    EXPECT_EQ(row.side1.time(), "02:30:00  ");
    EXPECT_EQ(row.side2.time(), "02:30:00  ");
    EXPECT_EQ(row.side1.date, (TableDate{2023, 10, 29}));
    EXPECT_EQ(row.side2.date, row.side1.date);
    EXPECT_EQ(row.side1.status(), "");
    EXPECT_EQ(row.side2.status(), "new");
    EXPECT_EQ(row.side2.modifiedSeconds, secondPass);
}

TEST_F(SaveDbfTest, ExtensionAndOutsideTool)
{
    const std::vector<std::array<std::string, 3>> cases = {
        {"DATA\\ITEMS.DBF", ".DBF", "Tablefold"}, {"items.dbf", ".dbf", "Tablefold"},
        {"main.Prg", ".Prg", "WinMerge"},         {"x.tar.dbf.bak", ".bak", "WinMerge"},
        {"src.v2/Makefile", "", "WinMerge"},      {"data.dbfx", ".dbfx", "WinMerge"},
    };
    std::vector<std::string> entries;
    for (const auto& c : cases)
        entries.push_back(c[0]);
    fill(entries);
    ASSERT_EQ(m_table.count(), static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i][0]);
        EXPECT_EQ(m_table.row(static_cast<int>(i) + 1).fileExt(), cases[i][1]);
        EXPECT_EQ(m_table.row(static_cast<int>(i) + 1).runFunc(), cases[i][2]);
    }
}

// The previous fill's pictures go once the new fill is written, so a fill that cannot be written
// leaves the table with its pictures (see FullDiskTest).
TEST_F(SaveDbfTest, PicturesOfThePreviousFillAreReleasedOnceTheNewFillIsWritten)
{
    fill({"a.prg", "b.prg", "c.dbf"});
    EXPECT_TRUE(m_pictures.m_liveIcons.empty());
    EXPECT_EQ(m_pictures.m_liveBitmaps.size(), 3u);
    std::set<std::int64_t> firstBitmaps;
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(m_pictures.m_liveBitmaps.count(m_table.row(k).fbmp));
        firstBitmaps.insert(m_table.row(k).fbmp);
    }

    fill({"d.prg"});
    EXPECT_EQ(m_pictures.released, 3);
    EXPECT_EQ(m_pictures.recordsAtRelease, (std::set<int>{1}));
    for (std::int64_t old : firstBitmaps)
        EXPECT_FALSE(m_pictures.m_liveBitmaps.count(old));
    EXPECT_EQ(m_pictures.m_liveBitmaps, (std::set<std::int64_t>{m_table.row(1).fbmp}));
    EXPECT_TRUE(m_pictures.m_liveIcons.empty());
}

TEST_F(SaveDbfTest, StatusWordIsTheLanguageAtTheFill)
{
    writeFile("one/a.prg", "x", kNoon);
    fill({"a.prg"}, 1);
    EXPECT_EQ(m_table.row(1).side1.status(), "новый");
    fill({"a.prg"}, 3);
    EXPECT_EQ(m_table.row(1).side1.status(), "new");
}

// The table file after a Compare holds what the rows hold, cut to the field widths and in
// Windows-1251, as a standard reader sees it while the table is open; the rows keep the whole texts.
TEST_F(SaveDbfTest, FillIsOnDiskAsAStandardReaderSeesIt)
{
    const std::string deep = "sub/" + std::string(120, 'd') + "/";
    const std::string longName = std::string(60, 'n') + ".prg";
    writeFile("one/" + deep + longName, "12345", utcSeconds(2016, 4, 1, 14, 5, 9));
    writeFile("two/Отчёт.prg", "ab", utcSeconds(2015, 12, 31, 23, 59, 59));
    fill({deep + longName, "Отчёт.prg", "gone.dbf"}, 1);

    const auto records = test::dbfreadRecords(m_table.tablePath());
    ASSERT_EQ(records.size(), 3u);
    const std::string path1 = (path("one/" + deep)).substr(0, 90);
    const std::string path2 = (path("two/" + deep)).substr(0, 90);
    EXPECT_EQ(records[0], "1|True| 1:|" + path1 + "|" + longName.substr(0, 50) +
                              "|5|2016-04-01|14:05:09|новый| 2:|" + path2 + "||None|None|||.prg|WinMerge|" +
                              std::to_string(m_table.row(1).fbmp) + "|" + std::to_string(m_table.row(1).id));
    EXPECT_EQ(records[1], "2|True| 1:|" + folder1() + "/||None|None||| 2:|" + folder2() +
                              "/|Отчёт.prg|2|2015-12-31|23:59:59|новый|.prg|WinMerge|" +
                              std::to_string(m_table.row(2).fbmp) + "|" + std::to_string(m_table.row(2).id));
    EXPECT_EQ(records[2], "3|True| 1:|" + folder1() + "/|  ??? - gone.dbf|None|None||? .hbp| 2:|" + folder2() +
                              "/|  ??? - gone.dbf|None|None||? .hbp|.dbf|Tablefold|" +
                              std::to_string(m_table.row(3).fbmp) + "|" + std::to_string(m_table.row(3).id));
    EXPECT_EQ(m_table.row(1).side1.path(), path("one/" + deep));
    EXPECT_EQ(m_table.row(1).side1.file, longName);
}

// A row found on at least one side keeps its texts whole, the missing side's folder too (a copy
// makes the file there). A row found on neither side only shows its texts; of a long line it keeps
// the first 260 bytes, whole characters, so 99,999 rows of long project lines stay small.
TEST_F(SaveDbfTest, LongTextsAreWholeWhereAFileIsFoundAndShortenedWhereNone)
{
    const std::string deep = std::string(200, 'a') + "/" + std::string(200, 'b') + "/";
    const std::string name = std::string(240, 'n') + ".prg";
    writeFile("one/" + deep + name, "1", kNoon);
    const std::string nowhere = "sub/" + std::string(1000, 'x') + "/" + std::string(257, 'y') + "ёё.prg";
    fill({deep + name, nowhere});
    ASSERT_EQ(m_table.count(), 2);

    const WorkRow& found = m_table.row(1);
    EXPECT_EQ(found.side1.path(), path("one/" + deep));
    EXPECT_EQ(found.side1.file, name);
    EXPECT_EQ(found.side2.path(), path("two/" + deep));
    EXPECT_EQ(found.entryName(), name);

    const WorkRow& none = m_table.row(2);
    EXPECT_EQ(none.side1.status(), "? .hbp");
    for (const std::string* text :
         {&none.side1.path(), &none.side2.path(), &none.side1.file, &none.side2.file, &none.entryName()}) {
        EXPECT_LE(text->size(), 260u);
        EXPECT_GE(text->size(), 259u);
        // Whole characters only: the text reads as UTF-8 to its end.
        for (std::size_t at = 0; at < text->size();)
            ASSERT_TRUE(platform::nextCodePoint(*text, at)) << *text;
    }
    EXPECT_EQ(none.side1.path(), path("one/" + nowhere).substr(0, 260));
    EXPECT_EQ(none.side1.file.substr(0, 10), "  ??? - yy");
    // The second "ё" would be cut in two at byte 260: the name ends before it.
    EXPECT_EQ(none.entryName(), std::string(257, 'y') + "ё");
    EXPECT_EQ(none.fileExt(), ".prg");
    EXPECT_EQ(none.runFunc(), "WinMerge");
}

// The fields of a record as its bytes, placed by the field descriptors of the file's own header.
std::map<std::string, std::string> recordFields(const std::string& tableFile, int recordNumber)
{
    const std::string bytes = test::readBytes(tableFile);
    auto le = [&](std::size_t at, int length) {
        std::size_t value = 0;
        for (int i = length - 1; i >= 0; --i)
            value = value * 256 + static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    const std::size_t headerLength = le(8, 2), recordLength = le(10, 2);
    const std::size_t record = headerLength + static_cast<std::size_t>(recordNumber - 1) * recordLength;
    std::map<std::string, std::string> fields;
    for (std::size_t d = 32; bytes[d] != '\r'; d += 32)
        fields[bytes.substr(d, bytes.find('\0', d) - d)] =
            bytes.substr(record + le(d + 12, 4), static_cast<unsigned char>(bytes[d + 16]));
    return fields;
}

// A field never given a value since its row was appended holds blanks: the blank rows' number, mark
// and sizes, the size of a side without a file. Values given, a 0 among them, are written.
TEST_F(SaveDbfTest, FieldsNeverGivenAValueHoldBlanks)
{
    const std::string table = m_table.tablePath();
    struct Case
    {
        int record;
        std::string field, bytes;
    };
    auto check = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const auto fields = recordFields(table, c.record);
            ASSERT_TRUE(fields.count(c.field)) << c.field;
            EXPECT_EQ(fields.at(c.field), c.bytes) << "record " << c.record << " " << c.field;
        }
    };
    const std::string blank10(10, ' ');
    // The twenty blank rows of the opening; the mark of row 2 is set and cleared again.
    m_table.setCopyMark(2, true);
    m_table.setCopyMark(2, false);
    m_table.setCopyMark(3, true);
    check({
        {1, "NN", "     "},
        {1, "LCOPY", " "},
        {1, "SIZE1", blank10},
        {1, "SIZE2", blank10},
        {1, "DATE1", "        "},
        {1, "FBMP", blank10},
        {2, "LCOPY", "F"},
        {2, "NN", "     "},
        {3, "LCOPY", "T"},
        {20, "SIZE2", blank10},
    });
    // A standard reader takes them as no value.
    EXPECT_EQ(test::dbfreadRecords(table)[0], test::blankRecordLine(m_table.record(1).id));

    writeFile("one/empty.prg", "", kNoon);
    writeFile("two/empty.prg", "", kNoon);
    writeFile("one/only1.prg", "12345", kNoon);
    fill({"empty.prg", "none.prg", "only1.prg"});
    check({
        {1, "NN", "    1"},
        {1, "LCOPY", "F"},
        {1, "SIZE1", "         0"},
        {1, "SIZE2", "         0"},
        {2, "SIZE1", blank10},
        {2, "SIZE2", blank10},
        {2, "LCOPY", "T"},
        {3, "SIZE1", "         5"},
        {3, "SIZE2", blank10},
        {3, "DATE2", "        "},
        {3, "TIME2", blank10},
    });

    // A table left behind reads back and is written again with the same blanks and zeros.
    m_table.close();
    m_table.open(workFolder(), "twinfold.dbf");
    check({
        {1, "SIZE2", "         0"},
        {3, "SIZE2", blank10},
        {4, "NN", "     "},
        {4, "LCOPY", " "},
        {4, "SIZE1", blank10},
    });
}

// Folder 2 disappears while the fill runs (the picture service is asked once per row, before the
// row's look-up): the rows after it show the file missing on side 2, and the fill ends normally.
// Every field a row holds but its number, record ID and picture, one side after the other.
std::string describe(const WorkRow& row)
{
    std::string text =
        (row.lcopy ? "copy|" : "keep|") + row.fileExt() + "|" + row.runFunc() + "|" + row.entryName();
    for (int s = 1; s <= 2; ++s) {
        const RowSide& side = row.side(s);
        text += "|" + side.dir() + "|" + side.path() + "|" + side.file + "|" + std::to_string(side.size) +
                "|" + std::to_string(side.date.year) + "-" + std::to_string(side.date.month) + "-" +
                std::to_string(side.date.day) + "|" + side.time() + "|" + side.status() + "|" +
                (side.found ? "found " : "missing ") + std::to_string(side.modifiedSeconds);
    }
    return text;
}

// A project large enough to be looked up on several threads, with every kind of look-up spread over
// it: exact names, other letter case in the name and in the folders, files on one side only or on
// none, wildcards, hidden files, folders named as files, Cyrillic names, an entry listed twice.
// Each row must come out, in its place, exactly as the same entry looked up alone.
TEST_F(SaveDbfTest, ConcurrentLookUpsGiveTheRowsOfASerialRun)
{
    std::vector<std::string> entries;
    for (int i = 0; i < 700; ++i) {
        const std::string sub = "sub" + std::to_string(i % 9) + "/";
        const std::string name = (i % 3 ? "file" : "файл") + std::to_string(i) + ".prg";
        const std::int64_t t = kNoon + i;
        switch (i % 8) {
        case 0: // the same on both sides
            writeFile("one/" + sub + name, "a", t);
            writeFile("two/" + sub + name, "a", t);
            entries.push_back(sub + name);
            break;
        case 1: // other letter case on side 2, newer there
            writeFile("one/" + sub + name, "a", t);
            writeFile("two/" + sub + platform::upperText(name), "bb", t + 60);
            entries.push_back(sub + name);
            break;
        case 2: // only on side 1; the folder of side 2 in other letter case
            writeFile("one/" + sub + name, "a", t);
            std::filesystem::create_directories(m_root + "/two/" + platform::upperText(sub));
            entries.push_back(platform::upperText(sub) + name);
            break;
        case 3: // on neither side
            entries.push_back(sub + name);
            break;
        case 4: // a wildcard that finds the first plain file in byte order
            writeFile("one/" + sub + "w" + std::to_string(i) + "b.prg", "b", t);
            writeFile("one/" + sub + "w" + std::to_string(i) + "a.prg", "a", t);
            writeFile("two/" + sub + "W" + std::to_string(i) + "c.PRG", "c", t - 60);
            entries.push_back(sub + "w" + std::to_string(i) + "*.prg");
            break;
        case 5: // hidden on side 2, a folder on side 1
            writeFile("two/" + sub + "." + name, "h", t);
            std::filesystem::create_directories(m_root + "/one/" + sub + "." + name);
            entries.push_back(sub + "." + name);
            break;
        case 6: // "\\" as the separator, folder missing on side 2
            writeFile("one/deep" + std::to_string(i % 4) + "/" + name, "a", t);
            entries.push_back("Deep" + std::to_string(i % 4) + "\\" + name);
            break;
        default: // listed twice
            writeFile("two/" + sub + name, "a", t);
            entries.push_back(sub + name);
            entries.push_back(platform::upperText(sub + name));
            break;
        }
    }
    fill(entries);
    ASSERT_EQ(m_table.count(), static_cast<int>(entries.size()));

    test::TempFolder elsewhere;
    WorkTable alone;
    alone.open(elsewhere.asFolder(), "alone.dbf");
    CountingPictures pictures;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i]);
        SAVEDBF({entries[i]}, folder1(), folder2(), alone, pictures, 2);
        ASSERT_EQ(alone.count(), 1);
        const WorkRow& row = m_table.row(static_cast<int>(i) + 1);
        EXPECT_EQ(row.nn, static_cast<int>(i) + 1);
        EXPECT_EQ(describe(row), describe(alone.row(1)));
    }
    alone.close();
    EXPECT_EQ(test::dbfreadRecords(m_table.tablePath()).size(), entries.size());
}

// A Compare that does not run long reports no progress; one that does is told when it is done.
TEST_F(SaveDbfTest, ShortFillReportsNoProgress)
{
    class Recording : public CompareProgress
    {
    public:
        void examining(std::size_t, std::size_t) override { ++calls; }
        void examiningDone() override { ++calls; }
        int calls = 0;
    } progress;
    writeFile("one/a.prg", "1", kNoon);
    SAVEDBF({"a.prg", "b.prg"}, folder1(), folder2(), m_table, m_pictures, 2, &progress);
    EXPECT_EQ(m_table.count(), 2);
    EXPECT_EQ(progress.calls, 0);
}

// The rows are built while the look-ups still run, and the table keeps the previous fill, pictures
// and all, until the new one is written: a fill whose rows take long reports its progress, and
// whenever it does the windows can still paint the previous rows. A Compare that built its rows
// only after the last look-up reported nothing here, its look-ups being quick.
TEST_F(SaveDbfTest, RowsBuiltDuringTheLookUpsLeaveThePreviousFillInPlace)
{
    // Rows made slowly: each picture takes 0.3 ms, so 2,100 rows take over half a second.
    class SlowPictures : public CountingPictures
    {
    public:
        std::int64_t ICON_EXEREAD(const std::string& name) override
        {
            // Waited out on the clock: a sleep this short may return at once (Windows).
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
            while (std::chrono::steady_clock::now() < until) {
            }
            return CountingPictures::ICON_EXEREAD(name);
        }
    } pictures;
    writeFile("one/a.prg", "1", kNoon);
    SAVEDBF({"a.prg", "b.prg", "c.prg"}, folder1(), folder2(), m_table, pictures, 2);
    const std::set<std::int64_t> previousBitmaps = pictures.m_liveBitmaps;
    ASSERT_EQ(previousBitmaps.size(), 3u);
    class Watching : public CompareProgress
    {
    public:
        Watching(const WorkTable& table, const CountingPictures& pictures, std::set<std::int64_t> previous)
            : m_table(table), m_pictures(pictures), m_previous(std::move(previous))
        {
        }
        void examining(std::size_t, std::size_t) override
        {
            ++calls;
            bool kept = true;
            for (const std::int64_t bitmap : m_previous)
                kept = kept && m_pictures.m_liveBitmaps.count(bitmap) == 1;
            previousRowsShown = previousRowsShown && kept && m_table.count() == 3 && m_table.row(1).side1.found &&
                                trimmed(m_table.row(3).side1.file) == "??? - c.prg";
        }
        int calls = 0;
        bool previousRowsShown = true;

    private:
        const WorkTable& m_table;
        const CountingPictures& m_pictures;
        std::set<std::int64_t> m_previous;
    } progress(m_table, pictures, previousBitmaps);
    std::vector<std::string> entries;
    for (int i = 0; i < 2100; ++i)
        entries.push_back(std::string("f").append(std::to_string(i)).append(".prg"));
    SAVEDBF(entries, folder1(), folder2(), m_table, pictures, 2, &progress);
    EXPECT_GT(progress.calls, 0);
    EXPECT_TRUE(progress.previousRowsShown);
    EXPECT_EQ(m_table.count(), 2100);
}

// The rows of a fill hold one text per folder and side, not a copy each: at 99,999 rows the copies
// were most of the table's memory. Reopened as a leftover, the rows share their folders again.
TEST_F(SaveDbfTest, RowsUnderOneFolderShareItsText)
{
    for (const char* name : {"src/a.prg", "src/b.prg", "lib/c.prg", "src/d.prg"})
        writeFile(std::string("one/") + name, "x", kNoon);
    std::filesystem::create_directories(path("two/src"));
    fill({"src/a.prg", "src/b.prg", "lib/c.prg", "src/d.prg", "gone/e.prg"});
    auto pathText = [&](int k, int side) { return &m_table.row(k).side(side).path(); };
    for (int side = 1; side <= 2; ++side) {
        SCOPED_TRACE(side);
        EXPECT_EQ(pathText(1, side), pathText(2, side));
        EXPECT_EQ(pathText(1, side), pathText(4, side));
        EXPECT_NE(pathText(1, side), pathText(3, side));
    }
    EXPECT_NE(pathText(1, 1), pathText(1, 2));
    EXPECT_EQ(m_table.row(3).side1.path(), path("one/lib/"));
    EXPECT_EQ(m_table.row(3).side2.path(), path("two/lib/"));
    EXPECT_EQ(m_table.row(4).side2.path(), path("two/src/"));
    EXPECT_EQ(m_table.row(5).side1.path(), path("one/gone/"));

    m_table.close();
    m_table.open(workFolder(), "twinfold.dbf");
    EXPECT_EQ(pathText(1, 1), pathText(2, 1));
    EXPECT_EQ(m_table.row(2).side1.path(), path("one/src/"));
    EXPECT_EQ(m_table.row(3).side1.path(), path("one/lib/"));
}

} // namespace
} // namespace twinfold::testing
