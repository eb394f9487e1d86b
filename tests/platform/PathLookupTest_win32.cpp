#include "platform/PathLookup.h"
#include "platform/WideText.h"
#include "tests/platform/FindCases.h"

#include <gtest/gtest.h>
#include <optional>
#include <windows.h>

// Windows finds names itself, without regard to letter case; the look-up asks it once per path and
// gives the path back as written, with this system's separators.
using namespace twinfold::platform;
using twinfold::test::expectFinds;
using twinfold::test::FindCase;
using twinfold::test::TempFolder;

namespace {

// A file under root by a UTF-8 name, through the program's own services (the standard library's
// narrow paths would take the name in the ANSI code page).
std::string put(const TempFolder& root, const std::string& relative, const std::string& content = "x")
{
    const std::string path = withFolderSeparators(root.path() + "/" + relative);
    for (std::size_t at = root.path().size() + 1; (at = path.find('\\', at)) != std::string::npos; ++at)
        createFolder(path.substr(0, at));
    EXPECT_TRUE(writeFile(path, content)) << relative;
    return path;
}

} // namespace

TEST(PathLookup, TheFileSystemFindsAndThePathStaysAsWritten)
{
    TempFolder root;
    put(root, "Src/Lib/Main.PRG", "12345");
    put(root, "Папка/Файл.prg");
    put(root, "tb.prg");
    const std::vector<FindCase> cases = {
        {"Src\\Lib\\Main.PRG", "Src\\Lib\\Main.PRG"},
        {"src\\lib\\main.prg", "src\\lib\\main.prg"},
        {"SRC/LIB/MAIN.prg", "SRC\\LIB\\MAIN.prg"},
        {"ПАПКА\\файл.PRG", "ПАПКА\\файл.PRG"},
        {"Src\\..\\Src\\Lib\\Main.PRG", "Src\\..\\Src\\Lib\\Main.PRG"},
        // The system drops the last name's trailing blanks and dots, not a folder's.
        {"tb.prg ", "tb.prg "},
        {"TB.PRG. .", "TB.PRG. ."},
        {"src. \\lib\\main.prg", ""},
        {" tb.prg", ""},
        {"src\\lib\\other.prg", ""},
        {"tb.prg\\x", ""},
    };
    PathLookup lookup;
    ASSERT_NO_FATAL_FAILURE(
        expectFinds(root, cases, [&](const std::string& p) { return lookup.resolve(p); }));
    const auto main = lookup.resolve(root.path() + "\\src\\lib\\main.prg");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->status.size, 5u);
    EXPECT_EQ(lookup.resolveForCreate(root.path() + "/src\\LIB/New.PRG"),
              root.path() + "\\src\\LIB\\New.PRG");
}

// Find-first-file: the first match in byte order that is neither a folder, nor hidden, nor a
// system file; hidden and system are the attributes.
TEST(FindFirstPlainFile, WildcardsSkipHiddenSystemAndFolders)
{
    TempFolder root;
    put(root, "src/b.prg", "bb");
    put(root, "src/ab.prg", "a");
    ::SetFileAttributesW(toWide(put(root, "src/aa.prg")).c_str(), FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesW(toWide(put(root, "src/a0.prg")).c_str(), FILE_ATTRIBUTE_SYSTEM);
    createFolder(root.path() + "\\src\\a.prg");
    put(root, "src/[x].prg", "brackets");
    put(root, "src/Ж.ch");
    const std::vector<FindCase> cases = {
        {"src\\*.prg", "src\\[x].prg"}, // "[" sorts before the small letters
        {"src\\a*.prg", "src\\ab.prg"},
        {"SRC\\?.PRG", "SRC\\b.prg"}, // the folder as written, the name as found
        {"src\\[x].prg", "src\\[x].prg"},
        {"src\\ж.*", "src\\Ж.ch"},
        {"src\\aa.prg", ""}, // hidden
        {"src\\a0.prg", ""}, // system
        {"src\\a.prg", ""},  // a folder
        {"src\\*.c", ""},
        {"sr?\\b.prg", ""}, // wildcards only in the last part
    };
    PathLookup lookup;
    ASSERT_NO_FATAL_FAILURE(
        expectFinds(root, cases, [&](const std::string& p) { return lookup.findFirstPlainFile(p); }));
    EXPECT_EQ(lookup.findFirstPlainFile(root.path() + "\\src\\b.*")->status.size, 2u);
}

// Only a wildcard reads a folder's listing, once per object; a plain name is asked of the system
// each time.
TEST(PathLookup, AWildcardsListingIsReadOncePerObject)
{
    TempFolder root;
    put(root, "dir/first.prg");
    PathLookup lookup;
    EXPECT_FALSE(lookup.findFirstPlainFile(root.path() + "\\dir\\*.c"));
    put(root, "dir/later.c");
    EXPECT_FALSE(lookup.findFirstPlainFile(root.path() + "\\dir\\*.c"));
    EXPECT_TRUE(lookup.resolve(root.path() + "\\DIR\\LATER.C"));
    EXPECT_TRUE(PathLookup().findFirstPlainFile(root.path() + "\\dir\\*.c"));
    lookup.forget();
    EXPECT_TRUE(lookup.findFirstPlainFile(root.path() + "\\dir\\*.c"));
}
