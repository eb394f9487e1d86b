#include "BarButtons.h"
#include "ChildRun.h"
#include "DemoPair.h"
#include "QtTestPrograms.h"
#include "Screenshots.h"
#include "WindowFixture.h"

#include "core/WorkTable.h"
#include "core/Text.h"
#include "platform/InstanceLock.h"
#include "platform/Codepage.h"
#include "ui/window/ButtonBar.h"
#include "ui/window/Commands.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/base/ErrorReport.h"
#include "ui/base/FileTypeIcons.h"
#include "ui/widgets/IconButton.h"
#include "ui/window/LauncherWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QScreen>
#include <QtTest>
#include <climits>

#include <cstdlib>
#include <map>

using namespace twinfold;
using twinfold::test::press;
using twinfold::test::ChildResult;
using twinfold::test::runChild;
using twinfold::test::WindowFixture;

namespace {

// The demo pair's times, which the checks of copied times compare with.
constexpr std::int64_t kOld = test::kDemoOld;
constexpr std::int64_t kNew = test::kDemoNew;

// Builds the expected lists for visibleButtons(). Whole lists are compared, so the order of the
// names counts as well as their presence.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* name : list)
        out << QLatin1String(name);
    return out;
}

// The README's pictures of the table window.
void screenshot(TableWindow& window, const char* name)
{
    test::saveScreenshot(window, QStringLiteral("table-") + QLatin1String(name) + QStringLiteral(".png"));
}

// Here the equal pair's second copy is longer: the same time, another size.
const std::string kLongerEqualCopy = "same but longer";

// Returns a row counted from 1, or 0 when neither side has the file. Both sides are searched
// because a file that one folder lacks is named on the other side alone. It looks through the rows
// the table shows now, so the result is out of date once the view changes.
int rowOf(const WorkTable& table, const std::string& file)
{
    for (int k = 1; k <= table.count(); ++k)
        if (table.row(k).side1.file == file || table.row(k).side2.file == file)
            return k;
    return 0;
}

} // namespace

// Lets a WindowRect be a column of test data. The macro specialises a Qt template and has to stand
// outside the namespaces.
Q_DECLARE_METATYPE(twinfold::WindowRect)

class WindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls this before each test function and each data row, so a box recorded by an
    // earlier one is not counted again.
    void init() { QtMessageBoxes::clearShownBoxes(); }

    // QtTest pairs a slot ending in _data with the slot of the same name without it and runs that
    // one once per row.
    void barLayoutFollowsClientSize_data();
    void barLayoutFollowsClientSize();
    void packsColoursAsOneNumber();
    void aboutLinesAreOneLanguage();

    void typicalRunCopiesNewerFilesWithLog();
    void logBoxFollowsTheGrowingLog_data();
    void longCompareShowsHowFarItIs();
    void logBoxFollowsTheGrowingLog();
    void launcherStaysHiddenBehindTheTableWindow();
    void failedCompareCheckLeavesTheBar();
    void filterTwoToOneEmptiesWhenLastMarkCleared();
    void languageSelectorChangesTitlesAndSuperHeader();
    void storedWindowPlaceAndLanguageComeBack();
    void storedRectangleOutOfReachIsBroughtInside_data();
    void storedRectangleOutOfReachIsBroughtInside();
    void maximizedCloseComesBackAsAPlainRectangle();
    void firstStartSizesTheWindowToItsColumns();
    void closeBoxInACopyViewDeletesTheTableFiles();
    void repeatedComparesKeepOneBitmapPerRow();

    void secondInstanceOnlyShowsItsMessage();
};

// The child processes of the two process tests run the start-up here and leave.
void WindowsTest::initTestCase()
{
    QtMessageBoxes::setRecording(true, qEnvironmentVariableIsSet("TWINFOLD_CHILD_EXE"));
    // With the variable set, this process is the child: MAIN gets the executable path and the
    // working folder from the environment instead of from a fixture.
    if (qEnvironmentVariableIsSet("TWINFOLD_CHILD_EXE")) {
        std::string exe = qEnvironmentVariable("TWINFOLD_CHILD_EXE").toStdString();
        std::string work = qEnvironmentVariable("TWINFOLD_CHILD_WORK").toStdString();
        int code = MAIN(StartUpEnvironment{exe, [work] { return work; }});
        // _Exit() runs no destructors or exit handlers and need not write out buffered output, so
        // what the parent will read is flushed first. Leaving here also keeps the child from
        // running the tests itself.
        std::fflush(stdout);
        std::_Exit(code);
    }
}

void WindowsTest::barLayoutFollowsClientSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QList<int>>("lefts");
    QTest::addColumn<int>("top");
    // The numbers follow from five buttons of 210 and six gaps: (1200 - 1050) / 6 is 25, the next
    // button starts 210 + 25 further on, and the top is the height less 65. A window narrower than
    // 1050 gives a negative gap, so the buttons overlap: at 930 it is -120 / 6, or -20, and they
    // start 190 apart.
    QTest::newRow("1200") << 1200 << 700 << 25 << QList<int>{25, 260, 495, 730, 965} << 635;
    QTest::newRow("930") << 930 << 700 << -20 << QList<int>{-20, 170, 360, 550, 740} << 635;
    // -47.67 is cut towards zero, not down.
    QTest::newRow("764") << 764 << 600 << -47 << QList<int>{-47, 116, 279, 442, 605} << 535;
    QTest::newRow("1050 no gap") << 1050 << 500 << 0 << QList<int>{0, 210, 420, 630, 840} << 435;
}

void WindowsTest::barLayoutFollowsClientSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, gap);
    QFETCH(QList<int>, lefts);
    QFETCH(int, top);
    BarLayout layout = barLayout(width, height);
    QCOMPARE(layout.gap, gap);
    // The checks below hold for every row: the size of a button does not depend on the window,
    // just its place does.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(layout.left[i], lefts[i]);
    QCOMPARE(layout.top, top);
    QCOMPARE(layout.height, 60);
    QCOMPARE(layout.width, 210);
}

void WindowsTest::packsColoursAsOneNumber()
{
    // Red is the lowest byte and blue the highest: 165 + 58112 + 15728640 makes 15786917. Swapping
    // red and blue would pass the white case below but not this one.
    QCOMPARE(MYRGB({165, 227, 240}), 165 + 227 * 256 + 240 * 65536);
    QCOMPARE(MYRGB({255, 255, 255}), 0xFFFFFF);
}

void WindowsTest::aboutLinesAreOneLanguage()
{
    // With false the lines are returned and no box appears; with true the same text goes into a
    // box. The third line is the author notice that the launcher test looks for in both windows.
    std::vector<std::string> lines = MSGABOUT(false);
    QCOMPARE(lines.size(), std::size_t(7));
    QCOMPARE(lines[0], std::string(" Twinfold !"));
    QCOMPARE(lines[1], std::string(" Version 0.6 - 01.04.2016"));
    QVERIFY(lines[2].size() > 1 && lines[2][0] == ' ');
    QVERIFY(QtMessageBoxes::shownBoxes().isEmpty());
    MSGABOUT(true);
    QCOMPARE(QtMessageBoxes::shownBoxes().size(), 1);
    QCOMPARE(QtMessageBoxes::shownBoxes()[0].title, QStringLiteral("About"));
    QVERIFY(QtMessageBoxes::shownBoxes()[0].text.startsWith(QStringLiteral(" Twinfold !\n Version 0.6")));
}

void WindowsTest::typicalRunCopiesNewerFilesWithLog()
{
    // The whole path in one run: Compare, the 1 -> 2 view, one mark cleared, the copy, Exit. Each
    // step works on the state the one before it left, so the presses cannot be reordered.
    WindowFixture f;
    writeDemoPair(f, 2, kLongerEqualCopy);
    struct Seen
    {
        QStringList start, compared, filter, afterClear, copied;
        // The flags and counts start at values that the checks reject, so a step that was never
        // reached cannot pass.
        bool resizableInFilter = true, resizableCopied = true, memoShown = false, gridHidden = false;
        QString footer5, footer8, memo;
        int rowsInView = -1, rowsAfterClear = -1;
    } seen;

    int code = f.runMain([&](TableWindow& w) {
        w.resize(1344, 950);
        // The resize is laid out when its events are handled, so they are run before the bar is
        // read and the picture taken.
        QApplication::processEvents();
        seen.start = w.bar()->visibleButtons();
        screenshot(w, "start");

        press(w, "oBut_Comp");
        seen.compared = w.bar()->visibleButtons();
        seen.footer8 = w.grid()->footer(8);
        screenshot(w, "compared");

        press(w, "oBut_1to2");
        seen.filter = w.bar()->visibleButtons();
        seen.resizableInFilter = w.isResizable();
        // Inside a copy view count() gives the rows of that view, not of the whole comparison.
        seen.rowsInView = w.table().count();
        seen.footer5 = w.grid()->footer(5);
        screenshot(w, "filter");

        // Clear the mark of the file that only folder 1 has: it leaves the view and is not copied.
        int k = rowOf(w.table(), "only1.prg");
        // If the file is not found, the mark stays set and the check for three rows fails later.
        if (k > 0) {
            w.grid()->setFocus();
            // Table rows count from 1 and model rows from 0: table row 3 is index 2.
            w.grid()->setCurrentIndex(w.grid()->model()->index(k - 1, 1));
            QTest::keyClick(w.grid(), Qt::Key_Space);
        }
        seen.rowsAfterClear = w.table().count();
        seen.afterClear = w.bar()->visibleButtons();

        press(w, "oBut_Copy1to2");
        seen.copied = w.bar()->visibleButtons();
        seen.resizableCopied = w.isResizable();
        seen.memoShown = w.memo()->isVisible();
        seen.gridHidden = !w.grid()->isVisible();
        // The log has to be taken while the window still exists; after Exit it can be read from
        // the file alone.
        seen.memo = w.memo()->toPlainText();
        screenshot(w, "copied");

        press(w, "oBut_Exit");
    });
    QCOMPARE(code, 0);

    QCOMPARE(seen.start, names({"oBut_Comp", "oBut_Exit"}));
    QCOMPARE(seen.compared, names({"oBut_Comp", "oBut_1to2", "oBut_2to1", "oBut_Zip", "oBut_Exit"}));
    // The footer is put into the failure message, since its full text is not fixed here.
    QVERIFY2(seen.footer8.contains(QStringLiteral("- ")), qPrintable(seen.footer8));
    QCOMPARE(seen.filter, names({"oBut_Copy1to2", "oBut_Cancel"}));
    QVERIFY(!seen.resizableInFilter);
    // newer1, only1, привет and items.dbf are newer (or alone) in folder 1.
    QCOMPARE(seen.rowsInView, 4);
    // One row fewer than before: the view drops a row as soon as its mark is cleared, without
    // another Compare.
    QCOMPARE(seen.rowsAfterClear, 3);
    QCOMPARE(seen.afterClear, names({"oBut_Copy1to2", "oBut_Cancel"}));
    QCOMPARE(seen.copied, names({"oBut_Exit"}));
    QVERIFY(!seen.resizableCopied);
    QVERIFY(seen.memoShown);
    QVERIFY(seen.gridHidden);
    QVERIFY2(seen.memo.contains(QStringLiteral(" >> End of processing <<")), qPrintable(seen.memo));
    QVERIFY(seen.memo.contains(QString::fromStdString("Copy" + f.folder1() + "newer1.prg")));
    QVERIFY(seen.memo.contains(QString::fromStdString("to " + f.path("p2/data/items.dbf"))));

    // The files on disk: the marked rows went across with their sources' times, the cleared one not.
    QCOMPARE(f.readFile("p2/newer1.prg"), std::string("one new"));
    QCOMPARE(platform::fileStatus(f.path("p2/newer1.prg")).modifiedSeconds, kNew);
    QCOMPARE(f.readFile("p2/привет.prg"), std::string("cyrillic"));
    QCOMPARE(f.readFile("p2/data/items.dbf"), std::string("dbf"));
    QVERIFY(!f.exists("p2/only1.prg"));
    // The copy goes one way: newer2.prg is not among the four rows of the view and keeps its text
    // in folder 1.
    QCOMPARE(f.readFile("p1/newer2.prg"), std::string("one old"));

    // The copy log lies in BACKUP under the current folder; the table files are gone.
    QDir backup(QString::fromStdString(f.path("work/BACKUP")));
    QStringList logs = backup.entryList({QStringLiteral("copy*.log")}, QDir::Files);
    QCOMPARE(logs.size(), 1);
    // The log box, which takes the log piece by piece, shows the whole log as the file holds it.
    QString logFile = QString::fromStdString(
        platform::cp1251ToUtf8(f.readFile("work/BACKUP/" + logs[0].toStdString())));
    // The file is in code page 1251 with CR LF, while the text box gives Unicode with plain line
    // feeds. Both differences are removed before the exact comparison.
    logFile.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(seen.memo, logFile);
    QVERIFY(!f.exists("work/BACKUP/twinfold.dbf"));
    QVERIFY(!f.exists("work/BACKUP/twinfold.fpt"));
    QVERIFY(!f.exists("work/BACKUP/twinfold.dbf.cdx"));

    // The window's place and the language were stored.
    Configuration configuration = f.configuration();
    // Read from the configuration after the run, so this shows what the program wrote on closing.
    QVERIFY(configuration.INIGETLANGPROG("", "SetLang") == 2);
    QString cnfg = QString::fromStdString(f.readFile("app/twinfold.cnfg"));
    QVERIFY(cnfg.contains(QStringLiteral("[Forma_1]")));
    QVERIFY(cnfg.contains(QStringLiteral("[Information]")));
}

void WindowsTest::logBoxFollowsTheGrowingLog_data()
{
    // The log texts handed to the box one after another (UTF-8 bytes, CR LF), and what it shows.
    QTest::addColumn<QByteArrayList>("texts");
    QTest::addColumn<QByteArray>("shown");
    const QByteArray head = "\r\n---[ Copy ]---\r\n\r\n";
    const QByteArray file = "Copy /a/привет.prg\r\nto /b/привет.prg\r\n";
    const QByteArray status = "   status: 0\r\n\r\n";
    // Each text is the whole log so far, not the new part. The box has to find out what was added
    // since the last call.
    QTest::newRow("grows piece by piece")
        << QByteArrayList{head, head + file, head + file + status, head + file + status + file}
        << head + file + status + file;
    // A text that stops inside a line (between CR and LF, or inside a character) shows up to its last
    // whole line; the rest follows with the next text.
    const qsizetype inCharacter = file.indexOf("привет") + 1;
    // The first Cyrillic letter starts at byte 8 of the line, after "Copy /a/", and takes two
    // bytes, so a cut after nine bytes falls between them. The second text does not continue the
    // unfinished line of the first, so that line must not have been shown.
    QTest::newRow("cut inside a line")
        << QByteArrayList{head + "Copy /a\r", head + file.left(inCharacter), head + file} << head + file;
    // The second text is shorter than what the box has already shown, so its content is dropped.
    // The third then grows from the second and brings no file lines back.
    QTest::newRow("a shorter text starts over")
        << QByteArrayList{head + file + status, head, head + status} << head + status;
    // Nothing was added, so the lines must not appear twice.
    QTest::newRow("the same text twice") << QByteArrayList{head + file, head + file} << head + file;
}

void WindowsTest::logBoxFollowsTheGrowingLog()
{
    QFETCH(QByteArrayList, texts);
    QFETCH(QByteArray, shown);
    WindowFixture f;
    writeDemoPair(f, 2, kLongerEqualCopy);
    QString seen;
    bool atEnd = false;
    int code = f.runMain([&](TableWindow& w) {
        // The box is shown by hand and logChanged() called directly, which tests the box without
        // running a copy.
        w.memo()->show();
        for (const QByteArray& text : texts)
            w.commands()->logChanged(text.toStdString());
        seen = w.memo()->toPlainText();
        QScrollBar* bar = w.memo()->verticalScrollBar();
        atEnd = bar->value() == bar->maximum();
        press(w, "oBut_Exit");
    });
    QCOMPARE(code, 0);
    // The text box returns plain line feeds, so the expected CR LF is changed to match.
    QCOMPARE(seen, QString::fromUtf8(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The scroll bar stands at its maximum, which keeps the newest lines in view while the log
    // grows.
    QVERIFY(atEnd);
}

// While a long Compare's look-ups run, a box over the grid says how far they are under the wait
// pointer, inside the window at any size; afterwards box and pointer are gone, in either language.
void WindowsTest::longCompareShowsHowFarItIs()
{
    for (int language : {2, 1}) {
        for (QSize size : {QSize(800, 520), QSize(1344, 950)}) {
            WindowFixture f;
            writeDemoPair(f, language);
            QString during, later;
            bool waitDuring = false, waitAfter = true, shown = false, inside = false, gone = false;
            int code = f.runMain([&](TableWindow& w) {
                w.resize(size);
                QApplication::processEvents();
                // Called directly with made-up counts, so no project of 99999 entries is needed.
                // The two calls stand for two reports of the same Compare.
                w.commands()->examining(1200, 99999);
                // overrideCursor() is null while no override is set, so that is tested before its
                // shape.
                waitDuring = QApplication::overrideCursor() != nullptr &&
                             QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                auto* box = w.findChild<QLabel*>(QStringLiteral("Label_Examining"));
                shown = box != nullptr && box->isVisible();
                if (box != nullptr) {
                    during = box->text();
                    // geometry() is in the coordinates of the label's parent, so this test needs
                    // the label to be a direct child of the window. The text must also be narrower
                    // than the label, or it would be cut off.
                    inside = w.rect().contains(box->geometry()) &&
                             box->fontMetrics().horizontalAdvance(box->text()) < box->width();
                }
                w.commands()->examining(5300, 99999);
                // The same pointer is read after the second report: the label has to be updated in
                // place, not replaced by a new one.
                later = box != nullptr ? box->text() : QString();
                w.commands()->examiningDone();
                // No events run between the two calls, so the label must already be deleted when
                // examiningDone() returns. The old pointer is not used from here on; the label is
                // looked up by name again.
                gone = w.findChild<QLabel*>(QStringLiteral("Label_Examining")) == nullptr;
                waitAfter = QApplication::overrideCursor() != nullptr;
                press(w, "oBut_Exit");
            });
            QCOMPARE(code, 0);
            QVERIFY(waitDuring);
            QVERIFY(shown);
            QVERIFY(inside);
            QCOMPARE(during, language == 1 ? QStringLiteral("проверено 1200 из 99999")
                                           : QStringLiteral("examined 1200 of 99999"));
            // Just the number is looked for, which serves both languages.
            QVERIFY2(later.contains(QStringLiteral("5300")), qPrintable(later));
            QVERIFY(gone);
            QVERIFY(!waitAfter);
        }
    }
}

// The launcher lives as long as the program but is never seen once the table window is up; the
// table window takes its title and author notice from it.
void WindowsTest::launcherStaysHiddenBehindTheTableWindow()
{
    WindowFixture f;
    writeDemoPair(f, 2, kLongerEqualCopy);
    struct Seen
    {
        int launchers = 0;
        bool launcherVisible = true, tableVisible = false;
        QString launcherTitle, tableTitle, launcherNotice, tableNotice;
        QSize launcherSize; // outer size, frame included
    } seen;
    int code = f.runMain([&](TableWindow& w) {
        // topLevelWidgets() also lists hidden windows, which is how the launcher can be found at
        // all. Class and object name together pick it out, and the count shows that there is
        // exactly one.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* launcher = qobject_cast<LauncherWindow*>(widget);
            if (launcher == nullptr || launcher->objectName() != QLatin1String("Form_Main"))
                continue;
            ++seen.launchers;
            seen.launcherVisible = launcher->isVisible();
            seen.launcherTitle = launcher->windowTitle();
            seen.launcherSize = launcher->frameGeometry().size();
            seen.launcherNotice = launcher->findChild<QLabel*>(QStringLiteral("Label_StatusBar"))->text();
        }
        seen.tableVisible = w.isVisible();
        seen.tableTitle = w.windowTitle();
        seen.tableNotice = w.findChild<QLabel*>(QStringLiteral("Label_3"))->text();
        press(w, "oBut_Exit");
    });
    QCOMPARE(code, 0);
    QCOMPARE(seen.launchers, 1);
    QVERIFY(!seen.launcherVisible);
    QVERIFY(seen.tableVisible);
    QCOMPARE(seen.launcherTitle, QStringLiteral(" Twinfold ! Version 0.6 - 01.04.2016"));
    QCOMPARE(seen.tableTitle, seen.launcherTitle);
    QCOMPARE(seen.launcherSize, QSize(800, 628));
    // The notice is the third line of the About text, so launcher, table window and About box must
    // agree on it.
    QCOMPARE(seen.launcherNotice, QString::fromStdString(MSGABOUT(false)[2]));
    QCOMPARE(seen.tableNotice, seen.launcherNotice);
}

void WindowsTest::failedCompareCheckLeavesTheBar()
{
    WindowFixture f;
    writeDemoPair(f, 2, kLongerEqualCopy);
    struct Seen
    {
        QStringList first, afterFailure;
        int lastCompareFirst = -1, lastCompareAfter = -1;
        int boxesAfterFailure = 0;
        bool enabled = false;
    } seen;
    int code = f.runMain([&](TableWindow& w) {
        // A failed check at the start changes nothing at all.
        f.configure(f.path("nowhere/"), f.folder2(), f.path("p1/demo.hbp"));
        // The folder nowhere/ is not created by this test, so Compare's check fails and the bar
        // keeps its two starting buttons.
        press(w, "oBut_Comp");
        seen.first = w.bar()->visibleButtons();
        seen.lastCompareFirst = w.bar()->nLastCompare();

        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));
        // The settings were rewritten while the window was open. This Compare can succeed only by
        // reading them again.
        press(w, "oBut_Comp");
        f.configure(f.folder1(), f.path("nowhere/"), f.path("p1/demo.hbp"));
        // Boxes from the first failure are dropped, so the count below belongs to the next press
        // alone.
        QtMessageBoxes::clearShownBoxes();
        press(w, "oBut_Comp");
        seen.boxesAfterFailure = QtMessageBoxes::shownBoxes().size();
        seen.afterFailure = w.bar()->visibleButtons();
        seen.lastCompareAfter = w.bar()->nLastCompare();
        seen.enabled = w.bar()->button(QStringLiteral("oBut_Comp"))->isEnabled() &&
                       w.bar()->button(QStringLiteral("oBut_Exit"))->isEnabled();
    });
    QCOMPARE(code, 0);
    QCOMPARE(seen.first, names({"oBut_Comp", "oBut_Exit"}));
    QCOMPARE(seen.lastCompareFirst, 0);
    QCOMPARE(seen.boxesAfterFailure, 1);
    // The buttons of the earlier successful Compare remain: a later failure must not take them
    // away.
    QCOMPARE(seen.afterFailure, names({"oBut_Comp", "oBut_1to2", "oBut_2to1", "oBut_Zip", "oBut_Exit"}));
    QCOMPARE(seen.lastCompareAfter, 0);
    // Compare and Exit must be usable again after the failure, or the user could neither retry nor
    // leave.
    QVERIFY(seen.enabled);
}

void WindowsTest::filterTwoToOneEmptiesWhenLastMarkCleared()
{
    WindowFixture f;
    // a.prg is newer in folder 2 and b.prg exists in folder 1 alone, so the 2 -> 1 view has one
    // row and the 1 -> 2 view has b.prg.
    f.writeFile("p1/a.prg", "old", kOld);
    f.writeFile("p2/a.prg", "new", kNew);
    f.writeFile("p1/b.prg", "alone", kOld);
    f.writeProject({"a.prg", "b.prg"});
    f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));
    struct Seen
    {
        QStringList filter, emptied, cancelled, afterRelayout, emptyOneToTwo;
        bool resizableAfterCancel = false;
    } seen;
    int code = f.runMain([&](TableWindow& w) {
        press(w, "oBut_Comp");
        press(w, "oBut_2to1");
        seen.filter = w.bar()->visibleButtons();
        // Index 0 is the one row of this view. Clearing its mark empties the view, and the copy
        // button has to go while Cancel stays as the way out.
        w.grid()->setCurrentIndex(w.grid()->model()->index(0, 1));
        QTest::keyClick(w.grid(), Qt::Key_Space);
        seen.emptied = w.bar()->visibleButtons();
        press(w, "oBut_Cancel");
        seen.cancelled = w.bar()->visibleButtons();
        seen.resizableAfterCancel = w.isResizable();
        // A new width forces the bar to be laid out again, which must not bring back or hide
        // buttons after Cancel.
        w.resize(w.width() + 40, w.height());
        QApplication::processEvents();
        seen.afterRelayout = w.bar()->visibleButtons();
        // a.prg's mark is cleared now and b.prg is newer in 1: 1 -> 2 has b.prg only; clear it too.
        f.writeFile("p1/b.prg", "alone", kOld);
        press(w, "oBut_Comp");
        int k = rowOf(w.table(), "b.prg");
        // Here the mark is cleared in the full table, before the view is opened, so 1 -> 2 starts
        // out empty instead of becoming empty.
        w.grid()->setCurrentIndex(w.grid()->model()->index(k - 1, 1));
        QTest::keyClick(w.grid(), Qt::Key_Space);
        press(w, "oBut_1to2");
        seen.emptyOneToTwo = w.bar()->visibleButtons();
        press(w, "oBut_Cancel");
        press(w, "oBut_Exit");
    });
    QCOMPARE(code, 0);
    QCOMPARE(seen.filter, names({"oBut_Copy2to1", "oBut_Cancel"}));
    QCOMPARE(seen.emptied, names({"oBut_Cancel"}));
    QCOMPARE(seen.cancelled, names({"oBut_Comp", "oBut_1to2", "oBut_2to1", "oBut_Zip", "oBut_Exit"}));
    QVERIFY(seen.resizableAfterCancel);
    QCOMPARE(seen.afterRelayout, seen.cancelled);
    // An empty view offers Cancel alone, whether it was emptied by the user or opened that way.
    QCOMPARE(seen.emptyOneToTwo, names({"oBut_Cancel"}));
}

void WindowsTest::languageSelectorChangesTitlesAndSuperHeader()
{
    WindowFixture f;
    writeDemoPair(f, 2, kLongerEqualCopy);
    struct Seen
    {
        QString title1Before, title1After, title2After, superBefore, superAfter, captionAfter;
        bool comboHidden = false;
        bool comboShownOnClick = false;
    } seen;
    int code = f.runMain([&](TableWindow& w) {
        seen.title1Before = w.findChild<QLabel*>(QStringLiteral("Label_1"))->text();
        seen.superBefore = w.grid()->superHeaderText();
        auto* flag = w.findChild<QLabel*>(QStringLiteral("Image_1"));
        auto* combo = w.findChild<QComboBox*>(QStringLiteral("ComboEx_1"));
        QTest::mouseClick(flag, Qt::LeftButton);
        // Visibility is noted before the list is closed again; an open popup would hold on to the
        // mouse and keyboard.
        seen.comboShownOnClick = combo->isVisible();
        combo->hidePopup();
        // The choice is made by a direct call with the language number, not by clicking in the
        // list. The selector has to hide itself afterwards.
        w.pickLanguage(1);
        seen.comboHidden = !combo->isVisible();
        seen.title1After = w.findChild<QLabel*>(QStringLiteral("Label_1"))->text();
        seen.title2After = w.findChild<QLabel*>(QStringLiteral("Label_2"))->text();
        seen.superAfter = w.grid()->superHeaderText();
        // Captions keep the language the bar was built in.
        seen.captionAfter = w.bar()->button(QStringLiteral("oBut_Comp"))->caption();
        press(w, "oBut_Exit");
    });
    QCOMPARE(code, 0);
    QCOMPARE(seen.title1Before, QStringLiteral("Compare and merge two project files directory"));
    QVERIFY(seen.superBefore.contains(QStringLiteral("Folder comparison and the project for comparison:")));
    QVERIFY(seen.comboShownOnClick);
    QVERIFY(seen.comboHidden);
    QCOMPARE(seen.title1After, QStringLiteral("Сравнение и слияние файлов проекта из двух директорий"));
    QCOMPARE(seen.title2After, QStringLiteral("для Harbour"));
    QVERIFY(seen.superAfter.contains(QStringLiteral("Папки сравнения и проект для сравнения:")));
    // The fixture starts in language 2, so the caption is still English although titles and grid
    // header have changed.
    QCOMPARE(seen.captionAfter, QStringLiteral("Compare"));
    // The number chosen is stored when the window closes.
    QCOMPARE(f.configuration().INIGETLANGPROG("", "SetLang"), 1);
}

void WindowsTest::storedWindowPlaceAndLanguageComeBack()
{
    WindowFixture f;
    writeDemoPair(f, 2, kLongerEqualCopy);
    // 7 is outside the known language numbers, which tests the fallback together with the stored
    // place.
    f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"), 7);
    // Inside the test screen (800 x 600), so the rectangle comes back as it was stored.
    f.configuration().INISETPOSWINDOW("Forma_1", "x", WindowRect{10, 40, 785, 540});
    struct Seen
    {
        QRect outer;
        QString caption;
    } seen;
    int code = f.runMain([&](TableWindow& w) {
        seen.outer = w.frameGeometry();
        seen.caption = w.bar()->button(QStringLiteral("oBut_Comp"))->caption();
    });
    // The callback presses no Exit, and the run must still end with code 0.
    QCOMPARE(code, 0);
    QCOMPARE(seen.outer.size(), QSize(785, 540));
    QCOMPARE(seen.outer.topLeft(), QPoint(10, 40));
    // A language number outside 1..5 counts as 2.
    QCOMPARE(seen.caption, QStringLiteral("Compare"));
    // The fallback is written back too: after closing, the file holds 2 and no longer 7.
    QCOMPARE(f.configuration().INIGETLANGPROG("", "SetLang"), 2);
}

// A rectangle stored on a larger screen, or edited by hand, is cut to the screen's free area and
// moved inside it; the next Exit stores what the window had.
void WindowsTest::storedRectangleOutOfReachIsBroughtInside_data()
{
    QTest::addColumn<WindowRect>("stored");
    QTest::addColumn<QRect>("expected"); // on an 800 x 800 free area
    // The width is cut to 800, which leaves no room for a left edge of 100, so it moves to 0. The
    // top stays, since 50 + 600 is within 800.
    QTest::newRow("width 100000") << WindowRect{100, 50, 100000, 600} << QRect(0, 50, 800, 600);
    // Adding left and width would overflow an int here, so this row fails if the limits are worked
    // out from such a sum.
    QTest::newRow("largest numbers") << WindowRect{INT_MAX, INT_MAX, INT_MAX, INT_MAX}
                                     << QRect(0, 0, 800, 800);
    // The size fits and is kept; the negative edges are raised to 0.
    QTest::newRow("above and left") << WindowRect{-500, -300, 785, 540} << QRect(0, 0, 785, 540);
    // The far edges are set against the free area: 800 - 785 is 15 and 800 - 540 is 260.
    QTest::newRow("below and right") << WindowRect{5000, 3000, 785, 540} << QRect(15, 260, 785, 540);
    // Smaller than the minimum: the minimum holds, and then the rectangle is moved in.
    QTest::newRow("small, at the right edge") << WindowRect{700, 0, 300, 200} << QRect(20, 0, 780, 500);
}

void WindowsTest::storedRectangleOutOfReachIsBroughtInside()
{
    QFETCH(WindowRect, stored);
    QFETCH(QRect, expected);
    // The expected rectangles are worked out for this free area, so another screen would make
    // every row meaningless. It is checked before anything is started.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    WindowFixture f;
    writeDemoPair(f, 2, kLongerEqualCopy);
    f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"), 7);
    f.configuration().INISETPOSWINDOW("Forma_1", "x", stored);
    QRect outer;
    QCOMPARE(f.runMain([&](TableWindow& w) {
        // Until the window system reports the frame, both rectangles are equal. The wait runs
        // events; if it times out, outer stays empty and the comparison below fails.
        QTRY_VERIFY(w.frameGeometry() != w.geometry());
        outer = w.frameGeometry();
    }),
             0);
    QCOMPARE(outer, expected);
    // The corrected rectangle is what was stored on closing, so the next start has nothing left to
    // correct.
    const std::optional<WindowRect> again = f.configuration().INIGETPOSWINDOW("Forma_1");
    QVERIFY(again.has_value());
    QCOMPARE(QRect(again->left, again->top, again->width, again->height), expected);
}

void WindowsTest::maximizedCloseComesBackAsAPlainRectangle()
{
    WindowFixture f;
    writeDemoPair(f, 2, kLongerEqualCopy);
    f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"), 7);
    f.configuration().INISETPOSWINDOW("Forma_1", "x", WindowRect{10, 40, 785, 540});
    QRect maximized;
    QCOMPARE(f.runMain([&](TableWindow& w) {
        w.showMaximized();
        // Maximizing can take effect after the call returns, so the state is waited for before the
        // size is read.
        QTRY_VERIFY(w.isMaximized());
        maximized = w.frameGeometry();
    }),
             0);
    QVERIFY(maximized.isValid());
    const std::optional<WindowRect> stored = f.configuration().INIGETPOSWINDOW("Forma_1");
    QVERIFY(stored.has_value());
    // The stored rectangle is the full size the window had when closed, not its size before
    // maximizing.
    QCOMPARE(QRect(stored->left, stored->top, stored->width, stored->height), maximized);

    struct Seen
    {
        QRect outer;
        // Starts as true, so the check for a plain window fails if the second callback did not get
        // this far.
        bool maximized = true;
    } seen;
    QCOMPARE(f.runMain([&](TableWindow& w) {
        QTRY_VERIFY(w.frameGeometry() != w.geometry());
        seen.outer = w.frameGeometry();
        seen.maximized = w.isMaximized();
    }),
             0);
    QVERIFY(!seen.maximized);
    // The second start takes the stored rectangle but not the state: the window is as large as
    // before without being maximized.
    QCOMPARE(seen.outer, maximized);
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(seen.outer));
}

// No stored place: the window comes up H0 high, centred for 0.7 of the screen's width, and then takes
// the width of the grid's columns with its left edge kept. Before a Compare a re-layout shows only
// Compare and Exit.
void WindowsTest::firstStartSizesTheWindowToItsColumns()
{
    WindowFixture f;
    writeDemoPair(f, 2, kLongerEqualCopy);
    struct Seen
    {
        QRect outer;
        int columns = 0;
        QStringList afterResize;
    } seen;
    int code = f.runMain([&](TableWindow& w) {
        QApplication::processEvents();
        seen.outer = w.frameGeometry();
        seen.columns = w.totalColumnWidth();
        // Any change of size brings about a new layout of the bar; no Compare has been made yet at
        // this point.
        w.resize(w.width() - 60, w.height() - 30);
        QApplication::processEvents();
        seen.afterResize = w.bar()->visibleButtons();
    });
    QCOMPARE(code, 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect all = screen->geometry();
    const int w0 = all.width() * 7 / 10;
    // The screen height cancels out, which leaves the free height less 10. On an 800 x 800 screen
    // that is all free, this gives 790, and w0 is 560.
    const int h0 = all.height() - (all.height() - screen->availableGeometry().height()) - 10;
    QVERIFY(seen.columns > 0);
    // Columns wider than the screen's free area give a window as wide as that area, at its left edge.
    const QRect area = screen->availableGeometry();
    const bool fits = seen.columns <= area.width();
    QCOMPARE(seen.outer.width(), fits ? seen.columns : area.width());
    QCOMPARE(seen.outer.height(), std::min(h0, area.height()));
    // With those numbers the window starts at 120 across, (800 - 560) / 2, and at 5 down. The left
    // edge is worked out from w0 and not from the final width, as it is kept when the columns set
    // the width.
    const QPoint place(fits ? (all.width() - w0) / 2 : area.left(), (area.height() - h0) / 2);
    QCOMPARE(seen.outer.topLeft(), place);
    QCOMPARE(seen.afterResize, names({"oBut_Comp", "oBut_Exit"}));
}

// The close box ends the program from a copy view as Exit does: the view index is closed with the
// table, and all three table files go; the window's place is stored all the same.
void WindowsTest::closeBoxInACopyViewDeletesTheTableFiles()
{
    WindowFixture f;
    writeDemoPair(f, 2, kLongerEqualCopy);
    bool indexWhileFiltered = false;
    int code = f.runMain([&](TableWindow& w) {
        press(w, "oBut_Comp");
        press(w, "oBut_1to2");
        // Noted while the view is open: it shows that the index file did exist, so its absence
        // later means it was deleted.
        indexWhileFiltered = f.exists("work/BACKUP/twinfold.dbf.cdx");
        // This takes the way of the window's close box and not of the Exit button, so the clean-up
        // must not depend on the button.
        w.close();
    });
    QCOMPARE(code, 0);
    QVERIFY(indexWhileFiltered);
    // The folder itself stays; just the table files in it are removed.
    QVERIFY(f.exists("work/BACKUP"));
    QVERIFY(!f.exists("work/BACKUP/twinfold.dbf"));
    QVERIFY(!f.exists("work/BACKUP/twinfold.fpt"));
    QVERIFY(!f.exists("work/BACKUP/twinfold.dbf.cdx"));
    QVERIFY(f.configuration().INIGETPOSWINDOW("Forma_1").has_value());
}

void WindowsTest::repeatedComparesKeepOneBitmapPerRow()
{
    WindowFixture f;
    std::vector<std::string> entries;
    // The extensions take turns by i % 3, and even numbers exist in folder 1 while odd ones exist
    // in neither folder. f4.rc, for example, is written, while f5.lib is just a line in the
    // project.
    for (int i = 0; i < 500; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        name += i % 3 == 0 ? ".prg" : i % 3 == 1 ? ".rc" : ".lib";
        entries.push_back(name);
        if (i % 2 == 0)
            f.writeFile("p1/" + name, "x", kOld);
    }
    f.writeProject(entries);
    f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));
    int live = -1, icons = -1, rows = -1;
    int code = f.runMain([&](TableWindow& w) {
        // Twenty Compares of 500 rows would leave 10000 bitmaps if the earlier ones were not
        // released.
        for (int i = 0; i < 20; ++i)
            press(w, "oBut_Comp");
        live = w.pictures().liveBitmapCount();
        icons = w.pictures().liveIconCount();
        rows = w.table().count();
        press(w, "oBut_Exit");
    });
    QCOMPARE(code, 0);
    // Entries without a file still get a row, so all 500 are counted and not just the 250 that
    // were written.
    QCOMPARE(rows, 500);
    QCOMPARE(live, 500);
    // No icon may stay alive after the Compares; the bitmaps are all that the rows keep.
    QCOMPARE(icons, 0);
}

void WindowsTest::secondInstanceOnlyShowsItsMessage()
{
    WindowFixture f;
    // The lock uses the same path as the child and lasts until the end of this function, so the
    // child finds it taken during its whole run.
    platform::InstanceLock first(f.executable());
    QVERIFY(!first.existedAlready());
    ChildResult result = runChild(f.executable(), f.work());
    QCOMPARE(result.exitCode, 0);
    // The entire output is compared: one box and nothing else. The exit code is still 0, so a
    // second start does not count as an error.
    QCOMPARE(result.out, QStringLiteral("BOX|0|Stop|Программа уже запущена\n"));
    // Nothing was touched: no working folder, no configuration.
    QVERIFY(!f.exists("work/BACKUP"));
    QVERIFY(!f.exists("app/twinfold.cnfg"));
}

// As with any test class defined in a .cpp file, the moc output follows at the end.
TWINFOLD_QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"
