#include "core/ProjectReader.h"

#include "support/TempFolder.h"
#include "platform/Codepage.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace twinfold {
namespace {

using test::TempFolder;
using Entries = std::vector<std::string>;

// Holds both ".ch" and ".c", so with this list a line naming a ".ch" file matches twice and yields
// two equal entries.
const Entries kAllTypes = {".prg", ".ch", ".c", ".rc", ".lib", ".bak", ".dbf"};

// One row of the table: the raw bytes of the file and the UTF-8 lines that must come back, in that
// order.
struct LoadCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* name;
    // A std::string rather than a char pointer, because the binaryGarbage row has zero bytes
    // inside it.
    std::string content;
    Entries extensions;
    Entries expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in LoadCase's namespace;
// without it a failure would show the row as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadProject : public ::testing::TestWithParam<LoadCase>
{
};

// Both kinds are read from the same file and must give the same entries.
TEST_P(LoadProject, KeepsTheLinesNamingEnabledTypes)
{
    const LoadCase& c = GetParam();
    TempFolder folder;
    const std::string file = folder.write("proj.hbp", c.content);
    EXPECT_EQ(LOADPROJECT(kBuildProject, file, c.extensions), c.expected);
    EXPECT_EQ(LOADPROJECT(kListFile, file, c.extensions), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadProject,
    ::testing::Values(
        LoadCase{"crLfLines", "a.prg\r\nb.ch\r\nc.txt\r\n", {".prg", ".ch"}, {"a.prg", "b.ch"}},
        LoadCase{"lfLinesWrittenOnLinux", "a.prg\nb.prg\r\nc.prg", {".prg"}, {"a.prg", "b.prg", "c.prg"}},
        LoadCase{"loneCrDoesNotSplit", "a.prg\rb.prg\r\n", {".prg"}, {"a.prg\rb.prg"}},
        LoadCase{"emptyTextIsOneEmptyLine", "", kAllTypes, {}},
        LoadCase{
            "lineMatchingTwoTypesTwice", "inc\\defs.ch\r\n", {".ch", ".c"}, {"inc\\defs.ch", "inc\\defs.ch"}},
        LoadCase{"blanksKept", "  main.prg\r\n", {".prg"}, {"  main.prg"}},
        LoadCase{"commentsSkipped", "#main.prg\r\n/main.prg\r\n #main.prg\r\n", {".prg"}, {" #main.prg"}},
        LoadCase{"libNeedsItsDot", "-lhbct\r\n-lhbct.lib\r\n", {".lib"}, {"-lhbct.lib"}},
        LoadCase{"matchedLoweredKeptAsWritten", "Src\\Main.PRG -w3\r\n", {".prg"}, {"Src\\Main.PRG -w3"}},
        LoadCase{"substringMatch", "x.cpp\r\nt.cnfg\r\n", {".c"}, {"x.cpp", "t.cnfg"}},
        LoadCase{"disabledTypeLeftOut", "a.prg\r\nb.dbf\r\n", {".dbf"}, {"b.dbf"}},
        LoadCase{"cp1251Names", "\xEE\xF2\xF7\xE5\xF2.prg\r\n", {".prg"}, {"отчет.prg"}},
        LoadCase{"cyrillicExtensionLowered", "\xCE\xD2\xD7\xC5\xD2.PRG\r\n", {".prg"}, {"ОТЧЕТ.PRG"}},
        LoadCase{"utf8WithByteOrderMark",
                 "\xEF\xBB\xBF"
                 "a.prg\n",
                 {".prg"},
                 {"a.prg"}},
        // The extension is found among the line's own bytes, letters folded, also between
        // Windows-1251 letters that are two bytes each in UTF-8.
        LoadCase{"cp1251ExtensionBetweenLetters", "\xCE\xD2.PrG\xC5\r\n", {".prg"}, {"ОТ.PrGЕ"}},
        LoadCase{"extensionAtStartAndEnd", ".prg\r\nA.cH", {".ch", ".prg"}, {".prg", "A.cH"}},
        LoadCase{"extensionStartingWithALetter", "x.PRG\r\nxpr\r\n", {"prg"}, {"x.PRG"}},
        LoadCase{"capitalInExtensionNeverMatches", "a.PRG\r\na.prg\r\n", {".PRG"}, {}},
        LoadCase{"emptyExtensionMatchesEveryLine", "a\r\n\r\n#c\r\n", {""}, {"a", "", ""}},
        LoadCase{"extensionBeyondAsciiInCp1251",
                 "\xCF\xD0\xC8\xCC.\xCF\xD0\xC3\r\nx.prg\r\n",
                 {".прг"},
                 {"ПРИМ.ПРГ"}},
        LoadCase{"extensionBeyondAsciiInUtf8", "прим.ПРГ\nx.prg\n", {".прг", ".prg"}, {"прим.ПРГ", "x.prg"}},
        LoadCase{"binaryGarbage",
                 std::string("\0\xFF.prg\0\n\x80\x81", 10),
                 {".prg"},
                 {platform::cp1251ToUtf8(std::string("\0\xFF.prg\0", 7))}}),
    [](const auto& info) { return info.param.name; });

TEST(LoadProjectFile, RealHarbourProjectWithCyrillicNames)
{
    TempFolder folder;
    const std::string file = folder.write("Twinfold.hbp", "# Twinfold project\n"
                                                          "-w3 -es2\n"
                                                          "-otwinfold\n"
                                                          "-lhbct\n"
                                                          "\n"
                                                          "src/main.prg\n"
                                                          "src/Отчёты/печать.prg\n"
                                                          "#src/old.prg\n"
                                                          "include/defs.ch\n"
                                                          "src/util.c\n"
                                                          "res/twinfold.rc\n"
                                                          "../lib/minigui.lib\n");
    Entries entries = LOADPROJECT(kBuildProject, file, kAllTypes).texts();
    sortEntries(entries);
    const Entries expected = {"../lib/minigui.lib",   "include/defs.ch", "include/defs.ch",
                              "res/twinfold.rc",      "src/main.prg",    "src/util.c",
                              "src/Отчёты/печать.prg"};
    EXPECT_EQ(entries, expected);
}

TEST(LoadProjectFile, OtherKindsReadNothing)
{
    TempFolder folder;
    const std::string file = folder.write("p.hbp", "a.prg\r\n");
    // The file has a matching line, so an empty result can only come from the kind.
    EXPECT_TRUE(LOADPROJECT(kUnknownProject, file, {".prg"}).empty());
    EXPECT_TRUE(LOADPROJECT(3, file, {".prg"}).empty());
}

TEST(LoadProjectFile, FileIsFoundByTheNameAsWrittenThenWithoutCase)
{
    TempFolder folder;
    // The two names in Work differ only in case, so this test needs a file system that tells them
    // apart. The last lookup differs from the disk in both the folder's and the file's case.
    folder.write("Work/Proj.HBP", "exact.prg\r\n");
    folder.write("Work/proj.hbp", "lowered.prg\r\n");
    folder.write("Other/Mixed.Hbp", "mixed.prg\r\n");
    EXPECT_EQ(LOADPROJECT(kBuildProject, folder.path("Work/Proj.HBP"), {".prg"}), Entries{"exact.prg"});
    EXPECT_EQ(LOADPROJECT(kBuildProject, folder.path("Work/proj.hbp"), {".prg"}), Entries{"lowered.prg"});
    EXPECT_EQ(LOADPROJECT(kBuildProject, folder.path("other/mixed.hbp"), {".prg"}), Entries{"mixed.prg"});
}

TEST(LoadProjectFile, UnreadableFilesReadAsEmpty)
{
    TempFolder folder;
    EXPECT_TRUE(LOADPROJECT(kBuildProject, folder.path("missing.hbp"), kAllTypes).empty());
    EXPECT_TRUE(LOADPROJECT(kBuildProject, folder.folder("dir.hbp"), kAllTypes).empty());
    // A sparse file past the reading cap costs no disk space and must not be read into memory.
    const std::string huge = folder.write("huge.hbp", "a.prg\r\n");
    std::filesystem::resize_file(huge, 65ull * 1024 * 1024);
    // The file still begins with a matching line, so an empty result shows that a file over the
    // cap is refused whole, not read up to the cap.
    EXPECT_TRUE(LOADPROJECT(kBuildProject, huge, kAllTypes).empty());
}

// Every matching extension of a line counts; at most 99,999 entries are kept, so a file of millions
// of short lines never becomes millions of strings, and the count tells the caller what it holds.
TEST(LoadProjectFile, CountsEveryEntryAndKeepsNoMoreThanTheTableHolds)
{
    TempFolder folder;
    struct Case
    {
        int lines;
        std::size_t total, kept;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{49999, 99998, 99998}, Case{50000, 100000, 99999},
                          Case{300000, 600000, 99999}}) {
        SCOPED_TRACE(c.lines);
        std::string text;
        for (int i = 0; i < c.lines; ++i)
            text += "inc/h" + std::to_string(i) + ".ch\r\n";
        const std::string file = folder.write("proj.hbp", text + "#skip.ch\n");
        std::size_t total = 7;
        const Entries entries = LOADPROJECT(kBuildProject, file, {".ch", ".c"}, &total).texts();
        EXPECT_EQ(total, c.total);
        ASSERT_EQ(entries.size(), c.kept);
        if (c.kept > 0) {
            EXPECT_EQ(entries.front(), "inc/h0.ch");
            EXPECT_EQ(entries[1], "inc/h0.ch");
        }
    }
}

// No path the system opens is longer than 4,096 bytes: a longer line is kept as its first bytes
// (whole characters), which name no file either, rather than whole once per matching extension.
TEST(LoadProjectFile, ALineLongerThanAnyPathIsKeptAsItsFirstBytes)
{
    TempFolder folder;
    const std::string longLine = "src/" + std::string(3001, 'a') + std::string(2000, '\xB9') + ".prg";
    const std::string exact = std::string(4092, 'b') + ".prg";
    const std::string file = folder.write("proj.hbp", longLine + "\r\n" + exact + "\r\n");
    const Entries entries = LOADPROJECT(kBuildProject, file, kAllTypes).texts();
    ASSERT_EQ(entries.size(), 2u);
    // Windows-1251 "№" is three bytes in UTF-8, and 4,096 - 3,005 is no multiple of three: the cut
    // falls before the character it would split.
    const std::string expected = "src/" + std::string(3001, 'a') + platform::cp1251ToUtf8(std::string(363, '\xB9'));
    EXPECT_EQ(entries[0], expected);
    EXPECT_EQ(entries[0].size(), 4094u);
    EXPECT_EQ(entries[1], exact);
}

// A line that names several enabled types is one entry per type, and its text is held once for
// all of them, also once sorted: 14,285 lines of 4,600 bytes naming all seven types are 99,995
// entries, which as copies would take some 1.4 GB.
TEST(LoadProjectFile, ALineOfSeveralTypesIsHeldOnceForAllItsEntries)
{
    TempFolder folder;
    const std::string file = folder.write("proj.hbp", "z.prg.ch.c\r\ninc\\defs.ch\r\na.prg\r\n");
    ProjectEntries entries = LOADPROJECT(kBuildProject, file, kAllTypes);
    ASSERT_EQ(entries, (Entries{"z.prg.ch.c", "z.prg.ch.c", "z.prg.ch.c", "inc\\defs.ch", "inc\\defs.ch", "a.prg"}));
    sortEntries(entries);
    ASSERT_EQ(entries, (Entries{"a.prg", "inc\\defs.ch", "inc\\defs.ch", "z.prg.ch.c", "z.prg.ch.c", "z.prg.ch.c"}));
    EXPECT_FALSE(entries.sameText(0, 1));
    EXPECT_TRUE(entries.sameText(1, 2));
    EXPECT_TRUE(entries.sameText(3, 4));
    EXPECT_TRUE(entries.sameText(3, 5));
    EXPECT_EQ(entries[3].data(), entries[5].data());
}

// A large project is read in slices at line ends on several threads: whatever line, or CR LF, a
// slice's end would cut, the entries are those of reading the file line by line from its start.
// The expected list is worked out here from the generated lines themselves.
struct GeneratedProject
{
    std::string bytes;
    Entries expected;
    std::vector<std::size_t> lineOfEntry; // entries of one line share its text
};

bool holdsFolded(const std::string& line, const std::string& extension)
{
    std::string lowered = line;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered.find(extension) != std::string::npos;
}

// Lines of varied length, some naming several types, some comments, some with a lone CR; the first
// line's length shifts every slice end across the lines around it.
GeneratedProject generateProject(std::size_t bytes, std::size_t shift, const std::string& lineEnd, bool cp1251,
                                 bool finalLineEnd, const Entries& extensions)
{
    GeneratedProject project;
    std::vector<std::string> lines;
    std::string first = "# first" + std::string(shift, 'x');
    project.bytes = cp1251 ? "" : "\xEF\xBB\xBF"; // a UTF-8 one starts with its byte-order mark
    std::size_t size = project.bytes.size();
    for (std::size_t i = 0; size < bytes; ++i) {
        std::string line;
        if (i == 0)
            line = first;
        else if (i % 97 == 0)
            line = "/comment" + std::to_string(i) + ".prg";
        else if (i % 13 == 0)
            line = "Lib" + std::to_string(i) + ".PRG.ch.c";
        else if (i % 11 == 0)
            line = "lone\rcr" + std::to_string(i) + ".ch";
        else if (i % 7 == 0)
            line = "readme" + std::to_string(i) + ".txt";
        else
            line = (cp1251 ? "\xCF\xE0\xEF\xEA\xE0/" : "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0/") +
                   std::string(i % 23, 'f') + std::to_string(i) + ".prg";
        size += line.size() + lineEnd.size();
        lines.push_back(line);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        project.bytes += lines[i];
        if (finalLineEnd || i + 1 < lines.size())
            project.bytes += lineEnd;
    }
    if (finalLineEnd)
        lines.push_back(""); // the piece after the last line end is a line too
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty() && (lines[i][0] == '#' || lines[i][0] == '/'))
            continue;
        std::string text;
        if (cp1251)
            platform::appendCp1251AsUtf8(text, lines[i]);
        else
            text = lines[i];
        for (const std::string& extension : extensions) {
            if (!holdsFolded(lines[i], extension))
                continue;
            project.expected.push_back(text);
            project.lineOfEntry.push_back(i);
        }
    }
    return project;
}

TEST(LoadProjectFile, ALargeProjectReadsAsItsLinesOneAfterAnother)
{
    constexpr std::size_t kSlice = 256 * 1024;
    struct Case
    {
        const char* name;
        std::size_t bytes;
        std::string lineEnd;
        bool cp1251;
        bool finalLineEnd;
        Entries extensions;
    };
    const Case cases[] = {
        {"just under two slices, CR LF", 2 * kSlice - 40, "\r\n", false, true, kAllTypes},
        {"two slices, CR LF", 2 * kSlice, "\r\n", false, true, kAllTypes},
        {"three slices, LF, no final line end", 3 * kSlice + 7, "\n", false, false, kAllTypes},
        {"Windows-1251, CR LF", 5 * kSlice, "\r\n", true, true, {".prg", ".c"}},
        {"many slices, LF", 11 * kSlice, "\n", false, true, {".ch", ".prg"}},
        // An empty extension is in every line, the empty one after the final line end too.
        {"every line, CR LF", 2 * kSlice + 3, "\r\n", false, true, {""}},
        {"every line, no final line end", 4 * kSlice, "\n", true, false, {""}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        for (std::size_t shift = 0; shift < 40; shift += c.bytes > 4 * kSlice ? 13 : 1) {
            SCOPED_TRACE(std::string(c.name) + ", shift " + std::to_string(shift));
            const GeneratedProject project =
                generateProject(c.bytes, shift, c.lineEnd, c.cp1251, c.finalLineEnd, c.extensions);
            const std::string file = folder.write("large.hbp", project.bytes);
            std::size_t total = 0;
            const ProjectEntries entries = LOADPROJECT(kBuildProject, file, c.extensions, &total);
            ASSERT_EQ(total, project.expected.size());
            ASSERT_EQ(entries.size(), project.expected.size());
            for (std::size_t i = 0; i < entries.size(); ++i)
                ASSERT_EQ(entries[i], project.expected[i]) << "entry " << i;
            for (std::size_t i = 1; i < entries.size(); ++i)
                ASSERT_EQ(entries.sameText(i - 1, i), project.lineOfEntry[i - 1] == project.lineOfEntry[i])
                    << "entries " << i - 1 << " and " << i;
        }
    }
}

TEST(SortEntries, ByWindows1251Bytes)
{
    // Plain byte order, not alphabetical: capitals come before small letters, and the backslash
    // (0x5C) falls between "A" (0x41) and "a" (0x61).
    const std::pair<Entries, Entries> cases[] = {
        {{"Zeta.prg", "alpha.prg", "Beta.prg"}, {"Beta.prg", "Zeta.prg", "alpha.prg"}},
        {{"srca.prg", "src\\a.prg", "srcA.prg"}, {"srcA.prg", "src\\a.prg", "srca.prg"}},
        {{"яблоко.prg", "Яблоко.prg", "zz.prg"}, {"zz.prg", "Яблоко.prg", "яблоко.prg"}},
        {{"ab", "a", "abc", "a"}, {"a", "a", "ab", "abc"}},
        // Here the Windows-1251 order (€ 0x88, ё 0xB8, а 0xE0) is the reverse of the UTF-8 byte order.
        {{"арбуз.prg", "ёлка.prg", "€.prg"}, {"€.prg", "ёлка.prg", "арбуз.prg"}},
        // Characters Windows-1251 lacks come after я (0xFF), by code point.
        {{"\xF0\x9F\x98\x80.prg", "日.prg", "я.prg", "яя.prg"},
         {"я.prg", "яя.prg", "日.prg", "\xF0\x9F\x98\x80.prg"}},
        // A stray byte 0xFF orders as я does: the two stay in the project's order either way.
        {{"a\xFF.prg", "aя.prg", "a\xFF.prg"}, {"a\xFF.prg", "aя.prg", "a\xFF.prg"}},
        {{"aя.prg", "a\xFF.prg", "a.prg"}, {"a.prg", "aя.prg", "a\xFF.prg"}},
    };
    // Bound by value because the table is const and sortEntries changes its argument in place.
    for (auto [entries, expected] : cases) {
        sortEntries(entries);
        EXPECT_EQ(entries, expected);
    }
}

// Texts where a key built from the text's own bytes or a prefix compared first could go wrong:
// Cyrillic, characters and bytes no code page maps, equal texts apart in the list, prefixes, empty
// texts, long texts alike up to their last bytes, a line named for several types.
TEST(SortEntries, TrickyTextsInTheTextRuleOrder)
{
    const std::string longText(40, 'x'); // six chunks of the radix sort
    ProjectEntries entries;
    for (const std::string& text :
         {std::string("b.prg"), std::string("Б.prg"), std::string(""), std::string("a.prg"),
          std::string("б.prg"), std::string("a\xFF.prg"), std::string("a\x98.prg"), std::string("aя.prg"),
          std::string("a日.prg"), std::string("a\0.prg", 6), std::string("a.pr"), longText + "b", longText,
          longText + "a", longText + "Я", longText + "я", std::string(""), std::string("b.prg"),
          std::string("a.prg")})
        entries.append(text);
    entries.append("z.prg.ch.c");
    entries.appendLastAgain();
    entries.appendLastAgain();
    entries.append("b.prg");
    entries.append("b.prg");
    entries.appendLastAgain();
    const Entries listed = entries.texts();
    entries.sort();
    // The order of the text rule itself, compareText, equal texts in list order.
    std::vector<std::size_t> positions(listed.size());
    std::iota(positions.begin(), positions.end(), 0u);
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        return platform::compareText(listed[a], listed[b]) < 0;
    });
    Entries expected;
    for (const std::size_t p : positions)
        expected.push_back(listed[p]);
    EXPECT_EQ(entries, expected);
    const Entries inOrder = {"", "", std::string("a\0.prg", 6), "a.pr", "a.prg", "a.prg", "a\x98.prg",
                             "a\xFF.prg", "aя.prg", "a日.prg", "b.prg", "b.prg", "b.prg", "b.prg", "b.prg",
                             longText, longText + "a", longText + "b", longText + "Я", longText + "я",
                             "z.prg.ch.c", "z.prg.ch.c", "z.prg.ch.c", "Б.prg", "б.prg"};
    EXPECT_EQ(entries.texts(), inOrder);
    // A stray byte 0xFF and я have one key: they keep their list order. A line's copies stay one.
    EXPECT_TRUE(entries.sameText(20, 22));
}

// Generated lists of every size the sort treats apart, the same order as a plain stable sort over
// the keys of the text rule.
TEST(SortEntries, LargeGeneratedListsAsAPlainStableSort)
{
    const std::vector<std::string> pieces = {
        "a", "B", "/", "\\", ".prg", "Я", "я", "ё", "€", "日", "\xF0\x9F\x98\x80", "\xFF", "\x80",
        std::string(1, '\0'), "src/module/"};
    for (const std::size_t count : {10u, 40u, 5000u, 99999u}) {
        SCOPED_TRACE(count);
        std::mt19937 random(static_cast<unsigned>(count));
        ProjectEntries entries;
        while (entries.size() < count) {
            std::string text;
            for (std::size_t k = random() % 9; k > 0; --k)
                text += pieces[random() % pieces.size()];
            if (!entries.empty() && random() % 4 == 0)
                entries.appendLastAgain(); // a line named for several types
            else
                entries.append(text);
        }
        const Entries listed = entries.texts();
        std::vector<std::string> keys;
        for (const std::string& text : listed)
            keys.push_back(platform::textSortKey(text));
        std::vector<std::size_t> positions(listed.size());
        std::iota(positions.begin(), positions.end(), 0u);
        std::stable_sort(positions.begin(), positions.end(),
                         [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        entries.sort();
        bool same = true;
        for (std::size_t i = 0; same && i < positions.size(); ++i)
            same = entries[i] == listed[positions[i]];
        EXPECT_TRUE(same);
    }
}

} // namespace
} // namespace twinfold
