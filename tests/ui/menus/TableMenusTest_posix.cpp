// The menu items that open files, checked through the desktop services' handler for file URLs: the
// way Linux opens a file (Windows opens through the shell instead), with names that end in blanks.
#include "BarButtons.h"
#include "DemoPair.h"
#include "QtTestPrograms.h"
#include "TableMenusFixture.h"
#include "WindowFixture.h"

#include "ui/base/Metrics.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/window/TableWindow.h"

#include <QtTest>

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

TWINFOLD_QTEST_ALSO(TableMenusPosixTest);

#include "TableMenusTest_posix.moc"
