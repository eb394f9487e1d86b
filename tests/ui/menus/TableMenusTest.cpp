#include "ui/menus/TableMenus.h"

#include "BarButtons.h"
#include "QtTestPrograms.h"
#include "TableMenusFixture.h"
#include "DemoPair.h"
#include "PopupAnswer.h"
#include "Screenshots.h"
#include "WindowFixture.h"
#include "core/CopyViews.h"
#include "core/WorkTable.h"
#include "ui/window/ButtonBar.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/grid/GridBands.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/IconButton.h"
#include "ui/menus/InfoDialogs.h"
#include "ui/menus/MarkMenu.h"
#include "ui/base/Metrics.h"
#include "ui/base/QtText.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QMenu>
#include <QtTest>
#include <functional>
#include <map>

using namespace twinfold;
using twinfold::test::PopupAnswer;
using twinfold::test::press;
using twinfold::test::saveScreenshot;
using twinfold::test::WindowFixture;
using twinfold::test::writeDemoPair;
using namespace twinfold::test;

class TableMenusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QtMessageBoxes::setRecording(true); }
    void init() { QtMessageBoxes::clearShownBoxes(); }

    void markMenuSetsEveryRowInView_data();
    void markMenuSetsEveryRowInView();
    void markMenuOffersItsChoicesAndLeavesAnEmptyPopup();
    void headerAndFooterClicksOfOtherColumns_data();
    void headerAndFooterClicksOfOtherColumns();

    void contextMenuCaptionsFollowTheCursor();
    void informationDialogTexts_data();
    void informationDialogTexts();

    void pixelTextKeepsOnlyRealFractions_data();
    void pixelTextKeepsOnlyRealFractions();
    void superHeaderTitlesLoseTheirLineBreaks();
    void columnHeadingsLoseLineBreaksAndHyphens();
};

void TableMenusTest::markMenuSetsEveryRowInView_data()
{
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("onHeader");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expectedMarks"); // "all", "none", "unchanged", "view cleared"
    QTest::addColumn<int>("expectedRows");

    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    // Nine rows: "only2.ch" names both the ".c" and the ".ch" type.
    QTest::newRow("compared header mark all") << false << true << left << kMarkAllText << "all" << 9;
    QTest::newRow("compared footer clear all") << false << false << right << kClearAllText << "none" << 9;
    QTest::newRow("compared right header escape") << false << true << right << kEscape << "unchanged" << 9;
    QTest::newRow("filter header clear all") << true << true << left << kClearAllText << "view cleared" << 0;
    QTest::newRow("filter footer mark all") << true << false << left << kMarkAllText << "unchanged" << 4;
    QTest::newRow("filter header leave") << true << true << left << kLeaveText << "unchanged" << 4;
}

void TableMenusTest::markMenuSetsEveryRowInView()
{
    QFETCH(bool, filter);
    QFETCH(bool, onHeader);
    QFETCH(int, button);
    QFETCH(QString, answer);
    QFETCH(QString, expectedMarks);
    QFETCH(int, expectedRows);

    WindowFixture f;
    writeDemoPair(f);
    struct Seen
    {
        std::map<std::uint32_t, bool> before, after;
        QStringList viewBefore;
        QList<std::uint32_t> idsInView;
        int rows = -1, gridRows = -1, cursorRow = -1;
        bool answered = false, gridAgrees = true;
        QStringList bar;
    } seen;

    int code = f.runMain([&](TableWindow& w) {
        w.resize(1344, 950);
        QApplication::processEvents();
        press(w, "oBut_Comp");
        if (filter)
            press(w, "oBut_1to2");
        ComparisonGrid& grid = *w.grid();
        seen.before = marksById(w.table());
        for (int k = 1; k <= w.table().count(); ++k) {
            seen.viewBefore << fileOf(w.table().row(k));
            seen.idsInView << w.table().row(k).id;
        }
        grid.setCurrentIndex(grid.model()->index(w.table().count() - 1, 3));

        PopupAnswer popup([&](QMenu& menu) { pick(menu, answer); });
        clickColumn(grid, 2, onHeader, Qt::MouseButton(button));
        seen.answered = popup.answered();

        seen.after = marksById(w.table());
        seen.rows = w.table().count();
        seen.gridRows = grid.model()->rowCount();
        seen.cursorRow = grid.cursorRow();
        for (int r = 0; r < seen.gridRows; ++r) {
            const bool shown = grid.model()->index(r, 1).data(GridModel::CopyMarkRole).toBool();
            seen.gridAgrees = seen.gridAgrees && shown == w.table().row(r + 1).lcopy;
        }
        seen.bar = w.bar()->visibleButtons();
    });
    QCOMPARE(code, 0);
    QVERIFY(seen.answered);
    QCOMPARE(seen.viewBefore.size(), filter ? 4 : 9);

    std::map<std::uint32_t, bool> expected = seen.before;
    for (auto& [id, mark] : expected) {
        if (expectedMarks == QLatin1String("all"))
            mark = true;
        else if (expectedMarks == QLatin1String("none"))
            mark = false;
        else if (expectedMarks == QLatin1String("view cleared") && seen.idsInView.contains(id))
            mark = false;
    }
    QCOMPARE(seen.after, expected);
    // The rows a 1 -> 2 view had were the four newer in folder 1; the other rows keep their marks.
    if (filter) {
        seen.viewBefore.sort();
        QCOMPARE(seen.viewBefore, QStringList({"items.dbf", "newer1.prg", "only1.prg", "привет.prg"}));
    }
    QCOMPARE(seen.rows, expectedRows);
    QCOMPARE(seen.gridRows, expectedRows);
    QVERIFY(seen.gridAgrees);
    // The cursor went back to the first row whenever the marks were set.
    const bool chosen = answer == kMarkAllText || answer == kClearAllText;
    if (chosen && expectedRows > 0)
        QCOMPARE(seen.cursorRow, 1);
    if (!chosen)
        QCOMPARE(seen.cursorRow, expectedRows);
    // An emptied view keeps its Copy button: the bar is not touched here.
    if (filter)
        QCOMPARE(seen.bar, QStringList({"oBut_Copy1to2", "oBut_Cancel"}));
}

void TableMenusTest::markMenuOffersItsChoicesAndLeavesAnEmptyPopup()
{
    WindowFixture f;
    writeDemoPair(f);
    struct Item
    {
        QString text;
        bool separator = false, hasIcon = false, bold = false;
        QString face;
        int pixels = 0;
    };
    QList<Item> items;
    int iconSize = 0;
    QStringList popupsAfter;
    int actionsAfter = -1;
    bool contextMenuIntact = false;

    int code = f.runMain([&](TableWindow& w) {
        press(w, "oBut_Comp");
        PopupAnswer popup([&](QMenu& menu) {
            for (QAction* action : menu.actions())
                items.append({action->text(), action->isSeparator(), !action->icon().isNull(),
                              action->font().bold(), action->font().family(), action->font().pixelSize()});
            iconSize = menu.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &menu);
            saveScreenshot(menu, QStringLiteral("menu-mark.png"));
            pick(menu, kLeaveText);
        });
        clickColumn(*w.grid(), 2, true);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QMenu* menu : w.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
            popupsAfter << menu->objectName();
            actionsAfter = int(menu->actions().size());
        }
        auto* menus = w.grid()->findChild<TableMenus*>();
        contextMenuIntact = menus != nullptr && menus->contextMenu()->actions().size() == 9;
    });
    QCOMPARE(code, 0);
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0].text, kMarkAllText);
    QCOMPARE(items[1].text, kClearAllText);
    QVERIFY(items[2].separator);
    QCOMPARE(items[3].text, kLeaveText);
    QVERIFY(items[0].hasIcon && items[1].hasIcon && !items[3].hasIcon);
    for (int k : {0, 1}) {
        QCOMPARE(items[k].face, QStringLiteral("Comic Sans MS"));
        QVERIFY(items[k].bold);
        QCOMPARE(items[k].pixels, pointsToPixels(16));
    }
    QCOMPARE(items[3].face, QStringLiteral("Times New Roman"));
    QVERIFY(!items[3].bold);
    QCOMPARE(items[3].pixels, pointsToPixels(16));
    QCOMPARE(iconSize, 32);
    // The mark menu is gone; the window keeps one empty popup of its own.
    QCOMPARE(popupsAfter, QStringList{QLatin1String(kWindowPopupName)});
    QCOMPARE(actionsAfter, 0);
    QVERIFY(contextMenuIntact);
}

void TableMenusTest::headerAndFooterClicksOfOtherColumns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("onHeader");
    QTest::addColumn<bool>("recomputesSizes");
    QTest::newRow("size header") << 5 << true << true;
    QTest::newRow("size footer") << 5 << false << true;
    QTest::newRow("files header") << 4 << true << false;
    QTest::newRow("status header") << 8 << true << false;
    QTest::newRow("run footer") << 9 << false << false;
}

void TableMenusTest::headerAndFooterClicksOfOtherColumns()
{
    QFETCH(int, column);
    QFETCH(bool, onHeader);
    QFETCH(bool, recomputesSizes);
    WindowFixture f;
    writeDemoPair(f);
    QString footer, expectedFooter;
    bool menuOpened = false;
    std::map<std::uint32_t, bool> before, after;
    int code = f.runMain([&](TableWindow& w) {
        w.resize(1344, 950);
        QApplication::processEvents();
        press(w, "oBut_Comp");
        // The totals change under the footer: only a recompute shows them.
        int k = rowOf(w.table(), QStringLiteral("equal.prg"));
        w.grid()->setCurrentIndex(w.grid()->model()->index(k - 1, 1));
        QTest::keyClick(w.grid(), Qt::Key_Space);
        w.grid()->setFooter(5, QStringLiteral("stale"));
        before = marksById(w.table());
        PopupAnswer popup([&](QMenu& menu) { pick(menu, kEscape); });
        clickColumn(*w.grid(), column, onHeader);
        menuOpened = popup.answered();
        footer = w.grid()->footer(5);
        expectedFooter = displayText(FOOT5SIZE(w.table()));
        after = marksById(w.table());
    });
    QCOMPARE(code, 0);
    QVERIFY(!menuOpened);
    QCOMPARE(footer, recomputesSizes ? expectedFooter : QStringLiteral("stale"));
    QVERIFY(expectedFooter != QStringLiteral("stale") && !expectedFooter.isEmpty());
    QCOMPARE(after, before);
}

void TableMenusTest::contextMenuCaptionsFollowTheCursor()
{
    WindowFixture f;
    writeDemoPair(f);
    QStringList atStart, onlyOne, onlyTwo, afterFailedCompare;
    int code = f.runMain([&](TableWindow& w) {
        w.resize(1344, 950);
        QApplication::processEvents();
        ComparisonGrid& grid = *w.grid();
        atStart = contextMenuAt(grid, 3);

        press(w, "oBut_Comp");
        {
            PopupAnswer popup([&](QMenu& menu) {
                saveScreenshot(menu, QStringLiteral("menu-context.png"));
                pick(menu, kEscape);
            });
            rightClickRow(grid, rowOf(w.table(), QStringLiteral("newer1.prg")));
        }
        onlyOne = contextMenuAt(grid, rowOf(w.table(), QStringLiteral("only1.prg")));
        onlyTwo = contextMenuAt(grid, rowOf(w.table(), QStringLiteral("only2.ch")));

        // A Compare whose checks fail leaves the captions where the cursor last put them.
        f.configure(f.path("nowhere/"), f.folder2(), f.path("p1/demo.hbp"));
        press(w, "oBut_Comp");
        afterFailedCompare = contextMenuAt(grid, rowOf(w.table(), QStringLiteral("newer2.prg")));
    });
    QCOMPARE(code, 0);

    QVERIFY(!LARGEFONTS());
    const QString screen = QStringLiteral("Экран:  ... (%1x%2)").arg(screenWidth()).arg(screenHeight());
    const QString fonts = QStringLiteral("Фонт: Tahona  размер: %1 / Фонты таблицы:").arg(MODESIZEFONT());
    const QStringList tail = {"---",
                              "Форма: Forma_1",
                              screen,
                              fonts,
                              "Инфо: суперхидер таблицы",
                              "Инфо: размеры в таблице",
                              "Инфо: ширина колонок таблицы"};
    QCOMPARE(atStart, QStringList({"File open 1: ", "File open 2: "}) + tail);
    const QString one = qs(f.folder1());
    const QString two = qs(f.folder2());
    QCOMPARE(onlyOne, QStringList({"File open 1: " + one + "only1.prg", "File open 2: " + two}) + tail);
    QCOMPARE(onlyTwo, QStringList({"File open 1: " + one, "File open 2: " + two + "only2.ch"}) + tail);
    QCOMPARE(afterFailedCompare, onlyTwo);
}

void TableMenusTest::informationDialogTexts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QString>("superHeader");
    QTest::newRow("english")
        << 2 << QStringList({"№№", "", "", " Files", " Size", " Date", "Time", "Status", "Run"})
        << "Folder comparison and the project for comparison: Folder 1 - %1 Folder 2 - %2 "
           "Project  - %3";
    QTest::newRow("russian") << 1
                             << QStringList(
                                    {"№№", "", "", " Файлы", " Размер", " Дата", "Время", "Статус", "Запуск"})
                             << "Папки сравнения и проект для сравнения: Папка 1 - %1 Папка 2 - %2 "
                                "Проект  - %3";
}

void TableMenusTest::informationDialogTexts()
{
    QFETCH(int, language);
    QFETCH(QStringList, headings);
    QFETCH(QString, superHeader);
    WindowFixture f;
    writeDemoPair(f, language);
    QList<int> widths;
    GridSizes sizes;
    int s = 0;
    int code = f.runMain([&](TableWindow& w) {
        w.resize(1344, 950);
        QApplication::processEvents();
        press(w, "oBut_Comp");
        QtMessageBoxes::clearShownBoxes(); // those of the start-up
        ComparisonGrid& grid = *w.grid();
        for (const char* item :
             {"Инфо: суперхидер таблицы", "Инфо: размеры в таблице", "Инфо: ширина колонок таблицы"})
            contextMenuAt(grid, 2, QString::fromUtf8(item));
        s = grid.setup().baseFontSize;
        contextMenuAt(grid, 2, QStringLiteral("Фонт: Tahona  размер: %1 / Фонты таблицы:").arg(s));
        for (int k = 1; k <= 9; ++k)
            widths << grid.columnWidth(k);
        sizes.height = grid.height();
        sizes.header = grid.headerHeight();
        sizes.superHeader = grid.superHeaderHeight();
        sizes.footer = grid.footerHeight();
        sizes.cell = grid.rowHeight();
        sizes.visibleRows = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize();
    });
    QCOMPARE(code, 0);
    QList<QtMessageBoxes::ShownBox> boxes = QtMessageBoxes::shownBoxes();
    QCOMPARE(boxes.size(), 4);
    for (const auto& box : boxes)
        QCOMPARE(box.kind, QtMessageBoxes::Kind::Information);

    const QString separator = QStringLiteral("-._.").repeated(22);
    QCOMPARE(separator.size(), 88);
    const QString title = superHeader.arg(qs(f.folder1()), qs(f.folder2()), qs(f.path("p1/demo.hbp")));
    QCOMPARE(boxes[0].title, QStringLiteral("Инфо: суперхидер таблицы TABLE1"));
    QCOMPARE(boxes[0].text, lines({separator, "", "         1) - с: 1 по: 9 , " + title, "",
                                   "oBrw1:nHeightSuper=" + pixelText(sizes.superHeader), "", separator, ""}));

    QCOMPARE(boxes[1].title, QStringLiteral("Инфо: размеры в таблице TABLE1"));
    QCOMPARE(boxes[1].text,
             lines({"БФ / LargeFont() = F", "", separator, "", "1) Height = " + pixelText(sizes.height),
                    "2) HeightHead = " + pixelText(sizes.header),
                    "3) HeightSuper = " + pixelText(sizes.superHeader),
                    "4) HeightFoot = " + pixelText(sizes.footer), "5) HeightSpecHd = 0",
                    "6) HeightCell = " + pixelText(sizes.cell), "",
                    "Number of rows in the table = " + QString::number(sizes.visibleRows), "",
                    "GetHScrollBarHeight() = " + QString::number(horizontalScrollBarHeight()),
                    "GetVScrollBarWidth() = " + QString::number(verticalScrollBarWidth()), separator, ""}));
    // The header and footer start at 2.3 S, so their texts carry the fraction.
    QVERIFY2(boxes[1].text.contains(QRegularExpression(QStringLiteral("2\\) HeightHead = \\d+\\.\\d+\\n"))),
             qPrintable(boxes[1].text));
    QVERIFY(sizes.visibleRows > 3);

    QCOMPARE(boxes[2].title, QStringLiteral("Инфо: ширина колонок таблицы TABLE1"));
    QStringList columnLines = {separator, ""};
    for (int k = 0; k < 9; ++k)
        columnLines << QStringLiteral(" %1 \"%2\"  - %3").arg(k + 1).arg(headings[k]).arg(widths[k]);
    columnLines << separator << "";
    QString expectedColumns;
    for (const QString& line : columnLines)
        expectedColumns += line + QLatin1Char('\n');
    QCOMPARE(boxes[2].text, expectedColumns);

    QCOMPARE(boxes[3].title, QStringLiteral("Фонты таблицы"));
    const QString comic = QStringLiteral("{\"Comic Sans MS\", %1, .T., .F., .F., .F., 0}").arg(s);
    QCOMPARE(boxes[3].text,
             lines({separator, "", QStringLiteral("Фонт: Tahona  размер: %1").arg(s), "",
                    QStringLiteral("1-cells font          - {\"Times New Roman\", %1, .F., .F., .F., .F., 0}")
                        .arg(s - 2),
                    "2-header font         - " + comic, "3-footer font         - " + comic,
                    QStringLiteral("4-special header font - {\"Tahona\", %1, .F., .F., .F., .F., 0}").arg(s),
                    "", separator, ""}));
}

void TableMenusTest::pixelTextKeepsOnlyRealFractions_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 90.0 << "90";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("2.3 S at 18") << 2.3 * 18 << "41.4";
    QTest::newRow("share added") << 2.3 * 14 + 7 << "39.2";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("negative") << -3.25 << "-3.25";
}

void TableMenusTest::pixelTextKeepsOnlyRealFractions()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(pixelText(value), text);
}

void TableMenusTest::superHeaderTitlesLoseTheirLineBreaks()
{
    const QString separator = infoSeparator() + "\r\n\r\n";
    QCOMPARE(superHeaderInfoText({{1, 9, QStringLiteral("   Two\r\nlines\\nand %1 more  ")}}, 96),
             separator + "         1) - с: 1 по: 9 , Twolinesand %1 more\r\n\r\n" +
                 "oBrw1:nHeightSuper=96\r\n\r\n" + separator);
    QCOMPARE(superHeaderInfoText({}, 0),
             separator + "Нет суперхидера в таблице !\r\n\r\n" + "oBrw1:nHeightSuper=0\r\n\r\n" + separator);
}

void TableMenusTest::columnHeadingsLoseLineBreaksAndHyphens()
{
    const QString separator = infoSeparator() + "\r\n\r\n";
    QStringList headings = {"Two-\r\nline", "", "a-b-c"};
    headings << QStringList(7, QStringLiteral("x"));
    QList<int> widths = {10, 48, 7, 1, 2, 3, 4, 5, 6, 1234};
    const QString text = columnWidthInfoText(headings, widths);
    QVERIFY(text.startsWith(separator + " 1 \"Two line\"  - 10\r\n 2 \"\"  - 48\r\n 3 \"abc\"  - 7\r\n"));
    QVERIFY(text.endsWith("10 \"x\"  - 1234\r\n" + separator));
}

TWINFOLD_QTEST_MAIN(TableMenusTest)
#include "TableMenusTest.moc"
