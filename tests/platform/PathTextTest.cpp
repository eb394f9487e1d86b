/*
 * Checks how paths are split, joined and classified purely as text, with no file made or looked
 * up. Whether "\" separates folders depends on the system, so expectations either choose by
 * onWindows() or are built from folderSeparator(). SeparatorsReadAndWritten ties that character to
 * isFolderSeparator.
 */
#include "platform/PathText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace twinfold::platform;

namespace {

// The same table serves both systems; each case says what it gives on each, and the running system
// picks its column.
bool onWindows()
{
    // The system is told by the tested code's own separator, so a change to folderSeparator() also
    // changes which column is expected.
    return folderSeparator() == '\\';
}

struct AbsoluteCase
{
    const char* path;
    bool onLinux;
    bool onWindows;
};

} // namespace

TEST(PathText, SeparatorsReadAndWritten)
{
    EXPECT_TRUE(isFolderSeparator(folderSeparator()));
    EXPECT_TRUE(isFolderSeparator('/'));
    EXPECT_EQ(isFolderSeparator('\\'), onWindows());
    EXPECT_FALSE(isFolderSeparator(':'));
    EXPECT_FALSE(isFolderSeparator('.'));
}

TEST(PathText, AbsolutePaths)
{
    // On Windows a drive needs a letter and a separator after the colon: "C:name.prg" still
    // depends on that drive's current folder, and "\name.prg" on the current drive.
    const std::vector<AbsoluteCase> cases = {
        {"/home/a", true, false},        {"/", true, false},
        {"//server/share", true, true},  {"\\\\server\\share", false, true},
        {"C:\\Work", false, true},       {"c:/work", false, true},
        {"z:\\", false, true},           {"C:", false, false},
        {"C:name.prg", false, false},    {"\\name.prg", false, false},
        {"1:\\name", false, false},      {"name.prg", false, false},
        {"", false, false},              {"..\\up", false, false},
        {"\\\\?\\C:\\long", false, true}, {" /lead", false, false},
    };
    for (const AbsoluteCase& c : cases)
        EXPECT_EQ(isAbsolutePath(c.path), onWindows() ? c.onWindows : c.onLinux) << "'" << c.path << "'";
}

TEST(PathText, RootsOfPaths)
{
    // A root is returned as written, "c:/" with its slash, and a share gives just its two leading
    // separators. A root does not make a path absolute: "C:name" has "C:" on Windows.
    const struct
    {
        const char* path;
        const char* onLinux;
        const char* onWindows;
    } cases[] = {
        {"/home/a", "/", "/"},        {"C:\\Work", "", "C:\\"},
        {"c:/work", "", "c:/"},        {"C:name", "", "C:"},
        {"\\\\srv\\share", "", "\\\\"}, {"//srv/share", "/", "//"},
        {"rel/a", "", ""},             {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rootOf(c.path), onWindows() ? c.onWindows : c.onLinux) << "'" << c.path << "'";
}

TEST(PathText, FolderAndNameSplitAtTheLastSeparator)
{
    EXPECT_EQ(fileNameOf("c.prg"), "c.prg");
    // "\" splits only where the system reads it as a separator; on Linux it belongs to the name.
    EXPECT_EQ(folderOf("C:\\Work\\a/b\\c.prg"), onWindows() ? "C:\\Work\\a/b\\" : "C:\\Work\\a/");
    EXPECT_EQ(fileNameOf("C:\\Work\\a/b\\c.prg"), onWindows() ? "c.prg" : "b\\c.prg");
    EXPECT_EQ(lastSeparator("a\\b"), onWindows() ? 1u : std::string::npos);
}

TEST(PathText, JoiningPutsOneSeparatorBetween)
{
    const std::string s(1, folderSeparator());
    EXPECT_EQ(joinPath("work", "a.prg"), "work" + s + "a.prg");
    EXPECT_EQ(joinPath("work/", "a.prg"), "work/a.prg");
    EXPECT_EQ(joinPath("", "a.prg"), "a.prg");
    // The folder's own separator is kept, never doubled or swapped.
    EXPECT_EQ(joinPath("work\\", "a.prg"), onWindows() ? "work\\a.prg" : "work\\" + s + "a.prg");
    EXPECT_EQ(withTrailingSeparator("/x/y"), "/x/y" + s);
    EXPECT_EQ(withTrailingSeparator("/x/y/"), "/x/y/");
    // An empty folder becomes the separator alone, whereas joinPath adds none to it, so the joined
    // name stays relative.
    EXPECT_EQ(withTrailingSeparator(""), s);
    EXPECT_EQ(withTrailingSeparator("C:\\x\\"), onWindows() ? "C:\\x\\" : "C:\\x\\" + s);
}

TEST(PathText, ProjectEntriesTakeBothSeparators)
{
    const std::string s(1, folderSeparator());
    // Here "\" is converted on Linux too, although isFolderSeparator refuses it there.
    EXPECT_EQ(withFolderSeparators("src\\lib/a.prg"), "src" + s + "lib" + s + "a.prg");
    EXPECT_EQ(withFolderSeparators("..\\up.prg"), ".." + s + "up.prg");
    EXPECT_EQ(withFolderSeparators("plain.prg"), "plain.prg");
}
