// Compare where only POSIX shows it: a project that cannot be read (a named pipe, a device, a file
// over the read limit), and a working folder on a full disk (a real tmpfs of a few pages).
#include "core/CompareCommand.h"
#include "core/ProjectReader.h"
#include "support/AsNobody_posix.h"
#include "support/SmallFileSystem_posix.h"
#include "tests/core/CompareCommandFixture.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace twinfold {
namespace {

// The project file as the user set it cannot be read: a stop box names the file and why, and the
// table keeps the last Compare's rows, in memory and on disk, as for a project with too many entries.
TEST_F(CompareCommandTest, ProjectThatCannotBeReadIsRefusedNamingTheFileAndTheCause)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string&)> make;
        int nPubLang;
        std::string cause;
    };
    const std::vector<Case> cases = {
        {"named pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, 2,
         "it is not a plain file (a pipe, a socket or a device)"},
        {"link to a device", [](const std::string& p) { ::symlink("/dev/zero", p.c_str()); }, 1,
         "это не обычный файл (канал, сокет или устройство)"},
        {"over the read limit",
         [](const std::string& p) {
             test::writeBytes(p, "a.prg\n");
             std::filesystem::resize_file(test::nativePath(p), (64u << 20) + 1);
         },
         2, "the file is larger than 64 MiB, more than any project"},
    };
    m_folder.write("one/a.prg", "1");
    m_table.open(m_folder.folder("work") + "/", "twinfold.dbf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings(m_folder.write("good.hbp", "a.prg\nb.prg\n"), m_one, m_two);
        ASSERT_TRUE(compare(2));
        ASSERT_EQ(m_table.count(), 2);
        const std::string tableBytes = test::readBytes(m_table.tablePath());

        const std::string project = m_folder.path() + "/bad.hbp";
        std::filesystem::remove(test::nativePath(project));
        c.make(project);
        settings(project, m_one, m_two);
        m_hooks.calls.clear();
        EXPECT_FALSE(compare(c.nPubLang));
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].kind, "stop");
        EXPECT_EQ(m_boxes.boxes[0].title, "Stop");
        const std::string headline =
            c.nPubLang == 1 ? "Не могу прочитать файл проекта:" : "Cannot read the project file:";
        const std::string outcome =
            c.nPubLang == 1 ? "Таблица осталась прежней." : "The table stays as it was.";
        EXPECT_EQ(m_boxes.boxes[0].text,
                  headline + "\r\n" + project + "\r\n\r\n" + c.cause + "\r\n\r\n" + outcome);
        m_boxes.boxes.clear();
        EXPECT_EQ(m_hooks.calls, (std::vector<std::string>{"disable", "enable"}));
        EXPECT_EQ(m_table.count(), 2);
        EXPECT_EQ(test::readBytes(m_table.tablePath()), tableBytes);
    }
}

// A project file this user may not read: access denied. Root reads every file, so the project is
// read as nobody in a child process, which reports the cause.
TEST(LoadProjectFile, ProjectWithoutReadPermissionFailsAsAccessDenied)
{
    TempFolder folder;
    const std::string project = folder.write("locked.hbp", "a.prg\n");
    ::chmod(project.c_str(), 0200);
    ::chmod(folder.path().c_str(), 0755);
    const std::string text = test::runAsNobody([&] {
        FileFailure failure;
        const bool none = LOADPROJECT(kBuildProject, project, {".prg"}, nullptr, &failure).empty();
        return (none ? "" : "entries; ") + failure.path + "|" + failureCauseText(2, failure);
    });
    EXPECT_EQ(text, project + "|access is denied ( DOS error 5 )");
}

// Compare with the working folder on a full disk: the fill cannot be written, a stop box names the
// file and the cause, the table keeps the last Compare's rows and files, and the commands come back.
TEST_F(CompareCommandTest, CompareOnAFullWorkingFolderIsRefusedAndTheTableStays)
{
    const std::string work = m_folder.path() + "/work";
    test::SmallFileSystem disk(work, 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNotMounted();
    m_folder.write("one/a.prg", "1");
    settings(m_folder.write("proj.hbp", "a.prg\nb.prg\n"), m_one, m_two);
    m_table.open(work + "/", "twinfold.dbf");
    ASSERT_TRUE(compare(2));
    const std::string tableBytes = test::readBytes(m_table.tablePath());
    std::string many;
    // Part by part: GCC 12 at -O3 takes a chain of + for overlapping copies (-Wrestrict).
    for (int i = 0; i < 300; ++i) {
        many += 'f';
        many += std::to_string(i);
        many += ".prg\n";
    }
    m_folder.write("proj.hbp", many);
    ASSERT_TRUE(disk.fill());
    for (const int lang : {2, 1}) {
        m_hooks.calls.clear();
        EXPECT_FALSE(compare(lang));
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].title, "Stop");
        EXPECT_EQ(m_boxes.boxes[0].text,
                  lang == 2
                      ? "Cannot write the table file:\r\n" + m_table.tablePath() +
                            "\r\n\r\nthe disk is full ( DOS error 112 )\r\n\r\nThe table stays as it was."
                      : "Не могу записать файл таблицы:\r\n" + m_table.tablePath() +
                            "\r\n\r\nдиск переполнен ( ошибка DOS 112 )\r\n\r\nТаблица осталась прежней.");
        m_boxes.boxes.clear();
        EXPECT_EQ(m_hooks.calls, (std::vector<std::string>{"disable", "enable"}));
        EXPECT_EQ(m_table.count(), 2);
        EXPECT_EQ(test::readBytes(m_table.tablePath()), tableBytes);
    }
    m_table.close();
}

} // namespace
} // namespace twinfold
