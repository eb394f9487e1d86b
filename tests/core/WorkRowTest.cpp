#include "core/WorkRow.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace twinfold {
namespace {

// Every text a row is given comes back exactly as given, whether the row holds it as one of its
// forms or keeps it as it came: what a row says must not depend on how it is held.
TEST(WorkRowTexts, EveryTextComesBackAsGiven)
{
    const std::vector<std::string> times = {"",           "14:05:09  ", "00:00:00  ",  "99:99:99  ",
                                            "14:05:09",   "14:05:09 ",  "14:05:09   ", "1:05:09   ",
                                            "ab:cd:ef  ", "10:20     ", " 14:05:09 "};
    for (const std::string& time : times) {
        RowSide side;
        side.setTime(time);
        EXPECT_EQ(side.time(), time);
    }
    const std::vector<std::string> dirs = {"", " 1:", " 2:", " 3:", "1:", " 1: ", "abc"};
    for (const std::string& dir : dirs) {
        RowSide side;
        side.setDir(dir);
        EXPECT_EQ(side.dir(), dir);
    }
    const std::vector<std::string> statuses = {"", "новый", "new", "? .hbp", "нов", " new", "New", "?"};
    for (const std::string& status : statuses) {
        RowSide side;
        side.setStatus(status);
        EXPECT_EQ(side.status(), status);
    }
    const std::vector<std::string> runFuncs = {"", "WinMerge", "Tablefold", "winmerge", "Other"};
    for (const std::string& runFunc : runFuncs) {
        WorkRow row;
        row.setRunFunc(runFunc);
        EXPECT_EQ(row.runFunc(), runFunc);
    }
    struct ExtCase
    {
        const char* entryName;
        const char* fileExt;
    };
    const std::vector<ExtCase> exts = {
        {"main.prg", ".prg"}, {"main.prg", ".PRG"}, {"main.prg", ""}, {"", ".prg"},
        {"noext", ""},        {"noext", ".x"},      {"a.b.c", ".c"},  {"a.b.c", ".b.c"},
    };
    for (const ExtCase& c : exts) {
        WorkRow row;
        row.setEntryName(c.entryName);
        row.setFileExt(c.fileExt);
        EXPECT_EQ(row.fileExt(), c.fileExt) << c.entryName;
    }
}

// A text given anew replaces the one before, in whichever form either was held.
TEST(WorkRowTexts, ALaterTextReplacesTheEarlier)
{
    RowSide side;
    side.setTime("ab:cd:ef  ");
    side.setStatus("odd");
    side.setDir("xyz");
    side.setTime("01:02:03  ");
    side.setStatus("new");
    side.setDir(" 2:");
    EXPECT_EQ(side.time(), "01:02:03  ");
    EXPECT_EQ(side.status(), "new");
    EXPECT_EQ(side.dir(), " 2:");
    side.setTimeOfDay(23, 59, 7);
    EXPECT_EQ(side.time(), "23:59:07  ");
    side.setTime("");
    EXPECT_EQ(side.time(), "");
}

// The entry name comes back as given, and a Compare's row, whose sides' files mostly are that name,
// holds it once: as the first side's file that is the same text.
TEST(WorkRowTexts, TheEntryNameIsHeldOnceWhereASideHasIt)
{
    struct NameCase
    {
        const char* file1;
        const char* file2;
        const char* entryName;
        int heldBySide; // 0: held on its own
    };
    const std::vector<NameCase> cases = {
        {"main.prg", "main.prg", "main.prg", 1}, {"", "main.prg", "main.prg", 2},
        {"MAIN.prg", "main.prg", "main.prg", 2}, {"MAIN.prg", "Main.prg", "main.prg", 0},
        {"", "", "main.prg", 0},                 {"  ??? - main.prg", "  ??? - main.prg", "main.prg", 0},
        {"main.prg", "main.prg", "", 0},
    };
    for (const NameCase& c : cases) {
        WorkRow row;
        row.side1.file = c.file1;
        row.side2.file = c.file2;
        row.setEntryName(c.entryName);
        row.setFileExt(".prg");
        const WorkRow copy = row;
        const WorkRow& original = row;
        for (const WorkRow* held : {&original, &copy}) {
            EXPECT_EQ(held->entryName(), c.entryName) << c.file1 << "|" << c.file2;
            EXPECT_EQ(held->fileExt(), ".prg");
            if (c.heldBySide != 0)
                EXPECT_EQ(&held->entryName(), &held->side(c.heldBySide).file) << c.file1 << "|" << c.file2;
            else
                EXPECT_TRUE(&held->entryName() != &held->side1.file && &held->entryName() != &held->side2.file);
        }
        row.setEntryName("other.prg");
        EXPECT_EQ(row.entryName(), "other.prg");
        EXPECT_EQ(row.side1.file, c.file1);
        EXPECT_EQ(row.side2.file, c.file2);
    }
}

// Copies are whole: a copy keeps its texts when the row it came from changes or goes.
TEST(WorkRowTexts, CopiesKeepTheirOwnTexts)
{
    auto original = std::make_unique<WorkRow>();
    original->setEntryName("main.prg");
    original->setFileExt(".txt");
    original->setRunFunc("mine");
    original->side1.setStatus("kept");
    original->side2.setPath("/one/src/");
    WorkRow copy = *original;
    original->setRunFunc("WinMerge");
    original->side1.setStatus("new");
    WorkRow assigned;
    assigned = *original;
    original.reset();
    EXPECT_EQ(copy.fileExt(), ".txt");
    EXPECT_EQ(copy.runFunc(), "mine");
    EXPECT_EQ(copy.side1.status(), "kept");
    EXPECT_EQ(copy.side2.path(), "/one/src/");
    EXPECT_EQ(assigned.runFunc(), "WinMerge");
    EXPECT_EQ(assigned.side1.status(), "new");
    EXPECT_EQ(assigned.fileExt(), ".txt");
}

} // namespace
} // namespace twinfold
