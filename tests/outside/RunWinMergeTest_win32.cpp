// The Run column and File open on Windows: WinMerge found through its uninstall entry and started by
// the shell, checked by a stand-in in WinMerge's place that writes down what it was given.
#include "outside/CompareTool.h"

#include "support/RecordingBoxes.h"
#include "support/RegistryEntries_win32.h"
#include "support/StandInRun_win32.h"
#include "tests/outside/RunColumnRows.h"

#include <gtest/gtest.h>

namespace twinfold {
namespace {

using test::RecordingBoxes;
using test::RegistryEntries;
using test::rowOf;
using test::StandInRun;

const std::string kInstallerEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\WinMerge_is1";

class RunWinMergeWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (RegistryEntries::exists(HKEY_LOCAL_MACHINE, kInstallerEntry))
            GTEST_SKIP() << "WinMerge is installed in this registry; the test needs one of its own";
        m_a = m_run.folder().path("A") + "\\";
        m_b = m_run.folder().path("B") + "\\";
        m_run.folder().write("A\\main.c", "1");
        m_run.folder().write("B\\main.c", "2");
    }

    // WinMerge's uninstall entry as its installer writes it, for the folder given.
    void registerWinMerge(const std::string& folder)
    {
        ASSERT_TRUE(m_registry.add(kInstallerEntry, {{"DisplayIcon", folder + "\\WinMergeU.exe"},
                                                     {"Inno Setup: App Path", folder}}));
    }

    StandInRun m_run;
    RegistryEntries m_registry{HKEY_LOCAL_MACHINE};
    std::string m_a, m_b;
};

TEST_F(RunWinMergeWindows, StartsTheInstalledProgramWithTheRowsTwoPaths)
{
    const std::string program = m_run.install("Program Files\\WinMerge\\WinMergeU.exe");
    registerWinMerge(m_run.folder().path("Program Files\\WinMerge"));
    struct Case
    {
        std::string what, file2;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"both sides", "main.c", {m_a + "main.c", m_b + "main.c"}},
        // The side without the file hands on its folder, its closing "\" kept.
        {"only in folder 1", "", {m_a + "main.c", m_b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_run.forget();
        RecordingBoxes boxes;
        RUNCOMPARE(rowOf(m_a, "main.c", m_b, c.file2), 2, boxes);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(m_run.arguments(), c.expected);
    }
}

TEST_F(RunWinMergeWindows, ReportsAMissingProgramInTheInstallFolderWithItsPath)
{
    const std::string folder = m_run.folder().path("Program Files\\WinMerge");
    registerWinMerge(folder);
    RecordingBoxes english, russian;
    RUNCOMPARE(rowOf(m_a, "main.c", m_b, "main.c"), 2, english);
    RUNCOMPARE(rowOf(m_a, "main.c", m_b, "main.c"), 1, russian);
    ASSERT_EQ(english.boxes.size(), 1u);
    EXPECT_EQ(english.boxes[0].title, "Stop");
    EXPECT_EQ(english.boxes[0].text, "Error start WinMergeU.exe !\r\n\r\nNo file on your computer as well !\r\n\r\n" +
                                         folder + "\\WinMergeU.exe\r\n\r\n");
    ASSERT_EQ(russian.boxes.size(), 1u);
    EXPECT_EQ(russian.boxes[0].text, "Ошибка запуска WinMergeU.exe !\r\n\r\nНет файла на вашем копьютере !\r\n\r\n" +
                                         folder + "\\WinMergeU.exe\r\n\r\n");
    EXPECT_FALSE(m_run.started(std::chrono::milliseconds(300)));
}

TEST_F(RunWinMergeWindows, ReportsWinMergeNotInstalledWithTheTextsAlone)
{
    // An uninstall list without WinMerge in it.
    ASSERT_TRUE(m_registry.add("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\7-Zip",
                               {{"DisplayIcon", "C:\\Program Files\\7-Zip\\7zFM.exe"}}));
    struct Case
    {
        int language;
        std::string text;
    };
    const std::vector<Case> cases{
        {1, "Ошибка запуска WinMergeU.exe !\r\n\r\nНе установлена эта программа на вашем копьютере !\r\n\r\n"},
        {2, "Error start WinMergeU.exe !\r\n\r\nDo not set this program on your computer as well !\r\n\r\n"},
    };
    for (const Case& c : cases) {
        RecordingBoxes boxes;
        RUNCOMPARE(rowOf(m_a, "main.c", m_b, "main.c"), c.language, boxes);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, "stop");
        EXPECT_EQ(boxes.boxes[0].title, "Stop");
        EXPECT_EQ(boxes.boxes[0].text, c.text);
    }
}

TEST_F(RunWinMergeWindows, FileOpenHandsTheSidesFileToItsApplication)
{
    RegistryEntries classes(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(classes.add("Software\\Classes\\.twinfoldtest", {{"", "Twinfold.TestFile"}}));
    ASSERT_TRUE(classes.add("Software\\Classes\\Twinfold.TestFile\\shell\\open\\command",
                            {{"", StandInRun::openCommand()}}));
    const std::string file = m_run.folder().write("B\\Отчёт & план.twinfoldtest");
    EXPECT_EQ(RUNFILE(rowOf(m_a, "Отчёт & план.twinfoldtest", m_b, "Отчёт & план.twinfoldtest"), 2), file);
    EXPECT_EQ(m_run.arguments(), std::vector<std::string>{file});
}

} // namespace
} // namespace twinfold
