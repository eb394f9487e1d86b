#include "core/CompareCommand.h"

#include "config/Configuration.h"
#include "config/IniFile.h"
#include "tests/core/CompareCommandFixture.h"

#include <gtest/gtest.h>

namespace twinfold {
namespace {

TEST_F(CompareCommandTest, EmptySettingIsRefusedWithM1)
{
    // Only an executable in the root folder has empty defaults; its file is not written here.
    Configuration rootInstall("/twinfold-never-installed");
    RecordingHooks hooks;
    for (int lang : {1, 2}) {
        CompareContext context{rootInstall.MYCONFIGLOAD(), m_table, m_pictures, m_boxes, hooks, lang};
        EXPECT_FALSE(CHECKPATHPROJECT(context));
    }
    ASSERT_EQ(m_boxes.boxes.size(), 2u);
    EXPECT_EQ(m_boxes.boxes[0].text, "Нет данных для: \r\n\r\nПапка 1 - \r\n\r\n                 или\r\n\r\n"
                                     "Папка 2 - \r\n\r\n                 или\r\n\r\nПроект - \r\n\r\n"
                                     "Не могу продолжить !");
    EXPECT_EQ(m_boxes.boxes[1].text, "No data to:\r\n\r\nFolder 1 -\r\n\r\n                  or\r\n\r\n"
                                     "Folder 2 -\r\n\r\n                  or\r\n\r\nThe project - \r\n\r\n"
                                     "Can not continue!");
    EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(CompareCommandTest, M1NamesEverySetting)
{
    SettingsRecord record;
    record.folder1 = "/a/";
    record.folder2 = "";
    record.projectFile = "/p.hbp";
    // Message 1 in language 2, built directly so that filled and empty settings can be mixed
    // without a saved configuration. Each value follows its label at once, so folder 1 reads
    // "-/a/", and the empty folder 2 leaves its bare label.
    EXPECT_EQ(projectCheckMessage(1, 2, record),
              "No data to:\r\n\r\nFolder 1 -/a/\r\n\r\n                  or\r\n\r\n"
              "Folder 2 -\r\n\r\n                  or\r\n\r\n"
              "The project - /p.hbp\r\n\r\nCan not continue!");
}

TEST_F(CompareCommandTest, MissingProjectOrAFolderInItsPlaceIsRefusedWithM2)
{
    // The first path does not exist; the second exists and has the right extension but is a
    // folder. Both folder settings are valid, so only the project can be the cause.
    for (const std::string& project : {m_folder.path("none.hbp"), m_folder.folder("dir.hbp")}) {
        settings(project, m_one + "/", m_two + "/");
        EXPECT_EQ(refusal(1),
                  "Не определён файла проекта !\r\n" + project + "\r\n\r\nУстановите правильно настройки !");
        EXPECT_EQ(refusal(2),
                  "Do not defined the project file!\r\n" + project + "\r\n\r\nSet the correct settings!");
    }
}

TEST_F(CompareCommandTest, MissingFoldersAreRefusedWithM3AndM4)
{
    // The project has to exist here, or the check on it would speak before the checks on the
    // folders.
    const std::string project = m_folder.write("p.hbp", "a.prg\r\n");
    const std::string gone = m_folder.path("gone") + "/";
    settings(project, gone, m_two + "/");
    EXPECT_EQ(refusal(1),
              "Не определёна \"Папка 1\" !\r\n" + gone + "\r\n\r\nУстановите правильно настройки !");
    EXPECT_EQ(refusal(2), "Is not defined \"Folder 1\" !\r\n" + gone + "\r\n\r\nSet the correct settings!");
    // A file is not a folder.
    settings(project, m_one + "/", project);
    // Folder 1 is valid now, so the check goes on to folder 2, which names the project file: the
    // path exists, yet it is refused.
    EXPECT_EQ(refusal(1),
              "Не определёна \"Папка 2\" !\r\n" + project + "\r\n\r\nУстановите правильно настройки !");
    EXPECT_EQ(refusal(2),
              "Is not defined \"Folder 2\" !\r\n" + project + "\r\n\r\nSet the correct settings!");
}

// Only the start-up boxes break lines at ";"; in a check's message a ";" of a path is a ";".
TEST_F(CompareCommandTest, SemicolonInAPathStaysInTheMessage)
{
    const std::string project = m_folder.write("a;b/p.hbp", "a.prg\r\n");
    const std::string gone = m_folder.path("c;d") + "/";
    settings(project, gone, m_two + "/");
    EXPECT_EQ(refusal(2), "Is not defined \"Folder 1\" !\r\n" + gone + "\r\n\r\nSet the correct settings!");
    // The same kind of path in the project's place: the folder "a;b" exists from the write above,
    // but the file in it does not.
    settings(m_folder.path("a;b/none.hbp"), m_one + "/", m_two + "/");
    EXPECT_EQ(refusal(2),
              "Do not defined the project file!\r\n" + m_folder.path("a;b/none.hbp") +
                  "\r\n\r\nSet the correct settings!");
}

TEST_F(CompareCommandTest, AllTypesOffIsRefusedWithM5)
{
    // The empty braces stand for an array with all seven switches off, not for the parameter's
    // default, which has them all on.
    settings(m_folder.write("p.hbp", ""), m_one, m_two, {});
    EXPECT_EQ(refusal(1), "Нет данных для обработки !\r\n\r\nНастройте параметры в\r\n"
                          " \"Обработка типов файлов внутри проекта\" !\r\n\r\nНе могу продолжить !");
    EXPECT_EQ(refusal(2), "No data processing for!\r\n\r\nAdjust the settings in\r\n"
                          " \"Processing file types within the project\" !\r\n\r\nI can not continue!");
}

TEST_F(CompareCommandTest, BcAnywhereInThePathIsRefusedWithM6)
{
    // The second path ends in .hbp, a kind that is otherwise handled, yet the ".BC" in its
    // folder's name is enough for a refusal. Case does not matter.
    for (const std::string name : {"p.bc", "Old.BC/proj.hbp"}) {
        settings(m_folder.write(name, "a.prg\r\n"), m_one, m_two);
        EXPECT_EQ(refusal(1),
                  "Обработка  \"Проекты (.bc)\" не реализована !\r\n\r\nСделайте самостоятельно !");
        EXPECT_EQ(refusal(2), "Processing  \"Projects(.bc)\" is not implemented !\r\n\r\nMake your own!");
    }
}

TEST_F(CompareCommandTest, UnknownKindIsRefusedWithM7NamingTheLoweredFile)
{
    // ".HBC" must not be taken for ".bc": the lowered path holds ".hbc", in which the dot is
    // followed by "h". The message names the file without its folder and in small letters, and the
    // second file shows that Cyrillic letters are lowered too.
    settings(m_folder.write("Lib/Proj.HBC", "a.prg\r\n"), m_one, m_two);
    EXPECT_EQ(refusal(1), "Не могу обработать файл proj.hbc !\r\n\r\nСделайте самостоятельно !");
    EXPECT_EQ(refusal(2), "I can not process the file proj.hbc !\r\n\r\nMake your own!");
    settings(m_folder.write("ОТЧЕТ.TXT", "a.prg\r\n"), m_one, m_two);
    EXPECT_EQ(refusal(2), "I can not process the file отчет.txt !\r\n\r\nMake your own!");
}

// Several settings wrong at once: the first check in the fixed order speaks, and only it.
TEST_F(CompareCommandTest, FirstFailingCheckInOrderIsTheOneShown)
{
    struct OrderCase
    {
        const char* label;
        const char* project; // below the temporary folder; written unless missingProject
        bool missingProject;
        bool folder1There, folder2There, anyType;
        const char* firstLine;
    };
    // In each row the check named first fails together with the later ones its label lists, so a
    // changed order would bring up another message. The fourth row, for example, has both folders
    // in place, all types off and a .bc project: the types must speak before the kind does.
    const OrderCase cases[] = {
        {"project before folders and types", "none.bc", true, false, false, false,
         "Do not defined the project file!"},
        {"folder 1 before folder 2 and types", "p.bc", false, false, false, false, "Is not defined \"Folder 1\" !"},
        {"folder 2 before types", "p.bc", false, true, false, false, "Is not defined \"Folder 2\" !"},
        {"types before the .bc kind", "p.bc", false, true, true, false, "No data processing for!"},
        {"the .bc kind before an unknown kind", "Old.BC/p.txt", false, true, true, true,
         "Processing  \"Projects(.bc)\" is not implemented !"},
    };
    const std::string gone = m_folder.path("gone") + "/";
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string project =
            c.missingProject ? m_folder.path(c.project) : m_folder.write(c.project, "a.prg\r\n");
        std::array<bool, 7> switches{};
        switches.fill(c.anyType);
        settings(project, c.folder1There ? m_one + "/" : gone, c.folder2There ? m_two + "/" : gone, switches);
        const std::string text = refusal(2);
        // The first line is enough to tell the messages apart and leaves out the temporary path,
        // which changes with every run. Text without a line break, such as refusal()'s box count,
        // is compared whole.
        EXPECT_EQ(text.substr(0, text.find("\r\n")), c.firstLine);
    }
}

TEST_F(CompareCommandTest, PassingChecksReadSortAndCompareWithTheCommandsDisabledMeanwhile)
{
    // ".hbp" is tested before ".lst", folders included; the file is found by the name as written.
    m_folder.write("one/b.prg", "1");
    m_folder.write("two/a.prg", "2");
    settings(m_folder.write("Lists.lst/Proj.HBP", "b.prg\r\n#c.prg\r\na.prg\r\nnotes.txt\r\n"), m_one + "/",
             m_two + "/", {true, false, false, false, false, false, false});
    m_table.open(m_folder.folder("work") + "/", "twinfold.dbf");
    EXPECT_TRUE(compare(2));
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_EQ(m_hooks.calls, (std::vector<std::string>{"disable", "enable"}));
    ASSERT_EQ(m_table.count(), 2);
    EXPECT_EQ(m_table.row(1).entryName(), "a.prg");
    EXPECT_EQ(m_table.row(2).entryName(), "b.prg");
}

// The table's NN field holds 99,999 rows. A project naming more entries (every matching extension of
// a line counts) is refused with a stop box that names the count and the limit; the table keeps the
// rows of the last Compare and the commands come back as they were.
TEST_F(CompareCommandTest, ProjectWithMoreEntriesThanTheTableHoldsIsRefused)
{
    m_folder.write("one/a.prg", "1");
    const std::string project = m_folder.path() + "/proj.hbp";
    settings(m_folder.write("proj.hbp", "a.prg\nb.prg\n"), m_one, m_two);
    m_table.open(m_folder.folder("work") + "/", "twinfold.dbf");
    ASSERT_TRUE(compare(2));
    ASSERT_EQ(m_table.count(), 2);
    const std::string tableBytes = test::readBytes(m_table.tablePath());

    // Each line names a .ch file, which the ".c" switch matches as well: two entries a line.
    auto writeProject = [&](int lines, const std::string& last) {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "inc/f" + std::to_string(i) + ".ch\n";
        m_folder.write("proj.hbp", text + last);
    };
    const std::array<bool, 7> chAndC{false, true, true, false, false, false, false};
    settings(project, m_one, m_two, chAndC);
    writeProject(50000, "");
    struct Case
    {
        int nPubLang;
        std::string text;
    };
    const std::vector<Case> cases{
        {2, "Too many files in the project!\r\n\r\nFiles in the project: 100000\r\n"
            "The table holds at most: 99999\r\n\r\nCan not continue!"},
        {1, "Слишком много файлов в проекте !\r\n\r\nФайлов в проекте: 100000\r\n"
            "Таблица вмещает не более: 99999\r\n\r\nНе могу продолжить !"},
        {5, "Too many files in the project!\r\n\r\nFiles in the project: 100000\r\n"
            "The table holds at most: 99999\r\n\r\nCan not continue!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nPubLang);
        m_hooks.calls.clear();
        EXPECT_FALSE(compare(c.nPubLang));
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes.front().kind, "stop");
        EXPECT_EQ(m_boxes.boxes.front().title, "Stop");
        EXPECT_EQ(m_boxes.boxes.front().text, c.text);
        m_boxes.boxes.clear();
        EXPECT_EQ(m_hooks.calls, (std::vector<std::string>{"disable", "enable"}));
        EXPECT_EQ(m_table.count(), 2);
        EXPECT_EQ(m_table.row(1).entryName(), "a.prg");
        EXPECT_EQ(test::readBytes(m_table.tablePath()), tableBytes);
    }

    // One entry fewer fits: the table gets every row. A comment line counts for nothing.
    writeProject(49999, "#inc/x.ch\ninc/last.c\n");
    m_hooks.calls.clear();
    EXPECT_TRUE(compare(2));
    EXPECT_TRUE(m_boxes.boxes.empty());
    ASSERT_EQ(m_table.count(), 99999);
    EXPECT_EQ(m_table.row(99999).nn, 99999);
}

} // namespace
} // namespace twinfold
