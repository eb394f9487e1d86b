/*
 * Exercises reading and writing single values of an INI-style file through GETINI and WRITEINI,
 * and turning such a value into a number with iniNumber. Two tables carry most of the weight: a
 * read row puts given bytes on disk and asks for one value, a write row starts from given bytes,
 * writes one value and compares the whole file. The single tests after them cover what a row
 * cannot express, such as read-only files, links, a folder in the file's place and refused values.
 * Tests that touch the disk make their own TempFolder, so they can run in any order.
 */
#include "config/IniFile.h"

#include "support/TempFolder.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>

namespace twinfold {
namespace {

using test::readBytes;
using test::TempFolder;

struct ReadCase
{
    // Becomes the last part of the test's name, so it has to be unique in its suite and hold only
    // letters, digits and underscores, as gtest demands.
    const char* name;
    std::string content;
    std::string section, key, defaultValue;
    std::string expected;
};

// gtest finds this function by the namespace of its argument, so it has to stay beside ReadCase;
// without it a failing row would be printed as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(IniRead, ReturnsTheStoredValueOrTheDefault)
{
    const ReadCase& c = GetParam();
    TempFolder folder;
    const std::string file = folder.write("t.cnfg", c.content);
    // No row's default equals the text stored in its file, so a wrong fall back to the default
    // cannot pass for a successful read.
    EXPECT_EQ(GETINI(c.section, c.key, c.defaultValue, file), c.expected);
}

// Bytes no configuration holds, a NUL first; the length comes from the literal itself.
const char kGarbage[] = "\0\xFF[\x01=\x80\n\r=\r[[]]";

// "Секция" in Windows-1251, and the same word in capitals.
const std::string kSectionCp1251 = "\xD1\xE5\xEA\xF6\xE8\xFF";

// Blanks around a value go, but blanks inside quotes stay: `" q v "` gives ` q v ` with both
// blanks. Just one matching pair of quotes is taken off, so `""x""` gives `"x"`. The first "="
// ends the key, so `k=a=b` gives `a=b`. Windows-1251 bytes come back as UTF-8, while text that is
// already UTF-8 comes back as it is. The garbage row passes its length because a string built from
// the bare pointer would end at the leading NUL; the 1 taken off is the literal's own closing NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"plain", "[Sec]\r\nKey=value\r\n", "Sec", "Key", "d", "value"},
        ReadCase{"sectionAndKeyCaseBlind", "[Sec]\r\nKey=value\r\n", "sEC", "KEY", "d", "value"},
        ReadCase{"cyrillicCaseBlind", "[" + kSectionCp1251 + "]\r\nk=v\r\n", "СЕКЦИЯ", "k", "d", "v"},
        ReadCase{"blanksAroundKeyAndValue", "[S]\r\n  k \t=   spaced out \t\r\n", "S", "k", "d",
                 "spaced out"},
        ReadCase{"doubleQuotesRemoved", "[S]\r\nk=\" q v \"\r\n", "S", "k", "d", " q v "},
        ReadCase{"singleQuotesRemoved", "[S]\r\nk='x'\r\n", "S", "k", "d", "x"},
        ReadCase{"onlyOnePairRemoved", "[S]\r\nk=\"\"x\"\"\r\n", "S", "k", "d", "\"x\""},
        ReadCase{"mismatchedQuotesStay", "[S]\r\nk=\"x'\r\n", "S", "k", "d", "\"x'"},
        ReadCase{"equalsInsideValue", "[S]\r\nk=a=b\r\n", "S", "k", "d", "a=b"},
        ReadCase{"emptyValueGivesDefault", "[S]\r\nk=\r\n", "S", "k", "d", "d"},
        ReadCase{"blankValueGivesDefault", "[S]\r\nk=   \r\n", "S", "k", "d", "d"},
        ReadCase{"missingKey", "[S]\r\nother=1\r\n", "S", "k", "d", "d"},
        ReadCase{"keyOfAnotherSection", "[S]\r\na=1\r\n[T]\r\nk=2\r\n", "S", "k", "d", "d"},
        ReadCase{"missingSection", "[S]\r\nk=1\r\n", "T", "k", "d", "d"},
        ReadCase{"sectionWithSlash", "[/SetLang]\r\nLangProg=1\r\n", "/setlang", "langprog", "2", "1"},
        ReadCase{"lfLineEnds", "[S]\nk=v\n", "S", "k", "d", "v"},
        ReadCase{"noFinalLineEnd", "[S]\r\nk=last", "S", "k", "d", "last"},
        ReadCase{"cp1251Value", "[S]\r\nk=\xCF\xF3\xF2\xFC\r\n", "S", "k", "d", "Путь"},
        ReadCase{"utf8ValueEditedByHand", "[S]\nk=/home/юзер/проект.hbp\n", "S", "k", "d",
                 "/home/юзер/проект.hbp"},
        ReadCase{"utf8ByteOrderMark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "d", "v"},
        ReadCase{"longValue", "[S]\r\nk=" + std::string(5000, 'x') + "\r\n", "S", "k", "d",
                 std::string(5000, 'x')},
        ReadCase{"garbage", std::string(kGarbage, sizeof kGarbage - 1), "S", "k", "d", "d"},
        ReadCase{"emptyFile", "", "S", "k", "d", "d"}),
    [](const auto& info) { return info.param.name; });

// The second path is the folder itself: it exists but holds no text to read, and must count as a
// missing file.
TEST(IniReadFile, MissingFileOrFolderGivesTheDefault)
{
    TempFolder folder;
    EXPECT_EQ(GETINI("S", "k", "d", folder.path("none.cnfg")), "d");
    EXPECT_EQ(GETINI("S", "k", "d", folder.path()), "d");
}

struct WriteCase
{
    const char* name;
    std::string before; // empty: no file
    std::string section, key, value;
    // The whole file afterwards, line ends included, so a row also shows what happens to the lines
    // that were not asked for.
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniWrite : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(IniWrite, LeavesExactlyTheseBytes)
{
    const WriteCase& c = GetParam();
    TempFolder folder;
    const std::string file = folder.path("t.cnfg");
    // Since empty means no file, a row cannot start from a file that exists but is empty.
    if (!c.before.empty())
        folder.write("t.cnfg", c.before);
    EXPECT_TRUE(WRITEINI(c.section, c.key, c.value, file));
    EXPECT_EQ(readBytes(file), c.after);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Section and key are found whatever their case and keep the file's spelling: writing "A" in "s"
// changes the line `a=1` of `[S]` to `a=9`. A new key goes above the blank lines that close its
// section, and a new section gets one blank line before it unless the file already ends in blank
// ones. A Windows-1251 file stays so while the new value fits; 日本 does not, so the whole file
// turns to UTF-8 and the byte CF becomes П. Byte 98 has no character in Windows-1251, so the line
// holding it would not survive a conversion there and back.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"createsFile", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        WriteCase{"replacesInPlace", "[S]\r\na=1\r\nb=2\r\n", "s", "A", "9", "[S]\r\na=9\r\nb=2\r\n"},
        WriteCase{"newKeyAtEndOfItsSection", "[S]\r\na=1\r\n\r\n[T]\r\nx=1\r\n", "S", "c", "3",
                  "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nx=1\r\n"},
        WriteCase{"newSectionAppended", "[S]\r\na=1\r\n", "T", "b", "2", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n"},
        WriteCase{"afterTheBlankLinesOfTheInformationBlock", "[Information]\r\nProgram   = x\r\n\r\n\r\n",
                  "/FilesProcessing", "TitleWin", "",
                  "[Information]\r\nProgram   = x\r\n\r\n\r\n[/FilesProcessing]\r\nTitleWin=\r\n"},
        WriteCase{"lfFileRewrittenWithCrLf", "[S]\na=1\n", "S", "a", "2", "[S]\r\na=2\r\n"},
        WriteCase{"cp1251OnDisk", "", "S", "Path1", "C:/Путь/", "[S]\r\nPath1=C:/\xCF\xF3\xF2\xFC/\r\n"},
        WriteCase{"otherCp1251LinesKeptByteForByte", "[S]\r\nx=\xCF\xF3\x98\r\na=1\r\n", "S", "a", "2",
                  "[S]\r\nx=\xCF\xF3\x98\r\na=2\r\n"},
        WriteCase{"utf8FileStaysUtf8", "[S]\nk=юзер\n", "S", "a", "Путь", "[S]\r\nk=юзер\r\na=Путь\r\n"},
        WriteCase{"valueOutsideCp1251TurnsFileUtf8", "[S]\r\nk=\xCF\r\n", "S", "a", "/home/日本",
                  "[S]\r\nk=П\r\na=/home/日本\r\n"},
        WriteCase{"longValue", "", "S", "k", std::string(5000, 'y'),
                  "[S]\r\nk=" + std::string(5000, 'y') + "\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST(IniWriteFile, ReadBackGivesWhatWasWritten)
{
    TempFolder folder;
    const std::string file = folder.path("t.cnfg");
    // The values share one file on purpose: the first fits Windows-1251, the second forces the
    // change to UTF-8, and the third is then written into a file that has already changed.
    for (const std::string value : {"C:/Путь/", "/home/日本/x.hbp", "a b"}) {
        ASSERT_TRUE(WRITEINI("S", "k", value, file));
        EXPECT_EQ(GETINI("S", "k", "d", file), value);
    }
}

TEST(IniWriteFile, ReadOnlyFileIsNotReplaced)
{
    TempFolder folder;
    const std::string file = folder.write("t.cnfg", "[S]\r\na=1\r\n");
    std::filesystem::permissions(test::nativePath(file), std::filesystem::perms(0444),
                                 std::filesystem::perm_options::replace);
    // On POSIX, renaming a new file over an old one needs write permission on the folder alone, so
    // the old file's mode does not stop such a replacement by itself.
    EXPECT_FALSE(WRITEINI("S", "a", "2", file));
    EXPECT_EQ(readBytes(file), "[S]\r\na=1\r\n");
}

// The configuration is the program's own file: a link in its place is never read or written
// through; it is replaced by a file of our own and what it points to stays byte for byte.
TEST(IniWriteFile, SymbolicLinkInThePlaceOfTheFileIsReplacedAndItsTargetStays)
{
    TempFolder folder;
    const std::string target = folder.write("real.cnfg", "[S]\r\na=1\r\nsecret=x\r\n");
    const std::string link = folder.path("link.cnfg");
    std::filesystem::create_symlink(target, link);
    // The target does hold `a=1`; getting "none" shows that the link was not followed.
    EXPECT_EQ(GETINI("S", "a", "none", link), "none");
    ASSERT_TRUE(WRITEINI("S", "a", "2", link));
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    // The new file starts from nothing: had the target been read first, its line `secret=x` would
    // have been copied here.
    EXPECT_EQ(readBytes(link), "[S]\r\na=2\r\n");
    EXPECT_EQ(readBytes(target), "[S]\r\na=1\r\nsecret=x\r\n");

    // Opening a dangling link for writing would create the file it points to, so that name is
    // checked as well as the link.
    const std::string dangling = folder.path("dangling.cnfg");
    std::filesystem::create_symlink(folder.path("made-through-the-link"), dangling);
    ASSERT_TRUE(WRITEINI("S", "a", "3", dangling));
    EXPECT_FALSE(std::filesystem::is_symlink(dangling));
    EXPECT_FALSE(std::filesystem::exists(folder.path("made-through-the-link")));
    EXPECT_EQ(readBytes(dangling), "[S]\r\na=3\r\n");
}

TEST(IniWriteFile, FolderInPlaceOfTheFileIsLeftAlone)
{
    TempFolder folder;
    const std::string file = folder.folder("t.cnfg");
    EXPECT_FALSE(WRITEINI("S", "a", "2", file));
    // The folder is empty, so a plain remove would succeed on it; the return value alone would not
    // show that it is still there.
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

// A folder name may hold a line break on Linux; written as it is, the value would read back cut and
// its rest could become a key of its own.
TEST(IniWriteFile, ValueWithALineBreakIsNotWritten)
{
    TempFolder folder;
    const std::string file = folder.write("t.cnfg", "[S]\r\nPath1=/old/\r\n");
    for (const std::string value : {"/new\nPath2=/etc/", "/new\r/", "\n"}) {
        EXPECT_FALSE(WRITEINI("S", "Path1", value, file));
        EXPECT_EQ(readBytes(file), "[S]\r\nPath1=/old/\r\n");
    }
    // Key and section are held to the same rule as the value: `S\r\n[T]` written as it is would
    // open a second section.
    EXPECT_FALSE(WRITEINI("S", "Path2\n", "x", file));
    EXPECT_FALSE(WRITEINI("S\r\n[T]", "k", "x", file));
    EXPECT_EQ(readBytes(file), "[S]\r\nPath1=/old/\r\n");
}

// Leading blanks and one sign are accepted, then digits up to the first other character: "3.9"
// gives 3 and "-1200 wide" gives -1200. Text without digits, a lone "-" included, gives 0, and a
// number too large for the type stops at LLONG_MAX instead of wrapping round.
TEST(IniNumber, ReadsTheLeadingNumber)
{
    const std::pair<const char*, long long> cases[] = {
        {"12px", 12}, {"abc", 0}, {"", 0},  {"  -5", -5},          {"+7", 7},
        {"3.9", 3},   {"-", 0},   {"0", 0}, {"-1200 wide", -1200}, {"99999999999999999999999", LLONG_MAX},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(iniNumber(text), expected) << text;
}

} // namespace
} // namespace twinfold
