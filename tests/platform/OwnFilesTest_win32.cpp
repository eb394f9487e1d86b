#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"
#include "platform/WideText.h"
#include "tests/platform/OwnFilesFixture.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

std::uint64_t twinfold::test::fileIdentityOf(const std::string& path)
{
    const HANDLE handle =
        ::CreateFileW(platform::toWide(path).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle != INVALID_HANDLE_VALUE) {
        ::GetFileInformationByHandle(handle, &info);
        ::CloseHandle(handle);
    }
    return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// Windows: a reparse point (a symbolic link, a junction) or a second hard link in place of one of the
// program's files is what a symbolic link is on Linux: removed as a name, never written through.
namespace twinfold::platform {
namespace {

using test::fileIdentityOf;
using test::kVictim;
using test::readBytes;
using test::TempFolder;

DWORD attributesOf(const std::string& path)
{
    return ::GetFileAttributesW(toWide(path).c_str());
}

// What may stand under the name of one of the program's files. plant returns false when this system
// cannot make it (symbolic links need a privilege or developer mode; Wine makes none).
struct Planted
{
    const char* what;
    std::function<bool(const std::string& name, const std::string& victim)> plant;
};

const std::vector<Planted>& plantedThings()
{
    static const std::vector<Planted> things = {
        {"a second hard link to a file",
         [](const std::string& name, const std::string& victim) {
             return ::CreateHardLinkW(toWide(name).c_str(), toWide(victim).c_str(), nullptr) != 0;
         }},
        {"a symbolic link to a file",
         [](const std::string& name, const std::string& victim) {
             ::CreateSymbolicLinkW(toWide(name).c_str(), toWide(victim).c_str(),
                                   SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
             return (attributesOf(name) & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                    attributesOf(name) != INVALID_FILE_ATTRIBUTES;
         }},
        {"a symbolic link to a folder",
         [](const std::string& name, const std::string& victim) {
             ::CreateSymbolicLinkW(toWide(name).c_str(), toWide(folderOf(victim)).c_str(),
                                   SYMBOLIC_LINK_FLAG_DIRECTORY |
                                       SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
             return (attributesOf(name) & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                    attributesOf(name) != INVALID_FILE_ATTRIBUTES;
         }},
    };
    return things;
}

void PrintTo(const Planted& planted, std::ostream* os)
{
    *os << planted.what;
}

class PlantedInPlace : public ::testing::TestWithParam<Planted>
{
protected:
    void SetUp() override
    {
        victim = folder.write("elsewhere/victim", kVictim);
        folder.folder("work");
        name = folder.path("work") + "\\twinfold.dbf";
        if (!GetParam().plant(name, victim))
            GTEST_SKIP() << "this system cannot make " << GetParam().what;
    }
    void expectVictimUntouched() const
    {
        EXPECT_EQ(readBytes(victim), kVictim);
        EXPECT_EQ(attributesOf(victim) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
        EXPECT_EQ(folderEntries(folder.path("elsewhere")), (std::vector<std::string>{"victim"}));
    }
    void expectOwnFileHolds(const std::string& content) const
    {
        const DWORD attributes = attributesOf(name);
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(attributes &
                      (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN),
                  0u);
        EXPECT_NE(fileIdentityOf(name), fileIdentityOf(victim));
        EXPECT_EQ(readBytes(name), content);
    }

    TempFolder folder;
    std::string victim, name;
};

TEST_P(PlantedInPlace, OpeningForUpdateRemovesItAndMakesANewFile)
{
    bool created = false;
    const int fd = openOwnFile(name, &created);
    ASSERT_GE(fd, 0) << errno;
    EXPECT_TRUE(created);
    EXPECT_TRUE(writeAll(fd, "table", 5));
    ::_close(fd);
    expectOwnFileHolds("table");
    expectVictimUntouched();
}

TEST_P(PlantedInPlace, ChangingInPlaceRefusesItAndRemovesNothing)
{
    EXPECT_EQ(openOwnExistingFile(name), -1);
    EXPECT_FALSE(appendOwnFile(name, "more"));
    expectVictimUntouched();
    EXPECT_NE(attributesOf(name), INVALID_FILE_ATTRIBUTES);
}

TEST_P(PlantedInPlace, WritingWholeReplacesItAsAName)
{
    ASSERT_TRUE(writeOwnFileWhole(name, "log text"));
    expectOwnFileHolds("log text");
    expectVictimUntouched();
    EXPECT_EQ(folderEntries(folder.path("work")), (std::vector<std::string>{"twinfold.dbf"}));
}

TEST_P(PlantedInPlace, ReadingDoesNotGoThroughIt)
{
    std::string content = "stale";
    EXPECT_EQ(readOwnFile(name, content, 1 << 20), OwnFileRead::NotOurs);
    EXPECT_TRUE(content.empty());
    expectVictimUntouched();
}

INSTANTIATE_TEST_SUITE_P(OwnFiles, PlantedInPlace, ::testing::ValuesIn(plantedThings()),
                         [](const ::testing::TestParamInfo<Planted>& info) {
                             return test::caseNameOf(info.param.what);
                         });

// The table's lock keeps a second holder away, as flock does on Linux, and no reader: Windows locks
// are mandatory, so it lies on a byte past any data.
TEST(OwnFiles, TheExclusiveLockKeepsASecondHolderAwayButNoReader)
{
    TempFolder folder;
    const std::string table = folder.path("twinfold.dbf");
    const int first = openOwnFile(table);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(lockExclusively(first));
    ASSERT_TRUE(writeAt(first, "rows", 4, 0));
    const int second = openOwnFile(table);
    ASSERT_GE(second, 0);
    errno = 0;
    EXPECT_FALSE(lockExclusively(second));
    EXPECT_EQ(errno, EWOULDBLOCK);
    std::string content;
    EXPECT_EQ(readOwnFile(table, content, 100), OwnFileRead::Read);
    EXPECT_EQ(content, "rows");
    ::_close(second);
    ::_close(first);
    const int again = openOwnFile(table);
    ASSERT_GE(again, 0);
    EXPECT_TRUE(lockExclusively(again));
    ::_close(again);
}

TEST(TemporaryFiles, AreHiddenBesideTheirFileCarryTheProcessIdAndGoUnlessCommitted)
{
    TempFolder folder;
    const std::string final = folder.path("copy20160401-14-05-09.log");
    {
        TemporaryFile temporary(final);
        ASSERT_TRUE(temporary.valid());
        const std::string name = fileNameOf(temporary.path());
        EXPECT_EQ(name.rfind(".~copy20160401-14-05-09.log.twinfold-" +
                                 std::to_string(::GetCurrentProcessId()) + "-",
                             0),
                  0u)
            << name;
        // The attribute, not the dot, hides it from a Compare on Windows.
        EXPECT_TRUE(fileStatus(temporary.path()).isHidden);
    }
    EXPECT_TRUE(folderEntries(folder.path()).empty());

    TemporaryFile temporary(final);
    ASSERT_TRUE(writeAll(temporary.fd(), "done", 4));
    ASSERT_TRUE(temporary.sync());
    ASSERT_TRUE(temporary.commit());
    EXPECT_EQ(readBytes(final), "done");
    // The final file is no longer hidden, as its temporary was.
    EXPECT_TRUE(isPlainFile(final));
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"copy20160401-14-05-09.log"}));
}

TEST(TemporaryFiles, ReadOnlyCommitsAndWithoutReplaceWhatStandsThereStays)
{
    TempFolder folder;
    const std::string final = folder.path("a.zip");
    {
        TemporaryFile temporary(final);
        ASSERT_TRUE(writeAll(temporary.fd(), "older", 5));
        ASSERT_TRUE(temporary.setPermissions(0444));
        ASSERT_TRUE(temporary.commit(false));
    }
    EXPECT_TRUE(fileStatus(final).isReadOnly);
    EXPECT_FALSE(fileStatus(final).isHidden);
    TemporaryFile temporary(final);
    ASSERT_TRUE(writeAll(temporary.fd(), "newer", 5));
    ASSERT_TRUE(temporary.setPermissions(0444));
    EXPECT_FALSE(temporary.commit(false));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readBytes(final), "older");
    // A read-only temporary goes as well, though Windows refuses to delete read-only files.
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"a.zip"}));
}

// A program that holds the final file open without letting others delete it keeps it as it is: the
// rename fails with the DOS "access denied" a copy log reports, and no temporary is left.
TEST(TemporaryFiles, AFinalFileHeldOpenByAnotherProgramStays)
{
    TempFolder folder;
    const std::string final = folder.write("main.prg", "older");
    const HANDLE holder =
        ::CreateFileW(toWide(final).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    TemporaryFile temporary(final);
    ASSERT_TRUE(writeAll(temporary.fd(), "newer", 5));
    EXPECT_FALSE(temporary.commit());
    EXPECT_EQ(dosErrorCode(errno, final), 5);
    ::CloseHandle(holder);
    EXPECT_EQ(readBytes(final), "older");
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"main.prg"}));
}

// A child held suspended lives; one ended is gone, even while its handle keeps the process object.
class Child
{
public:
    Child()
    {
        wchar_t command[] = L"cmd.exe /c exit";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        m_started =
            ::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &m_process) != 0;
    }
    ~Child()
    {
        end();
        if (m_started) {
            ::CloseHandle(m_process.hThread);
            ::CloseHandle(m_process.hProcess);
        }
    }
    bool started() const { return m_started; }
    long id() const { return static_cast<long>(m_process.dwProcessId); }
    void end()
    {
        if (m_started && ::TerminateProcess(m_process.hProcess, 0))
            ::WaitForSingleObject(m_process.hProcess, INFINITE);
    }

private:
    PROCESS_INFORMATION m_process{};
    bool m_started = false;
};

TEST(TemporaryFiles, OnlyThoseOfProcessesNoLongerAliveAreSweptAway)
{
    TempFolder folder;
    Child gone, alive;
    ASSERT_TRUE(gone.started() && alive.started());
    gone.end();
    TemporaryFile held(folder.path("held.prg"));
    ASSERT_TRUE(held.valid());

    const std::string ofGone = temporaryNameFor("main.prg", gone.id(), 3);
    const std::string ofGoneReadOnly = temporaryNameFor("ro.prg", gone.id(), 4);
    const std::string ofAlive = temporaryNameFor("main.prg", alive.id(), 0);
    const std::string ofEarlierRunWithOurId = temporaryNameFor("main.prg", ::GetCurrentProcessId(), 999999);
    const test::Leftovers leftovers{
        {ofGone, ofGoneReadOnly, ofEarlierRunWithOurId},
        {ofAlive, test::onOtherHost(ofGone), "main.prg", ".~main.prg.tmp", fileNameOf(held.path())}};
    leftovers.writeInto(folder);
    ASSERT_TRUE(::SetFileAttributesW(toWide(folder.path(ofGoneReadOnly)).c_str(),
                                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    // A folder under a leftover's name is no file of ours.
    const std::string folderName = temporaryNameFor("folder.prg", gone.id(), 2);
    folder.folder(folderName);

    EXPECT_EQ(removeStaleTemporaries(folder.asFolder()), static_cast<int>(leftovers.swept.size()));
    leftovers.expectSweptFrom(folder);
    EXPECT_TRUE(isFolder(folder.path(folderName)));
    alive.end();
    // Once that process has ended, its temporary goes too (the folder named without its separator).
    EXPECT_EQ(removeStaleTemporaries(folder.path()), 1);
    EXPECT_EQ(attributesOf(folder.path(ofAlive)), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributesOf(held.path()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
} // namespace twinfold::platform
