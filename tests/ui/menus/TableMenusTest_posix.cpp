// The menu items that open files, checked through the desktop services' handler for file URLs: the
// way Linux opens a file (Windows opens through the shell instead), with names that end in blanks.
#include "BarButtons.h"
#include "DemoPair.h"
#include "QtTestPrograms.h"
#include "TableMenusFixture.h"
#include "WindowFixture.h"

#include "support/SmallFileSystem_posix.h"
#include "ui/grid/GridModel.h"
#include "ui/base/Metrics.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/window/ButtonBar.h"
#include "ui/window/TableWindow.h"

#include <QtTest>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace twinfold;
using namespace twinfold::test;

class TableMenusPosixTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QtMessageBoxes::setRecording(true); }
    void init() { QtMessageBoxes::clearShownBoxes(); }

    void captionsShowAmpersandsOfFolderNames();
    void captionsAndFileOpenNameTheFileFoundBlanksAndAll();
    void contextMenuItemsRunTheirCommands();
    void markEditOnAFullBackupFolderKeepsEveryMark_data();
    void markEditOnAFullBackupFolderKeepsEveryMark();
};

void TableMenusPosixTest::captionsShowAmpersandsOfFolderNames()
{
    WindowFixture f;
    f.writeFile("R&D one/a&b.prg", "new", kNew);
    f.writeFile("R&D two/a&b.prg", "old", kOld);
    f.writeProject({"a&b.prg"}, "R&D one/demo.hbp");
    f.configure(f.path("R&D one/"), f.path("R&D two/"), f.path("R&D one/demo.hbp"));
    OpenedFiles opened;
    QStringList seen;
    int code = f.runMain([&](TableWindow& w) {
        press(w, "oBut_Comp");
        const QString first = qs("File open 1: " + f.path("R&D one/a&b.prg"));
        seen = contextMenuAt(*w.grid(), 1, first);
    });
    QCOMPARE(code, 0);
    QCOMPARE(seen.mid(0, 2), QStringList({qs("File open 1: " + f.path("R&D one/a&b.prg")),
                                          qs("File open 2: " + f.path("R&D two/a&b.prg"))}));
    QCOMPARE(opened.paths, QStringList{qs(f.path("R&D one/a&b.prg"))});
}

// Folder 1 holds "  main.prg" beside main.prg: the captions name, and the items open, the file the
// comparison found, not the one the blank-trimmed fields would name.
void TableMenusPosixTest::captionsAndFileOpenNameTheFileFoundBlanksAndAll()
{
    WindowFixture f;
    f.writeFile("one/  main.prg", "new", kNew);
    f.writeFile("one/main.prg", "neighbour", kNew);
    f.writeFile("two/main.prg ", "old", kOld);
    f.writeFile("two/main.prg", "neighbour", kOld);
    f.writeProject({"  main.prg", "main.prg "}, "one/demo.hbp");
    f.configure(f.path("one/"), f.path("two/"), f.path("one/demo.hbp"));
    OpenedFiles opened;
    QStringList first, second;
    int code = f.runMain([&](TableWindow& w) {
        press(w, "oBut_Comp");
        first = contextMenuAt(*w.grid(), 1, qs("File open 1: " + f.path("one/  main.prg")));
        second = contextMenuAt(*w.grid(), 2, qs("File open 2: " + f.path("two/main.prg ")));
    });
    QCOMPARE(code, 0);
    QCOMPARE(first.mid(0, 2),
             QStringList({qs("File open 1: " + f.path("one/  main.prg")), qs("File open 2: " + f.path("two/"))}));
    // "main.prg " is found as it is written in folder 2, and without its blank (as Windows looks it
    // up) in folder 1.
    QCOMPARE(second.mid(0, 2), QStringList({qs("File open 1: " + f.path("one/main.prg")),
                                            qs("File open 2: " + f.path("two/main.prg "))}));
    QCOMPARE(opened.paths, QStringList({qs(f.path("one/  main.prg")), qs(f.path("two/main.prg "))}));
}

void TableMenusPosixTest::contextMenuItemsRunTheirCommands()
{
    WindowFixture f;
    writeDemoPair(f);
    OpenedFiles opened;
    QStringList openedBeforeCompare;
    int code = f.runMain([&](TableWindow& w) {
        w.resize(1344, 950);
        QApplication::processEvents();
        ComparisonGrid& grid = *w.grid();
        QtMessageBoxes::clearShownBoxes(); // those of the start-up
        // A blank row of the fresh table names no file: nothing is opened.
        contextMenuAt(grid, 1, QStringLiteral("File open 1: "));
        contextMenuAt(grid, 1, QStringLiteral("File open 2: "));
        openedBeforeCompare = opened.paths;

        press(w, "oBut_Comp");
        const int k = rowOf(w.table(), QStringLiteral("newer2.prg"));
        contextMenuAt(grid, k, qs("File open 2: " + f.folder2() + "newer2.prg"));
        const int c = rowOf(w.table(), QStringLiteral("привет.prg"));
        contextMenuAt(grid, c, qs("File open 1: " + f.folder1() + "привет.prg"));

        contextMenuAt(grid, 1, QStringLiteral("Форма: Forma_1"));
        contextMenuAt(grid, 1, QStringLiteral("Экран:  ... (%1x%2)").arg(screenWidth()).arg(screenHeight()));
    });
    QCOMPARE(code, 0);
    QCOMPARE(openedBeforeCompare, QStringList());
    QCOMPARE(opened.paths, QStringList({qs(f.folder2() + "newer2.prg"), qs(f.folder1() + "привет.prg")}));

    QList<QtMessageBoxes::ShownBox> boxes = QtMessageBoxes::shownBoxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].kind, QtMessageBoxes::Kind::Information);
    QCOMPARE(boxes[0].title, QStringLiteral("Information"));
    QCOMPARE(boxes[0].text, QStringLiteral("Форма: Forma_1"));
    QCOMPARE(boxes[1].title, QStringLiteral("Information"));
    // The screen text alone, its leading blank kept.
    QCOMPARE(boxes[1].text, QStringLiteral(" ... (%1x%2)").arg(screenWidth()).arg(screenHeight()));
}

void TableMenusPosixTest::markEditOnAFullBackupFolderKeepsEveryMark_data()
{
    QTest::addColumn<bool>("filter");
    QTest::addColumn<QString>("edit"); // "space" on the first row, or the mark menu's item
    QTest::addColumn<QString>("namedFile");
    // In a 1 -> 2 view a cleared row leaves it: its index, gone from the full disk meanwhile, has to
    // be written anew. In the whole table the records themselves have to be: their pages are given
    // back to the disk, as a copy-on-write file system needs new room for every page it changes.
    QTest::newRow("space in a view") << true << "space" << "twinfold.dbf.cdx";
    QTest::newRow("clear all in a view") << true << kClearAllText << "twinfold.dbf.cdx";
    QTest::newRow("mark all in the whole table") << false << kMarkAllText << "twinfold.dbf";
}

// A copy mark that cannot be written on a full BACKUP, set in the grid or by the mark menu: a stop
// box names the file and the cause, every mark and the view stay as they were, in the table and in
// the grid, and the program goes on.
void TableMenusPosixTest::markEditOnAFullBackupFolderKeepsEveryMark()
{
    QFETCH(bool, filter);
    QFETCH(QString, edit);
    QFETCH(QString, namedFile);
    WindowFixture f;
    test::SmallFileSystem disk(f.path("work/BACKUP"), 256 * 1024);
    if (!disk.mounted())
        QSKIP(disk.whyNotMounted().c_str());
    writeDemoPair(f);
    struct Seen
    {
        std::map<std::uint32_t, bool> before, after;
        int rowsBefore = -1, rowsAfter = -1, gridRows = -1;
        bool gridAgrees = true, answered = true, stillShown = false;
        QStringList barBefore, barAfter;
        QList<QtMessageBoxes::ShownBox> boxes;
    } seen;
    int code = f.runMain([&](TableWindow& w) {
        ComparisonGrid& grid = *w.grid();
        press(w, "oBut_Comp");
        if (filter)
            press(w, "oBut_1to2");
        seen.before = marksById(w.table());
        seen.rowsBefore = w.table().count();
        seen.barBefore = w.bar()->visibleButtons();
        if (filter) {
            std::filesystem::remove(w.table().indexPath());
        } else {
            const int fd = ::open(w.table().tablePath().c_str(), O_RDWR | O_CLOEXEC);
            QVERIFY(fd >= 0);
            const off_t pages = (std::filesystem::file_size(w.table().tablePath()) + 4095) / 4096 * 4096;
            const int punched = ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, pages);
            ::close(fd);
            QCOMPARE(punched, 0);
        }
        QVERIFY(disk.fill());
        QtMessageBoxes::clearShownBoxes();

        if (edit == QLatin1String("space")) {
            grid.setFocus();
            grid.setCurrentIndex(grid.model()->index(0, 1));
            QTest::keyClick(&grid, Qt::Key_Space);
        } else {
            PopupAnswer popup([&](QMenu& menu) { pick(menu, edit); });
            clickColumn(grid, 2, true);
            seen.answered = popup.answered();
        }
        seen.boxes = QtMessageBoxes::shownBoxes();
        seen.after = marksById(w.table());
        seen.rowsAfter = w.table().count();
        seen.gridRows = grid.model()->rowCount();
        for (int r = 0; r < seen.gridRows && r < seen.rowsAfter; ++r) {
            const bool shown = grid.model()->index(r, 1).data(GridModel::CopyMarkRole).toBool();
            seen.gridAgrees = seen.gridAgrees && shown == w.table().row(r + 1).lcopy;
        }
        seen.barAfter = w.bar()->visibleButtons();
        seen.stillShown = w.isVisible() && grid.isEnabled();
        disk.free();
        if (filter)
            press(w, "oBut_Cancel");
        press(w, "oBut_Exit");
    });
    QCOMPARE(code, 0);
    QVERIFY(seen.answered);
    QCOMPARE(seen.boxes.size(), 1);
    QCOMPARE(seen.boxes[0].kind, QtMessageBoxes::Kind::Stop);
    QCOMPARE(seen.boxes[0].title, QStringLiteral("Stop"));
    QCOMPARE(seen.boxes[0].text, QStringLiteral("Cannot write the table file:\n%1%2\n\nthe disk is full ( DOS "
                                                "error 112 )\n\nThe table stays as it was.")
                                     .arg(qs(f.path("work/BACKUP/")), namedFile));
    QCOMPARE(seen.after, seen.before);
    QCOMPARE(seen.rowsAfter, seen.rowsBefore);
    QCOMPARE(seen.gridRows, seen.rowsBefore);
    QVERIFY(seen.gridAgrees);
    QCOMPARE(seen.barAfter, seen.barBefore);
    QVERIFY(seen.stillShown);
}

TWINFOLD_QTEST_ALSO(TableMenusPosixTest);

#include "TableMenusTest_posix.moc"
