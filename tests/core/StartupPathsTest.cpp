/*
 * Takes the program from first start to shutdown in temporary folders and checks what lands on
 * disk and which boxes are shown, caught by a recorder. ISPROGDIR makes the working folder;
 * MYOPENDBF goes through that step before it opens the table there; ONCLOSEFORMA closes the table
 * and deletes its files. The parent of the working folder has to exist beforehand, since a missing
 * one is an error and is not created.
 */
#include "core/StartupPaths.h"

#include "core/WorkTable.h"
#include "platform/OwnFiles.h"
#include "support/RecordingBoxes.h"
#include "tests/core/TableTestSupport.h"

#include <filesystem>

namespace twinfold {
namespace {

using test::RecordingBoxes;
using test::TempFolder;

TEST(IsProgDir, FirstStartShowsInfoOnceThenNothing)
{
    TempFolder current;
    const std::string folder = current.asFolder() + "BACKUP/";
    RecordingBoxes boxes;
    ISPROGDIR(folder, boxes);
    // The second call finds the folder made by the first, so the count of boxes stays at one.
    ISPROGDIR(folder, boxes);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, "information");
    EXPECT_EQ(boxes.boxes[0].title, "Info!");
    EXPECT_EQ(boxes.boxes[0].text, "Create a folder for the archive program !\r\n\r\n" + folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(IsProgDir, SemicolonInThePathBreaksTheLine)
{
    TempFolder current;
    // Without this parent the call would end in the error box for a missing path instead.
    std::filesystem::create_directory(current.asFolder() + "a;b");
    RecordingBoxes boxes;
    ISPROGDIR(current.asFolder() + "a;b/BACKUP/", boxes);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Create a folder for the archive program !\r\n\r\n" + current.asFolder() + "a\r\nb/BACKUP/");
}

TEST(IsProgDir, PlainFileInTheWayShowsNothingAndTheTableCannotBeMade)
{
    TempFolder current;
    // A file named BACKUP blocks the folder. ISPROGDIR stays silent about it and leaves the
    // message to MYOPENDBF, as the next test shows.
    test::writeBytes(current.asFolder() + "BACKUP", "x");
    RecordingBoxes boxes;
    ISPROGDIR(current.asFolder() + "BACKUP/", boxes);
    EXPECT_TRUE(boxes.boxes.empty());
}

// Where BACKUP cannot be made or written, the program ends before any window with a box that says
// what to do, rather than with the table's own failure.
TEST(MyOpenDbf, WorkingFolderThatCannotBeUsedSaysTheCurrentFolderMustBeWritable)
{
    TempFolder current;
    test::writeBytes(current.asFolder() + "BACKUP", "x");
    const std::string missingParent = current.asFolder() + "gone/BACKUP/";
    for (const std::string& folder : {current.asFolder() + "BACKUP/", missingParent}) {
        SCOPED_TRACE(folder);
        RecordingBoxes boxes;
        WorkTable table;
        EXPECT_FALSE(MYOPENDBF(table, folder, "twinfold.dbf", boxes));
        ASSERT_FALSE(boxes.boxes.empty());
        // The boxes before the last are left open, as the folder step may show its own: for a
        // missing parent ISPROGDIR alone already gives a "stop" box.
        const auto& last = boxes.boxes.back();
        EXPECT_EQ(last.kind, "stop");
        EXPECT_NE(last.text.find(folder), std::string::npos);
        EXPECT_NE(last.text.find("The current folder must be writable"), std::string::npos);
        EXPECT_FALSE(table.isOpen());
    }
}

TEST(IsProgDir, OtherFailureShowsTheErrorBoxWithItsDosNumber)
{
    TempFolder current;
    const std::string folder = current.asFolder() + "gone/BACKUP/";
    RecordingBoxes boxes;
    ISPROGDIR(folder, boxes);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, "stop");
    EXPECT_EQ(boxes.boxes[0].title, "Error!");
    // DOS error 3 means that the path was not found, here because "gone" does not exist.
    EXPECT_EQ(boxes.boxes[0].text,
              "Error while creating a folder !\r\n\r\n ( DOS error 3 )\r\n\r\n" + folder + "\r\n");
}

TEST(MyOpenDbf, OpensWithTwentyRowsAndShutdownDeletesAllThreeFiles)
{
    TempFolder current;
    const StartupPaths paths = computeStartupPaths("/usr/bin/twinfold", current.asFolder() + "run");
    std::filesystem::create_directory(current.asFolder() + "run");
    RecordingBoxes boxes;
    WorkTable table;
    ASSERT_TRUE(MYOPENDBF(table, paths.workingFolder, paths.tableFileName, boxes));
    EXPECT_EQ(boxes.boxes.size(), 1u); // the new working folder's "Info!"
    EXPECT_EQ(table.count(), 20);
    for (int i = 0; i < 3; ++i) {
        // Passes 0 and 2 build TwoToOne and pass 1 OneToTwo, so shutdown meets an index file that
        // several views have used.
        table.buildView(i % 2 ? CopyView::OneToTwo : CopyView::TwoToOne);
        table.dropView();
    }
    table.buildView(CopyView::OneToTwo); // still active at shutdown
    for (const auto& file : {paths.tableFile(), paths.memoFile(), paths.indexFile()})
        EXPECT_TRUE(std::filesystem::exists(file)) << file;

    // A log in the same folder shows that shutdown deletes the table's files by name and does not
    // empty the folder.
    test::writeBytes(paths.workingFolder + "copy20160401-10-00-00.log", "kept");
    ONCLOSEFORMA(table, paths);
    EXPECT_FALSE(table.isOpen());
    for (const auto& file : {paths.tableFile(), paths.memoFile(), paths.indexFile()})
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(paths.workingFolder + "copy20160401-10-00-00.log"));
}

} // namespace
} // namespace twinfold
