/*
 * Plants links, a pipe or another user's file under the name of one of the program's files, and
 * checks that opening, writing and reading leave the victim file unchanged. The fixture's set-up
 * plants one case of the table before each parameterised test, which then checks the victim and
 * what now stands under the name. The remaining tests cover a foreign file under lock, and
 * temporaries: their names, their commit, and a sweep that must spare those of living processes.
 * Cases that need a foreign owner are skipped without root.
 */
#include "platform/OwnFiles.h"

#include "platform/FileSystem.h"
#include "tests/platform/OwnFilesFixture.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace twinfold::platform {
namespace {

using test::kVictim;
using test::readBytes;
using test::TempFolder;

// Describes the name itself, not what a link leads to. If lstat fails the struct stays all zero,
// so a check for a regular file fails instead of reading leftover memory.
struct stat lstatOf(const std::string& path)
{
    struct stat st
    {
    };
    ::lstat(path.c_str(), &st);
    return st;
}

// What may stand under the name of one of the program's files when it comes to open it. Each plants
// its thing at `name` in the folder; `victim` is the file that must come out byte for byte unchanged.
struct Planted
{
    const char* what;
    std::function<void(const TempFolder& folder, const std::string& name, const std::string& victim)> plant;
    bool victimIsMade; // false: the victim must not even come to exist
    // Set where planting gives a file away with chown, which an ordinary user may not do.
    bool needsRoot;
    bool readRefused; // reading cannot harm another user's file; it is only never written in place
};

const std::vector<Planted>& plantedThings()
{
    // Built at the first call, so it does not depend on the order in which static objects are set
    // up.
    static const std::vector<Planted> things = {
        {"a symbolic link to a file",
         [](const TempFolder&, const std::string& name, const std::string& victim) {
             ::symlink(victim.c_str(), name.c_str());
         },
         true, false, true},
        {"a relative symbolic link to a file",
         [](const TempFolder&, const std::string& name, const std::string&) {
             ::symlink("elsewhere/victim", name.c_str());
         },
         true, false, true},
        {"a symbolic link to a name not there yet",
         [](const TempFolder&, const std::string& name, const std::string& victim) {
             // The set-up has already written the victim; removing it leaves the link dangling. An
             // open that creates through the link would bring the victim back, which
             // expectVictimUntouched notices.
             std::filesystem::remove(victim);
             ::symlink(victim.c_str(), name.c_str());
         },
         false, false, true},
        {"a second hard link to a file",
         [](const TempFolder&, const std::string& name, const std::string& victim) {
             ::link(victim.c_str(), name.c_str());
         },
         true, false, true},
        {"another user's file",
         [](const TempFolder&, const std::string& name, const std::string& victim) {
             // A copy changes owner, not the victim, and it holds the same bytes, which the
             // reading test expects to get.
             std::filesystem::copy_file(victim, name);
             ::chown(name.c_str(), 4321, 4321);
         },
         true, true, false},
        {"a named pipe",
         [](const TempFolder&, const std::string& name, const std::string&) { ::mkfifo(name.c_str(), 0666); },
         true, false, true},
    };
    return things;
}

// GoogleTest finds this by argument type and prints the case's words instead of the struct's raw
// bytes.
void PrintTo(const Planted& planted, std::ostream* os)
{
    *os << planted.what;
}

class PlantedInPlace : public ::testing::TestWithParam<Planted>
{
protected:
    void SetUp() override
    {
        // A skip in the set-up returns at once and keeps the test body from running, so no test
        // sees the empty paths.
        if (GetParam().needsRoot && ::geteuid() != 0)
            GTEST_SKIP() << "needs root to give a file another owner";
        victim = folder.write("elsewhere/victim", kVictim);
        name = folder.path("work/twinfold.dbf");
        // The folder must exist before anything is planted in it. The link added next serves the
        // relative case: "elsewhere/victim", read from work, goes through work/elsewhere to
        // ../elsewhere/victim, the victim itself.
        folder.folder("work");
        ::symlink("../elsewhere", folder.path("work/elsewhere").c_str());
        GetParam().plant(folder, name, victim);
    }
    void expectVictimUntouched() const
    {
        if (GetParam().victimIsMade) {
            EXPECT_EQ(readBytes(victim), kVictim);
            EXPECT_TRUE(S_ISREG(lstatOf(victim).st_mode));
        } else {
            // Asks about the name without following it, so even a dangling link left here would
            // count as existing.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(victim)));
        }
    }
    // Together these marks rule out each planted thing: the file type a symbolic link and a pipe,
    // the link count of one a second hard link, the owner another user's file.
    void expectOwnFileHolds(const std::string& content) const
    {
        const struct stat st = lstatOf(name);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(readBytes(name), content);
    }

    TempFolder folder;
    std::string victim, name;
};

TEST_P(PlantedInPlace, OpeningForUpdateRemovesItAndMakesANewFile)
{
    bool created = false;
    const int fd = openOwnFile(name, &created);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_TRUE(created);
    EXPECT_TRUE(writeAll(fd, "table", 5));
    ::close(fd);
    expectOwnFileHolds("table");
    expectVictimUntouched();
}

TEST_P(PlantedInPlace, ChangingInPlaceRefusesItAndRemovesNothing)
{
    EXPECT_EQ(openOwnExistingFile(name), -1);
    expectVictimUntouched();
    // A plain exists would follow the dangling link and report nothing there, though the link
    // still stands.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(name)));
}

TEST_P(PlantedInPlace, WritingWholeReplacesItAsAName)
{
    ASSERT_TRUE(writeOwnFileWhole(name, "log text"));
    expectOwnFileHolds("log text");
    expectVictimUntouched();
    // "elsewhere" is the link from the set-up, so only the program's own file is added to it.
    EXPECT_EQ(folderEntries(folder.path("work")), (std::vector<std::string>{"elsewhere", "twinfold.dbf"}));
}

TEST_P(PlantedInPlace, ReadingDoesNotGoThroughItNorWait)
{
    // Not empty at the start, so the check below shows that a refused read clears it.
    std::string content = "stale";
    // Opening a pipe for reading normally waits for a writer, and none comes here: a call that
    // waited would hang the test.
    const OwnFileRead read = readOwnFile(name, content, 1 << 20);
    if (GetParam().readRefused) {
        EXPECT_NE(read, OwnFileRead::Read);
        EXPECT_TRUE(content.empty());
        EXPECT_FALSE(appendOwnFile(name, "more"));
    } else {
        EXPECT_EQ(read, OwnFileRead::Read);
        EXPECT_EQ(content, kVictim);
    }
    expectVictimUntouched();
}

INSTANTIATE_TEST_SUITE_P(OwnFiles, PlantedInPlace, ::testing::ValuesIn(plantedThings()),
                         [](const ::testing::TestParamInfo<Planted>& info) {
                             // GoogleTest takes no spaces in these names and wants each one
                             // different: "a named pipe" becomes anamedpipe.
                             return test::caseNameOf(info.param.what);
                         });

// Another user's table that a running program holds is left to it, as a second instance's open is.
TEST(OwnFiles, AForeignFileHeldByAnotherProgramStays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file another owner";
    TempFolder folder;
    const std::string file = folder.write("twinfold.dbf", "their rows");
    ASSERT_EQ(::chown(file.c_str(), 4321, 4321), 0);
    // flock asks for no write access, so a descriptor opened for reading can hold the exclusive
    // lock. It stands in for the other program until it is closed.
    const int holder = ::open(file.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(openOwnFile(file), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(holder);
    EXPECT_EQ(readBytes(file), "their rows");
    EXPECT_EQ(lstatOf(file).st_uid, 4321u);
}

TEST(TemporaryFiles, AreHiddenBesideTheirFileCarryTheProcessIdAndGoUnlessCommitted)
{
    TempFolder folder;
    const std::string final = folder.path("copy20160401-14-05-09.log");
    std::string seen;
    {
        TemporaryFile temporary(final);
        ASSERT_TRUE(temporary.valid());
        seen = fileNameOf(temporary.path());
        EXPECT_EQ(folderOf(temporary.path()), folder.asFolder());
        // rfind with position 0 tests for a beginning only; what follows the process id is left
        // open.
        EXPECT_EQ(seen.rfind(".~copy20160401-14-05-09.log.twinfold-" + std::to_string(::getpid()) + "-", 0),
                  0u)
            << seen;
        // The mask takes in the set-id and sticky bits too, so the mode must be exactly 0600.
        EXPECT_EQ(lstatOf(temporary.path()).st_mode & 07777, 0600u);
    }
    EXPECT_TRUE(folderEntries(folder.path()).empty()) << seen;

    TemporaryFile temporary(final);
    ASSERT_TRUE(writeAll(temporary.fd(), "done", 4));
    ASSERT_TRUE(temporary.commit());
    EXPECT_EQ(readBytes(final), "done");
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"copy20160401-14-05-09.log"}));
}

TEST(TemporaryFiles, CommitWithoutReplaceKeepsWhatStandsThere)
{
    TempFolder folder;
    const std::string final = folder.write("a.zip", "older");
    TemporaryFile temporary(final);
    ASSERT_TRUE(writeAll(temporary.fd(), "newer", 5));
    EXPECT_FALSE(temporary.commit(false));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readBytes(final), "older");
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"a.zip"}));

    const std::string link = folder.path("b.zip");
    ASSERT_EQ(::symlink("a.zip", link.c_str()), 0);
    // The link itself counts as standing there: the commit must fail and must not write through it
    // to a.zip.
    TemporaryFile overLink(link);
    EXPECT_FALSE(overLink.commit(false));
    EXPECT_EQ(readBytes(final), "older");
}

// A child that has already ended: its process id belongs to no process (for the moment of the test).
pid_t goneProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now; until then an ended child remains as a zombie and
    // keeps its process id.
    return child;
}

TEST(TemporaryFiles, OnlyThoseOfProcessesNoLongerAliveAreSweptAway)
{
    TempFolder folder;
    const pid_t gone = goneProcessId();
    // This child sleeps until it is killed below, so its id belongs to a living process during the
    // first sweep.
    const pid_t alive = ::fork();
    if (alive == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string self = std::to_string(::getpid());
    // A temporary in use under our own process id, which both sweeps must leave.
    TemporaryFile held(folder.path("held.prg"));
    ASSERT_TRUE(held.valid());

    const std::string ofGone = temporaryNameFor("main.prg", gone, 3);
    const std::string ofGoneLong = temporaryNameFor(std::string(200, 'n') + ".prg", gone, 0);
    const std::string ofAlive = temporaryNameFor("main.prg", alive, 0);
    // Our own id again, but no temporary this run has made: the process is alive, so the id alone
    // cannot tell this leftover from the held one.
    const std::string ofEarlierRunWithOurId = temporaryNameFor("main.prg", ::getpid(), 999999);
    // Each kept name misses something a leftover needs: an ended process, this host's tag, any
    // mark at all, a process id, a proper tag where "x" stands, or the leading ".~". The last is
    // the held temporary.
    const test::Leftovers leftovers{{ofGone, ofGoneLong, ofEarlierRunWithOurId},
                                    {ofAlive, test::onOtherHost(ofGone), "main.prg", ".~main.prg.tmp",
                                     ".~main.prg.twinfold-" + std::to_string(gone) + "-x-1.tmp",
                                     "main.prg.twinfold-" + std::to_string(gone) + ".tmp",
                                     fileNameOf(held.path())}};
    leftovers.writeInto(folder);
    // A link and a folder under a leftover's name are not files of ours: they stay, and so does the
    // link's target.
    const std::string victim = folder.write("victim", kVictim);
    const std::string linkName = temporaryNameFor("link.prg", gone, 1);
    ASSERT_EQ(::symlink(victim.c_str(), folder.path(linkName).c_str()), 0);
    const std::string folderName = temporaryNameFor("folder.prg", gone, 2);
    folder.folder(folderName);

    // The count must be three, so the link and the folder may not be counted as removed either.
    EXPECT_EQ(removeStaleTemporaries(folder.asFolder()), static_cast<int>(leftovers.swept.size()));
    leftovers.expectSweptFrom(folder);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path(linkName)));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path(folderName)));
    EXPECT_EQ(readBytes(victim), kVictim);
    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);
    // Once that process has ended, its temporary goes too (the folder named without its "/").
    EXPECT_EQ(removeStaleTemporaries(folder.path()), 1);
    // The child was killed and waited for before this sweep, so its id was free; the one removal
    // counted is this file.
    EXPECT_FALSE(std::filesystem::exists(folder.path(ofAlive)));
    EXPECT_TRUE(std::filesystem::exists(held.path()));
}

} // namespace
} // namespace twinfold::platform

// Defined outside the unnamed namespace, so that the tests shared by all systems can link to it.
// Inode numbers are unique only within one file system, enough for comparing the same path before
// and after; a path that cannot be read gives 0.
std::uint64_t twinfold::test::fileIdentityOf(const std::string& path)
{
    struct stat st
    {
    };
    ::lstat(path.c_str(), &st);
    return static_cast<std::uint64_t>(st.st_ino);
}
