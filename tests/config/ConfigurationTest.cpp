/*
 * Pins down how Configuration reads and writes its settings file, mostly by exact bytes. A test
 * writes twinfold.cnfg itself or has INIFILEYES create it, then loads or saves through
 * Configuration and compares both the values and the raw file. A loaded record can draw on three
 * sources: folders set for the run, the stored file, and defaults derived from the executable's
 * path. Warnings raised while saving land in m_boxes, where tests can inspect them.
 */
#include "config/Configuration.h"

#include "config/IniFile.h"
#include "support/RecordingBoxes.h"
#include "support/TempFolder.h"
#include "core/DateTime.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace twinfold {
namespace {

using test::readBytes;
using test::RecordingBoxes;
using test::TempFolder;

// Whatever follows the last line break is kept as a final element, so "a\r\nb\r\n" gives "a", "b"
// and an empty string. A lone \n does not split and would show up inside a line.
std::vector<std::string> crLfLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The condition sets end before the body uses it, and the step of 2 skips both characters of
    // the break.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    lines.push_back(bytes.substr(start));
    return lines;
}

// The program installed as <tmp>/tools/twinfold/twinfold.
class ConfigurationTest : public ::testing::Test
{
protected:
    // The executable is only a path and no file is made for it. The configuration file is missing
    // too, so a test that needs one has to write it or call INIFILEYES.
    ConfigurationTest()
        : m_executable(m_folder.folder("tools/twinfold") + "/twinfold"), m_configuration(m_executable),
          m_file(m_folder.path("tools/twinfold/twinfold.cnfg"))
    {
    }
    // Replaces the whole file with the given bytes, so a test decides on line ends and encoding
    // itself.
    void writeConfig(const std::string& bytes) { m_folder.write("tools/twinfold/twinfold.cnfg", bytes); }

    // Members are initialised in the order declared here, not in that of the initialiser list: the
    // folder must come before the executable's path, and that before the configuration built from
    // it.
    TempFolder m_folder;
    std::string m_executable;
    Configuration m_configuration;
    // Worked out apart from Configuration, so that filePath() can be checked against it.
    std::string m_file;
    RecordingBoxes m_boxes;
};

// Only a final ".exe" is replaced by ".cnfg". The ".0" of twinfold-1.0 is part of the name and
// stays, and so does an ".exe" in the middle.
TEST_F(ConfigurationTest, FileLiesBesideTheExecutable)
{
    EXPECT_EQ(m_configuration.filePath(), m_file);
    EXPECT_EQ(configFilePath(m_folder.path("tools/twinfold/Twinfold.exe")),
              m_folder.path("tools/twinfold/Twinfold.cnfg"));
    EXPECT_EQ(configFilePath(m_folder.path("tools/twinfold/twinfold-1.0")),
              m_folder.path("tools/twinfold/twinfold-1.0.cnfg"));
    EXPECT_EQ(configFilePath(m_folder.path("tools/twinfold/a.exe.bin")),
              m_folder.path("tools/twinfold/a.exe.bin.cnfg"));
}

// Folders named on the command line hold for the run and leave the file alone; saving a record in
// the settings dialog writes it, and from then on the file counts again.
TEST_F(ConfigurationTest, CommandLineFoldersHoldForTheRunUntilARecordIsSaved)
{
    // The file types are left on except lCheckC, the third switch, which the check on switches[2]
    // uses to see that they come from the file.
    const std::string stored = "[/FilesProcessing]\r\nPath1=/stored/one/\r\nPath2=/stored/two/\r\n"
                               "FileProject=/stored/p.hbp\r\nlCheckC=F\r\n";
    writeConfig(stored);
    // nullopt means that no project was named, which is different from naming an empty one.
    m_configuration.setRunFolders(RunFolders{"/run/one/", "/run/two/", std::nullopt});
    SettingsRecord record = m_configuration.MYCONFIGLOAD();
    EXPECT_EQ(record.folder1, "/run/one/");
    EXPECT_EQ(record.folder2, "/run/two/");
    EXPECT_EQ(record.projectFile, "/stored/p.hbp") << "no project given: the stored one";
    EXPECT_FALSE(record.switches[2]) << "the file types stay the stored ones";
    // Loading with run folders must not write: the bytes are still those stored.
    EXPECT_EQ(readBytes(m_file), stored);

    m_configuration.setRunFolders(RunFolders{"/run/one/", "/run/two/", std::string("/run/p.lst")});
    EXPECT_EQ(m_configuration.MYCONFIGLOAD().projectFile, "/run/p.lst");

    // The loaded record carries the run's folders, so saving it unchanged is what moves them into
    // the file.
    record = m_configuration.MYCONFIGLOAD();
    m_configuration.MYCONFIGSAVE(record, m_boxes);
    EXPECT_NE(readBytes(m_file).find("Path1=/run/one/\r\n"), std::string::npos);
    EXPECT_NE(readBytes(m_file).find("FileProject=/run/p.lst\r\n"), std::string::npos);
    // With the run folders still in force this edit would be hidden and the load would return
    // /run/one/.
    writeConfig("[/FilesProcessing]\r\nPath1=/edited/\r\nPath2=/b/\r\nFileProject=/p.hbp\r\n");
    EXPECT_EQ(m_configuration.MYCONFIGLOAD().folder1, "/edited/");
}

TEST_F(ConfigurationTest, FirstStartWritesOnlyTheInformationBlock)
{
    // The first two lines are joined into the Program value, with their leading blanks. The notice
    // is left out, and the other lines give only what follows their colon.
    const std::vector<std::string> about = {" Twinfold !",
                                            " Version 0.6 - 01.04.2016",
                                            " (c) notice",
                                            "Operating System: Linux 6.1 x86_64",
                                            "Developed in : Qt 6.4.2",
                                            "Language : C++20",
                                            "Compiler : GCC 12.2.0"};
    m_configuration.INIFILEYES(about);
    const std::vector<std::string> lines = crLfLines(readBytes(m_file));
    // Two blank lines end the block; the third empty string is what crLfLines returns after the
    // last break.
    const std::vector<std::string> expected = {"[Information]",
                                               "Program   =  Twinfold ! Version 0.6 - 01.04.2016",
                                               "",
                                               "ExeName   = " + m_executable,
                                               "Operating System = Linux 6.1 x86_64",
                                               "Developed in   = Qt 6.4.2",
                                               "Runtime        = C++20",
                                               "Compiler       = GCC 12.2.0",
                                               "",
                                               "",
                                               ""};
    EXPECT_EQ(lines, expected);
    for (int line = 5; line <= 7; ++line)
        EXPECT_EQ(lines[line].find('='), 15u) << lines[line];

    // An existing file keeps whatever it holds.
    writeConfig("[Mine]\r\n");
    // The second call finds a file and must not add its block to it.
    m_configuration.INIFILEYES(about);
    EXPECT_EQ(readBytes(m_file), "[Mine]\r\n");
}

// A link in the configuration file's place is not ours: the first start writes a file of its own
// there, and what the link points to (or would point to) is left alone.
TEST_F(ConfigurationTest, FirstStartReplacesALinkInTheFilesPlace)
{
    // The link first points to an existing file, whose bytes would change if the writer went
    // through the link.
    const std::string victim = m_folder.write("elsewhere/victim", "victim bytes");
    std::filesystem::create_symlink(test::nativePath(victim), test::nativePath(m_file));
    m_configuration.INIFILEYES({});
    // is_symlink looks at the link itself, whereas exists follows it to its target.
    EXPECT_FALSE(std::filesystem::is_symlink(m_file));
    EXPECT_EQ(readBytes(m_file).rfind("[Information]\r\n", 0), 0u);
    EXPECT_EQ(readBytes(victim), "victim bytes");

    std::filesystem::remove(m_file);
    // Now the target does not exist. Opening such a link for writing would create it, and that is
    // what the checks on this path rule out.
    const std::string nowhere = m_folder.path("elsewhere/made-through-the-link");
    std::filesystem::create_symlink(test::nativePath(nowhere), test::nativePath(m_file));
    m_configuration.INIFILEYES({});
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_FALSE(std::filesystem::is_symlink(m_file));
    // Saving a record must leave the link's former target alone as well.
    m_configuration.MYCONFIGSAVE(SettingsRecord{}, m_boxes);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_NE(readBytes(m_file).find("[/FilesProcessing]\r\n"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path("tools/twinfold")))
        names.push_back(entry.path().filename().string());
    // A single name in the folder shows that no temporary file was left beside the new one.
    EXPECT_EQ(names, (std::vector<std::string>{"twinfold.cnfg"}));
}

// INIFILEYES writes no settings, only the information block, so every value here is a default.
TEST_F(ConfigurationTest, FirstStartReadsTheDefaults)
{
    m_configuration.INIFILEYES({});
    EXPECT_TRUE(std::filesystem::exists(m_file));
    // Language 2 is English, by the LangInfo line that INISETLANGPROG writes.
    EXPECT_EQ(m_configuration.INIGETLANGPROG(), 2);
    EXPECT_FALSE(m_configuration.INIGETPOSWINDOW("Forma_1"));
    const SettingsRecord record = m_configuration.MYCONFIGLOAD();
    // Both folders default to the one above the program's own, with a closing slash; the project
    // defaults to the program's own folder, without one.
    EXPECT_EQ(record.folder1, m_folder.path("tools") + "/");
    EXPECT_EQ(record.folder2, m_folder.path("tools") + "/");
    EXPECT_EQ(record.projectFile, m_folder.path("tools/twinfold"));
    for (bool on : record.switches)
        EXPECT_TRUE(on);
}

// There is no folder above the root to offer, so the defaults are empty strings instead of a path
// such as "/".
TEST_F(ConfigurationTest, ExecutableInTheRootFolderHasEmptyDefaults)
{
    const SettingsRecord record = Configuration("/twinfold-not-there").MYCONFIGLOAD();
    EXPECT_EQ(record.folder1, "");
    EXPECT_EQ(record.folder2, "");
    EXPECT_EQ(record.projectFile, "");
}

// Empty or blank values count as missing and blanks around a path are trimmed. One missing number
// makes the whole window position unusable, although the other three are there.
TEST_F(ConfigurationTest, HandEditedValuesReadAsTheProgramReadsThem)
{
    writeConfig("[/SetLang]\r\nLangProg=\r\n"
                "[Forma_1]\r\ncol=10\r\nrow=10\r\nwidth=\r\nheight=300\r\n"
                "[/FilesProcessing]\r\nPath1=   \r\nPath2= /work/two/ \r\nFileProject=/work/p.hbp \r\n"
                "lCheckPrg=F\r\nlCheckCh=f\r\nlCheckC=False\r\nlCheckRc=OFF\r\nlCheckLib=no\r\n"
                "lCheckBak=0\r\nlCheckDbf=off\r\n");
    EXPECT_EQ(m_configuration.INIGETLANGPROG(), 2);
    EXPECT_FALSE(m_configuration.INIGETPOSWINDOW("Forma_1"));
    // INIGETFILESCNF gives the value without a default; MYCONFIGLOAD is the step that puts the
    // default folder in place of an empty one.
    const SettingsRecord raw = m_configuration.INIGETFILESCNF();
    EXPECT_EQ(raw.folder1, "");
    const SettingsRecord record = m_configuration.MYCONFIGLOAD();
    EXPECT_EQ(record.folder1, m_folder.path("tools") + "/");
    EXPECT_EQ(record.folder2, "/work/two/");
    EXPECT_EQ(record.projectFile, "/work/p.hbp");
    // The order is Prg, Ch, C, Rc, Lib, Bak, Dbf. F, False and OFF switch off in either case,
    // while "no" and "0" are not recognised and count as on.
    const std::array<bool, 7> expected = {false, false, false, false, true, true, false};
    EXPECT_EQ(record.switches, expected);
}

// Numbers beyond the known languages come back unchanged. Text is read up to the first character
// that is no digit, so " 3x" gives 3 and "abc" gives 0, not the default 2 that an empty value
// gets.
TEST_F(ConfigurationTest, LanguageNumberIsReturnedAsStored)
{
    for (const auto& [stored, expected] : {std::pair{"1", 1}, {"5", 5}, {"7", 7}, {"abc", 0}, {" 3x", 3}}) {
        writeConfig(std::string("[/SetLang]\r\nLangProg=") + stored + "\r\n");
        EXPECT_EQ(m_configuration.INIGETLANGPROG(), expected) << stored;
    }
}

TEST_F(ConfigurationTest, LanguageAndWindowRoundTrip)
{
    m_configuration.INIFILEYES({});
    // The position is negative because a window can lie partly off the screen or on a monitor to
    // the left or above; the signs must survive the file.
    m_configuration.INISETPOSWINDOW("Forma_1", "Twinfold", {-8, -30, 1024, 700});
    m_configuration.INISETLANGPROG(1);
    const auto rect = m_configuration.INIGETPOSWINDOW("Forma_1");
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->left, -8);
    EXPECT_EQ(rect->top, -30);
    EXPECT_EQ(rect->width, 1024);
    EXPECT_EQ(rect->height, 700);
    EXPECT_EQ(m_configuration.INIGETLANGPROG(), 1);
    const std::string bytes = readBytes(m_file);
    // left is stored as col and top as row. The language is written after the window, so finding
    // both sections shows that one write keeps the other's.
    EXPECT_NE(
        bytes.find("\r\n[Forma_1]\r\nTitleWin=Twinfold\r\ncol=-8\r\nrow=-30\r\nwidth=1024\r\nheight=700\r\n"),
        std::string::npos);
    EXPECT_NE(bytes.find("\r\n[/SetLang]\r\nLangProg=1\r\nLangInfo=1-Rus;2-Eng\r\n"), std::string::npos);
}

TEST_F(ConfigurationTest, SaveWritesTheRecordInOrder)
{
    m_configuration.INIFILEYES({});
    SettingsRecord record;
    record.folder1 = "/work/Путь/";
    record.folder2 = "/work/two/";
    // The closing blank is deliberate: it is written as it stands and removed only on loading.
    record.projectFile = "/work/p.hbp ";
    record.switches = {true, false, true, true, true, true, false};
    m_configuration.MYCONFIGSAVE(record, m_boxes);
    EXPECT_TRUE(m_boxes.boxes.empty());

    // Путь appears as CF F3 F2 FC, one Windows-1251 byte for each letter instead of two in UTF-8.
    const std::string expected =
        "[/FilesProcessing]\r\nTitleWin=\r\nDateEdit=" + dateText(nowLocal()) +
        "\r\nPath1=/work/\xCF\xF3\xF2\xFC/\r\nPath2=/work/two/\r\nFileProject=/work/p.hbp \r\n"
        "lCheckPrg=T\r\nlCheckCh=F\r\nlCheckC=T\r\nlCheckRc=T\r\nlCheckLib=T\r\n"
        "lCheckBak=T\r\nlCheckDbf=F\r\n";
    const std::string bytes = readBytes(m_file);
    // Only the end of the file is compared, because the information block comes before the new
    // section.
    EXPECT_EQ(bytes.substr(bytes.size() - expected.size()), expected);

    const SettingsRecord back = m_configuration.MYCONFIGLOAD();
    EXPECT_EQ(back.folder1, "/work/Путь/");
    // The blank the file picker puts after each name is gone when read back.
    EXPECT_EQ(back.projectFile, "/work/p.hbp");
    EXPECT_EQ(back.switches, record.switches);
}

// INIFILEYES is not called here, so there is no file when the save begins. The user gets one stop
// box, but the record is not lost.
TEST_F(ConfigurationTest, SaveAfterTheFileHasGoneWarnsAndWritesAnyway)
{
    SettingsRecord record;
    record.folder1 = "/a/";
    m_configuration.MYCONFIGSAVE(record, m_boxes);
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].kind, "stop");
    EXPECT_EQ(m_boxes.boxes[0].title, "Error");
    EXPECT_EQ(m_boxes.boxes[0].text, "Can`t open " + m_file);
    // The new file starts with the settings section: saving does not bring back the information
    // block.
    EXPECT_EQ(readBytes(m_file).rfind("[/FilesProcessing]\r\n", 0), 0u);
    EXPECT_EQ(m_configuration.MYCONFIGLOAD().folder1, "/a/");
}

// Windows-1251 has no kanji, so a file already in UTF-8 must be saved as UTF-8 again or Path1
// would be damaged while only Path2 changes. The bare \n line ends are accepted as well.
TEST_F(ConfigurationTest, Utf8FileEditedByHandKeepsItsPaths)
{
    writeConfig("[/FilesProcessing]\nPath1=/home/юзер/日本/\nPath2=/b/\n");
    SettingsRecord record = m_configuration.MYCONFIGLOAD();
    EXPECT_EQ(record.folder1, "/home/юзер/日本/");
    record.folder2 = "/home/юзер/два/";
    m_configuration.MYCONFIGSAVE(record, m_boxes);
    const SettingsRecord back = m_configuration.MYCONFIGLOAD();
    EXPECT_EQ(back.folder1, "/home/юзер/日本/");
    EXPECT_EQ(back.folder2, "/home/юзер/два/");
}

} // namespace
} // namespace twinfold
