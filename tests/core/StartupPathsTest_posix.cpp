// The Linux side of start-up's paths: "/" between the parts, the configuration's XDG folder, a
// killed run's process id, hidden names.
#include "core/StartupPaths.h"

#include "core/WorkTable.h"
#include "tests/core/StartupPathsCases.h"
#include "platform/OwnFiles.h"
#include "support/RecordingBoxes.h"
#include "support/ScopedVariable.h"
#include "tests/core/TableTestSupport.h"

#include <filesystem>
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
