#include "platform/PathLookup.h"

#include "tests/platform/FindCases.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

using namespace twinfold::platform;
using twinfold::test::expectFinds;
using twinfold::test::FindCase;
using twinfold::test::TempFolder;

namespace {

std::string relativeTo(const TempFolder& root, const std::string& full)
{
    return full.substr(root.path().size() + 1);
}

} // namespace

TEST(PathLookup, ExactAndCaseBlindAtEveryLevel)
{
    TempFolder root;
    root.write("Src/Lib/Main.PRG", "12345");
    root.write("Папка/Файл.prg");
    root.write("plain.txt");

    const std::vector<FindCase> cases = {
        {"Src/Lib/Main.PRG", "Src/Lib/Main.PRG"},
        {"src/lib/main.prg", "Src/Lib/Main.PRG"},
        {"SRC/LIB/MAIN.prg", "Src/Lib/Main.PRG"},
        {"src\\LIB\\main.prg", "Src/Lib/Main.PRG"},
        {"src//lib/./main.prg", "Src/Lib/Main.PRG"},
        {"папка/файл.PRG", "Папка/Файл.prg"},
        {"ПАПКА/ФАЙЛ.prg", "Папка/Файл.prg"},
        {"src/lib/other.prg", ""},
        {"nosuch/main.prg", ""},
        {"plain.txt/x", ""},
        // Harbour projects climb out of their folder; ".." is the parent whatever the case around it.
        {"Src/../Src/Lib/Main.PRG", "Src/../Src/Lib/Main.PRG"},
        {"src/lib/../../SRC/LIB/main.prg", "Src/Lib/../../Src/Lib/Main.PRG"},
    };
    PathLookup lookup;
    ASSERT_NO_FATAL_FAILURE(
        expectFinds(root, cases, [&](const std::string& path) { return lookup.resolve(path); }));
    auto main = lookup.resolve(root / "src/lib/main.prg");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->status.size, 5u);
    EXPECT_FALSE(main->status.isFolder);
}

TEST(PathLookup, ExactNameWinsOverEarlierCaseVariant)
{
    TempFolder root;
    root.write("A.prg", "upper");
    root.write("a.prg", "lower");
    root.write("b/X.prg");
    root.write("B/x.prg");
    PathLookup lookup;
    // Several case-blind candidates: the first in byte order, unless the exact name exists.
    EXPECT_EQ(relativeTo(root, lookup.resolve(root / "a.prg")->path), "a.prg");
    EXPECT_EQ(relativeTo(root, lookup.resolve(root / "A.PRG")->path), "A.prg");
    EXPECT_EQ(relativeTo(root, lookup.resolve(root / "b/X.PRG")->path), "b/X.prg");
    EXPECT_EQ(relativeTo(root, lookup.resolve(root / "b/x.prg")->path), "b/X.prg");
    EXPECT_EQ(relativeTo(root, lookup.resolve(root / "B/X.prg")->path), "B/x.prg");
}

// Many names that differ only in letter case, made in an order unlike byte order, so the folder
// lists them in its own order: the look-up still takes the first in byte order, and so does a
// wildcard, past a hidden file and a folder that sort before it.
TEST(PathLookup, FirstInByteOrderAmongManyCaseVariants)
{
    TempFolder root;
    std::vector<std::string> variants;
    for (int bits = 15; bits >= 0; --bits) {
        std::string name = "abcd";
        for (int i = 0; i < 4; ++i)
            if (bits & (1 << i))
                name[static_cast<std::size_t>(i)] = static_cast<char>(name[static_cast<std::size_t>(i)] - 32);
        variants.push_back(name);
    }
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const std::string& name = variants[(i * 7) % variants.size()];
        root.write("many/" + name + ".prg", name);
        root.write("ру/" + std::string(i % 2 ? "Жук" : "жУК") + std::to_string(i) + ".txt", "ru");
    }
    root.write("many/.a.prg", "hidden");
    root.folder("many/AAAA.prg");
    root.write("ру/ЖУК.txt", "upper");
    root.write("ру/жук.txt", "lower");
    root.write("ру/Жук.txt", "mixed");
    const std::vector<FindCase> cases = {
        {"many/ABCD.PRG", "many/ABCD.prg"},
        {"many/abcd.PRG", "many/ABCD.prg"},
        {"many/abcd.prg", "many/abcd.prg"}, // the exact name first
        {"MANY/aBcD.Prg", "many/ABCD.prg"},
        {"ру/жуК.txt", "ру/ЖУК.txt"}, // Ж is D0 96, ж D0 B6; У D0 A3, у D1 83
    };
    PathLookup lookup;
    ASSERT_NO_FATAL_FAILURE(
        expectFinds(root, cases, [&](const std::string& path) { return lookup.resolve(path); }));
    const std::vector<FindCase> wildcards = {
        {"many/*.prg", "many/ABCD.prg"},
        {"many/?bcd.*", "many/ABCD.prg"},
        {"many/abc?.prg", "many/ABCD.prg"},
        {"ру/ж*", "ру/ЖУК.txt"},
    };
    ASSERT_NO_FATAL_FAILURE(expectFinds(
        root, wildcards, [&](const std::string& pattern) { return lookup.findFirstPlainFile(pattern); }));
}

TEST(PathLookup, FolderListingIsReadOncePerObject)
{
    TempFolder root;
    root.write("dir/first.prg");
    PathLookup lookup;
    EXPECT_FALSE(lookup.resolve(root / "dir/LATER.prg"));
    root.write("dir/later.prg");
    // The case-blind search still sees the listing taken before the file existed ...
    EXPECT_FALSE(lookup.resolve(root / "dir/LATER.prg"));
    // ... while a fresh object, or one told to forget, reads the folder again.
    EXPECT_TRUE(PathLookup().resolve(root / "dir/LATER.prg"));
    lookup.forget();
    EXPECT_TRUE(lookup.resolve(root / "dir/LATER.prg"));
}

// A thread's memory of its last folders answers as the object itself would: it learns anew when the
// object forgets, and it serves no other object. Fewer folders than it keeps, and more, so that it
// also gives some up.
TEST(PathLookupThreadMemory, AnswersAsTheObjectItselfWould)
{
    for (const int folders : {5, 12}) {
        SCOPED_TRACE(folders);
        TempFolder root;
        std::vector<std::string> later;
        for (int i = 0; i < folders; ++i) {
            const std::string dir = "dir" + std::to_string(i);
            root.write(dir + "/first.prg");
            later.push_back(root / (dir + "/LATER.prg"));
        }
        PathLookup lookup;
        PathLookup::ThreadMemory memory(lookup);
        for (const std::string& path : later)
            EXPECT_FALSE(lookup.resolve(path)) << path;
        for (int i = 0; i < folders; ++i)
            root.write("dir" + std::to_string(i) + "/later.prg");
        for (const std::string& path : later)
            EXPECT_FALSE(lookup.resolve(path)) << "the listing taken before: " << path;
        {
            PathLookup other;
            for (const std::string& path : later)
                EXPECT_TRUE(other.resolve(path)) << "another object on this thread: " << path;
            PathLookup::ThreadMemory otherMemory(other);
            for (const std::string& path : later)
                EXPECT_TRUE(other.resolve(path)) << "another object with its own memory: " << path;
        }
        // The other object's memory has ended; this one's is in force again.
        EXPECT_FALSE(lookup.resolve(later[0]));
        lookup.forget();
        for (int round = 0; round < 2; ++round)
            for (const std::string& path : later)
                EXPECT_TRUE(lookup.resolve(path)) << "after forgetting: " << path;
    }
}

// A listing read before its folder went must not bring the folder's files back: each name found in
// it is confirmed on disk.
TEST(PathLookup, ListingOfAVanishedFolderFindsNothing)
{
    TempFolder root;
    for (const char* name : {"dir/a.prg", "dir/b.prg", "dir/c.prg"})
        root.write(name);
    PathLookup lookup;
    ASSERT_TRUE(lookup.resolve(root / "dir/A.PRG"));
    std::filesystem::remove_all(root / "dir");
    EXPECT_FALSE(lookup.resolve(root / "dir/B.PRG"));
    EXPECT_FALSE(lookup.resolve(root / "dir/c.prg"));
    EXPECT_FALSE(lookup.findFirstPlainFile(root / "dir/*.prg"));
}

// Many threads through one object: each finds what a fresh object finds, and a folder is listed once.
TEST(PathLookup, ThreadsShareOneObject)
{
    TempFolder root;
    std::vector<std::string> asked;
    for (int f = 0; f < 12; ++f)
        for (int i = 0; i < 40; ++i) {
            const std::string name = "Dir" + std::to_string(f) + "/File" + std::to_string(i) + ".prg";
            root.write(name);
            asked.push_back(root / ("dir" + std::to_string(f) + "/file" + std::to_string(i) + ".PRG"));
            asked.push_back(root / ("DIR" + std::to_string(f) + "/none" + std::to_string(i) + ".prg"));
        }
    PathLookup shared;
    std::vector<std::optional<PathLookup::Found>> found(asked.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (std::size_t i; (i = next.fetch_add(1)) < asked.size();)
                found[i] = shared.resolve(asked[i]);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const auto alone = PathLookup().resolve(asked[i]);
        ASSERT_EQ(found[i].has_value(), alone.has_value()) << asked[i];
        if (alone) {
            EXPECT_EQ(found[i]->path, alone->path);
        }
    }
    // Listed once: a file made in a folder after the threads looked there stays unseen.
    root.write("Dir3/Late.prg");
    EXPECT_FALSE(shared.resolve(root / "dir3/late.prg"));
    EXPECT_TRUE(PathLookup().resolve(root / "dir3/late.prg"));
}

// A command that makes files in folders it has listed tells the object of each one; what it then
// finds is what a fresh object, reading the folders anew, finds: in a folder listed with its
// lowered names, in one listed for a wildcard only, and in one not read yet. Names in other letter
// case, with trailing blanks and dots, and Cyrillic ones; a later name that sorts first among its
// case variants takes their place.
TEST(PathLookup, FilesNotedAsMadeAreFoundAsAFreshObjectFindsThem)
{
    TempFolder root;
    root.write("lowered/Old.prg");
    root.write("listed/Old.prg");
    root.folder("unread");
    PathLookup shared;
    ASSERT_FALSE(shared.resolve(root / "lowered/nothing.prg"));
    ASSERT_FALSE(shared.findFirstPlainFile(root / "listed/*.ch"));

    const std::vector<std::string> made = {"Main.prg", "tb.prg ",  "X.PRG.", "Файл.prg",
                                           "MAIN.prg", "main.prg", "A.ch"};
    const std::vector<std::string> asked = {"MAIN.PRG", "main.prg", "Main.prg",   "TB.PRG ", "tb.prg",
                                            "TB.PRG",   "x.prg",    "x.prg..",    "X.PRG.",  "ФАЙЛ.prg",
                                            "файл.PRG", "old.PRG",  "nothing.prg"};
    for (const std::string folder : {"lowered/", "listed/", "unread/"}) {
        for (const std::string& name : made) {
            root.write(folder + name);
            shared.noteMade(root / (folder + name));
            for (const std::string& question : asked) {
                SCOPED_TRACE(folder + name + " made, asked " + question);
                const auto fresh = PathLookup().resolve(root / (folder + question));
                const auto found = shared.resolve(root / (folder + question));
                ASSERT_EQ(found.has_value(), fresh.has_value());
                if (fresh) {
                    EXPECT_EQ(found->path, fresh->path);
                }
            }
            const auto fresh = PathLookup().findFirstPlainFile(root / (folder + "*.C?"));
            const auto found = shared.findFirstPlainFile(root / (folder + "*.C?"));
            ASSERT_EQ(found.has_value(), fresh.has_value()) << folder << name;
            if (fresh) {
                EXPECT_EQ(found->path, fresh->path);
            }
        }
    }
    // The case variants made later sort first in byte order, so they are the ones found.
    const auto variant = shared.resolve(root / "lowered/main.PRG");
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant->path, root / "lowered/MAIN.prg");
    const auto blankEnded = shared.resolve(root / "listed/TB.PRG ");
    ASSERT_TRUE(blankEnded);
    EXPECT_EQ(blankEnded->path, root / "listed/tb.prg ");
}

TEST(PathLookup, ResolveForCreateKeepsTheWrittenName)
{
    TempFolder root;
    root.folder("Out/Sub");
    PathLookup lookup;
    EXPECT_EQ(lookup.resolveForCreate(root / "out\\SUB/New.PRG"), root / "Out/Sub/New.PRG");
    EXPECT_EQ(lookup.resolveForCreate(root / "missing/New.prg"), root / "missing/New.prg");
    EXPECT_EQ(lookup.resolveForCreate("plain.prg"), "plain.prg");
}

// Windows drops trailing blanks and dots of each name when it looks a path up: only when the exact
// name is missing, and never leading blanks, which Linux names may carry.
TEST(PathLookup, TrailingBlanksAndDotsDroppedWhenTheExactNameIsMissing)
{
    TempFolder root;
    root.write("tb.prg", "plain");
    root.write("both.prg", "plain");
    root.write("both.prg ", "blank-ended");
    root.write("Dir/x.c");
    root.write("Odd.c ");
    root.write("  lead.prg");

    const std::vector<FindCase> cases = {
        {"tb.prg ", "tb.prg"},
        {"tb.prg.", "tb.prg"},
        {"tb.prg . .  ", "tb.prg"},
        {"TB.PRG  ", "tb.prg"},
        {"tb.prg", "tb.prg"},
        // The exact name wins, whichever of the two is asked for.
        {"both.prg ", "both.prg "},
        {"both.prg", "both.prg"},
        {"both.prg  ", "both.prg"},
        // Every level of the path, folders included.
        {"Dir /x.c", "Dir/x.c"},
        {"dir.. /X.C .", "Dir/x.c"},
        // A Linux name that itself ends with a blank is still found in another letter case.
        {"odd.c ", "Odd.c "},
        {"  lead.prg", "  lead.prg"},
        {"lead.prg", ""},
        {" lead.prg", ""},
        {"tb", ""},
    };
    PathLookup lookup;
    ASSERT_NO_FATAL_FAILURE(
        expectFinds(root, cases, [&](const std::string& path) { return lookup.resolve(path); }));
    // Nothing longer than the system opens is found, whatever the blanks at its end.
    EXPECT_FALSE(lookup.resolve(root / ("tb.prg" + std::string(5000, ' '))));
    // A new file goes into the folder found the same way.
    EXPECT_EQ(lookup.resolveForCreate(root / "DIR. /new.c"), root / "Dir/new.c");
}

TEST(FindFirstPlainFile, WildcardsHiddenAndFolders)
{
    TempFolder root;
    root.write("src/b.prg", "bb");
    root.write("src/ab.prg", "a");
    root.write("src/.aa.prg");
    root.folder("src/aa.prg");
    root.write("src/[x].prg", "brackets");
    root.write("src/.hidden/inner.prg", "in");
    root.write("src/Ж.ch");
    root.write("src/.secret.prg");

    const std::vector<FindCase> cases = {
        {"src/*.prg", "src/[x].prg"},  // "[" sorts before the small letters
        {"src/*a*.prg", "src/ab.prg"}, // .aa.prg hidden, aa.prg a folder
        {"SRC/?.PRG", "src/b.prg"},
        {"src/b*", "src/b.prg"},
        {"src/[x].prg", "src/[x].prg"}, // brackets are plain characters
        {"src/[*", "src/[x].prg"},
        {"src/ж.*", "src/Ж.ch"},
        {"src/aa.prg", ""},                                 // a folder
        {"src/.secret.prg", ""},                            // hidden
        {"src/.hidden/inner.prg", "src/.hidden/inner.prg"}, // a hidden folder on the way counts not
        {"src/*.c", ""},
        {"sr?/b.prg", ""}, // wildcards only in the last part
        {"src/", ""},
    };
    PathLookup lookup;
    ASSERT_NO_FATAL_FAILURE(expectFinds(
        root, cases, [&](const std::string& pattern) { return lookup.findFirstPlainFile(pattern); }));
    EXPECT_EQ(lookup.findFirstPlainFile(root / "src/b.*")->status.size, 2u);
}
