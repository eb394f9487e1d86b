// The Linux side of start-up's paths: "/" between the parts, the configuration's XDG folder, a
// killed run's process id, hidden names.
#include "core/StartupPaths.h"

#include "core/WorkTable.h"
#include "tests/core/StartupPathsCases.h"
#include "platform/OwnFiles.h"
#include "support/RecordingBoxes.h"
#include "support/ScopedVariable.h"
#include "support/SmallFileSystem_posix.h"
#include "tests/core/TableTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace twinfold {
namespace {

using test::RecordingBoxes;
using test::TempFolder;

TEST(StartupPaths, NamesFollowTheExecutableAndTheCurrentFolder)
{
    test::expectTableNames({
        {"/opt/tools/Other.exe", "/home/u/work", "/home/u/work/BACKUP/Other.dbf",
         "/home/u/work/BACKUP/Other.fpt", "/home/u/work/BACKUP/Other.dbf.cdx"},
        {"/usr/bin/twinfold", "/srv", "/srv/BACKUP/twinfold.dbf", "/srv/BACKUP/twinfold.fpt",
         "/srv/BACKUP/twinfold.dbf.cdx"},
        {"/usr/bin/twinfold-1.0", "/srv", "/srv/BACKUP/twinfold-1.0.dbf", "/srv/BACKUP/twinfold-1.0.fpt",
         "/srv/BACKUP/twinfold-1.0.dbf.cdx"},
        {"/usr/bin/tool.exe.exe", "/", "//BACKUP/tool.exe.dbf", "//BACKUP/tool.exe.fpt",
         "//BACKUP/tool.exe.dbf.cdx"},
    });
}

// The configuration stays beside a copy of the program in the user's own folder; an installed
// program, or one in a folder the user does not own or may not write, keeps it in the user's
// configuration folder. Root may write /usr/bin, but a configuration there would be shared by all.
TEST(ConfigurationFolder, BesideTheExecutableOnlyInAFolderOfTheUsersOwn)
{
    TempFolder root;
    test::ScopedVariable configHome("XDG_CONFIG_HOME", root.path("xdg"));
    const std::string own = root.folder("own") + "/";
    const std::string readOnly = root.folder("read-only") + "/";
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const std::string user = root.path("xdg/twinfold/");
    test::expectConfigurationFolders({
        {own + "twinfold", own},
        {readOnly + "twinfold", user},
        {root.path("gone/twinfold"), user},
        {"/usr/bin/twinfold", user},
        {"/usr/local/bin/twinfold", user},
        {"/opt/twinfold/bin/twinfold", user},
    });
    EXPECT_TRUE(std::filesystem::is_directory(user));
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

TEST(ConfigurationFolder, AFolderOfAnotherUserIsNotTheUsersOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder away";
    TempFolder root;
    test::ScopedVariable configHome("XDG_CONFIG_HOME", root.path("xdg"));
    const std::string other = root.folder("other");
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
    EXPECT_EQ(configurationFolder(other + "/twinfold"), root.path("xdg/twinfold/"));
    EXPECT_EQ(configurationFolder(root.folder("mine") + "/twinfold"), root.folder("mine") + "/");
}

TEST(UserFolders, FollowTheXdgVariablesAndIgnoreARelativeOne)
{
    struct Case
    {
        std::optional<std::string> dataHome;
        const char* expected;
    };
    test::ScopedVariable home("HOME", std::string("/home/u"));
    const Case cases[] = {
        {std::nullopt, "/home/u/.local/share/twinfold"},
        {std::string("/data"), "/data/twinfold"},
        {std::string("relative"), "/home/u/.local/share/twinfold"},
        {std::string(""), "/home/u/.local/share/twinfold"},
    };
    for (const Case& c : cases) {
        test::ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(userDataFolder(), c.expected);
    }
}

// A run killed while it wrote a memo, a log or an archive left its temporary in BACKUP; the next start
// there removes it, and nothing else.
TEST(MyOpenDbf, TemporariesOfAKilledRunAreRemovedAtStart)
{
    TempFolder current;
    const std::string backup = current.folder("BACKUP") + "/";
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string leftover = platform::temporaryNameFor("TwinfoldZip20160401-13-05-09.zip", gone, 0);
    test::writeBytes(backup + leftover, "half an archive");
    test::writeBytes(backup + "copy20160401-10-00-00.log", "kept");
    RecordingBoxes boxes;
    WorkTable table;
    ASSERT_TRUE(MYOPENDBF(table, backup, "twinfold.dbf", boxes));
    EXPECT_FALSE(std::filesystem::exists(backup + leftover));
    EXPECT_EQ(test::readBytes(backup + "copy20160401-10-00-00.log"), "kept");
    table.close();
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A start whose work table cannot be made or written (BACKUP on a full disk, a folder standing in the
// way of the table or its memo) ends with a stop box that names the file and the cause, before any
// window and without the general error report; what it made in BACKUP is gone again, and a leftover
// table it meant to reuse stays as it was.
TEST(MyOpenDbf, TableThatCannotBeWrittenAtStartIsNamedAndLeavesNothing)
{
    struct Case
    {
        const char* what;
        bool fullDisk;
        std::function<void(const std::string& backup)> prepare;
        const char* namedFile;
        const char* cause;
        std::vector<std::string> leftInBackup;
    };
    const auto leftover = [](const std::string& backup) {
        WorkTable earlier;
        earlier.open(backup, "twinfold.dbf");
        earlier.close(); // a run that ended without its shutdown: the files stay
    };
    const auto folder = [](const char* name) {
        return [name](const std::string& backup) { std::filesystem::create_directory(backup + name); };
    };
    const char* const full = "the disk is full ( DOS error 112 )";
    // The cases on a full disk come last: where no file system may be mounted, they are skipped.
    const std::vector<Case> cases = {
        {"a folder in place of the table file", false, folder("twinfold.dbf"), "twinfold.dbf",
         "read or write error ( DOS error 31 )", {"twinfold.dbf"}},
        {"a folder in place of the memo file", false, folder("twinfold.fpt"), "twinfold.fpt",
         "read or write error ( DOS error 31 )", {"twinfold.fpt"}},
        {"BACKUP on a full disk", true, [](const std::string&) {}, "twinfold.dbf", full, {"filler"}},
        {"a leftover table on a full disk", true, leftover, "twinfold.dbf", full,
         {"filler", "twinfold.dbf", "twinfold.fpt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder current;
        const std::string backup = current.asFolder() + "BACKUP/";
        std::optional<test::SmallFileSystem> disk;
        if (c.fullDisk) {
            disk.emplace(current.path("BACKUP"), 256 * 1024);
            if (!disk->mounted())
                GTEST_SKIP() << disk->whyNotMounted();
        } else {
            std::filesystem::create_directory(current.path("BACKUP"));
        }
        c.prepare(backup);
        const auto bytesOf = [](const std::string& file) {
            return std::filesystem::is_regular_file(file) ? test::readBytes(file) : std::string();
        };
        const std::string tableBefore = bytesOf(backup + "twinfold.dbf");
        const std::string memoBefore = bytesOf(backup + "twinfold.fpt");
        if (disk) {
            ASSERT_TRUE(disk->fill());
        }

        RecordingBoxes boxes;
        WorkTable table;
        EXPECT_FALSE(MYOPENDBF(table, backup, "twinfold.dbf", boxes));
        EXPECT_FALSE(table.isOpen());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, "stop");
        EXPECT_EQ(boxes.boxes[0].title, "Stop");
        EXPECT_EQ(boxes.boxes[0].text, "Cannot write the work table:\r\n" + backup + c.namedFile + "\r\n\r\n" +
                                           c.cause + "\r\n\r\nThe program cannot run without it and ends.");
        EXPECT_EQ(namesIn(backup), c.leftInBackup);
        EXPECT_EQ(bytesOf(backup + "twinfold.dbf"), tableBefore);
        EXPECT_EQ(bytesOf(backup + "twinfold.fpt"), memoBefore);
    }
}

TEST(MyOpenDbf, HiddenTableFileDoesNotCountAsThere)
{
    TempFolder current;
    RecordingBoxes boxes;
    WorkTable table;
    EXPECT_FALSE(MYOPENDBF(table, current.asFolder(), ".twinfold.dbf", boxes));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Stop");
    EXPECT_EQ(boxes.boxes[0].text, "Not dBase " + current.asFolder() + ".twinfold.dbf");
    EXPECT_FALSE(table.isOpen());
}

} // namespace
} // namespace twinfold
