#include "ui/grid/ComparisonGrid.h"

#include "core/WorkTable.h"
#include "support/RowSides.h"
#include "ui/base/Metrics.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/grid/GridBands.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/GridPainting.h"
#include "ui/grid/SuperHeaderText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <map>
#include <memory>

using namespace twinfold;
using twinfold::test::sideOf;

namespace {

WorkRow comparedRow(int nn)
{
    WorkRow row;
    row.nn = nn;
    row.lcopy = true;
    row.side1 = sideOf(" 1:", "/src/one/", "main" + std::to_string(nn) + ".prg", 1234, {2016, 4, 1},
                       "12:34:56  ", "new");
    row.side2 = sideOf(" 2:", "/src/two/", "main" + std::to_string(nn) + ".prg", 1234567, {2015, 12, 31},
                       "08:00:01  ", "");
    row.setFileExt(".prg");
    row.setRunFunc("WinMerge");
    return row;
}

// A real work table in a temporary folder, the grid over it in a window of the table window's size.
struct GridFixture
{
    QTemporaryDir folder;
    WorkTable table;
    int lastCompare = 0;
    int language = 2;
    std::map<std::string, std::string> captions;
    std::unique_ptr<QWidget> window;
    ComparisonGrid* grid = nullptr;

    explicit GridFixture(int rows = -1, int nPubLang = 2, int gridHeight = 600)
    {
        table.open(folder.path().toStdString() + "/", "twinfold.dbf");
        if (rows >= 0) {
            table.clear();
            for (int k = 1; k <= rows; ++k)
                table.append(comparedRow(k));
            table.commit();
        }
        window = std::make_unique<QWidget>();
        window->resize(1100, gridHeight + 148 + 70);
        ComparisonGrid::Setup setup;
        setup.table = &table;
        setup.fonts = TableFonts::make(14);
        setup.windowColour = QColor(0, 64, 128);
        setup.baseFontSize = 14;
        setup.nPubLang = nPubLang;
        setup.lastCompare = [this] { return lastCompare; };
        setup.currentLanguage = [this] { return language; };
        setup.superHeaderText = [] { return std::string("super"); };
        setup.setMenuCaption = [this](const std::string& item, const std::string& caption) {
            captions[item] = caption;
        };
        grid = new ComparisonGrid(setup, window.get());
        grid->setGeometry(0, 148, 1100, gridHeight);
        grid->MYCREATETABLE();
    }

    void show()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
    }

    // Every header in sight, however wide the system's fonts make the columns: a drop past the
    // band's right edge is no drop.
    void showWithEveryHeaderInSight()
    {
        int right = 0;
        for (int column = 1; column <= 9; ++column)
            right = std::max(right, grid->columnLeft(column) + grid->columnWidth(column));
        window->resize(std::max(window->width(), right + 40), window->height());
        grid->resize(window->width(), grid->height());
        show();
    }
    GridBands* band(bool top) const
    {
        const auto bands = grid->findChildren<GridBands*>();
        for (GridBands* b : bands)
            if ((b->y() == 0) == top)
                return b;
        return nullptr;
    }

    QPoint cellCentre(int row, int column) const // 1-based, viewport coordinates
    {
        return grid->visualRect(grid->gridModel()->index(row - 1, column - 1)).center();
    }
};

QColor pixelAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Gradient rows next to a border or a cell line differ from the end colours by a step or two.
bool near(const QColor& actual, const QColor& expected, int tolerance = 6)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Counts the times a widget is shown or hidden.
class ShowHideCounter : public QObject
{
public:
    explicit ShowHideCounter(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            ++count;
        return false;
    }
};

} // namespace

class ComparisonGridTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QtMessageBoxes::setRecording(true);
        QtMessageBoxes::clearShownBoxes();
    }

    void buildsNineColumnsMeasuredInTheOwnFont()
    {
        QTemporaryDir folder;
        WorkTable table;
        table.open(folder.path().toStdString() + "/", "t.dbf");
        QWidget window;
        ComparisonGrid::Setup setup;
        setup.table = &table;
        setup.fonts = TableFonts::make(14);
        setup.baseFontSize = 14;
        ComparisonGrid grid(setup, &window);
        const int total = grid.MYCREATETABLE();

        const QFontMetrics own(makeFont(QStringLiteral("Tahona"), 14));
        const int expected[] = {own.horizontalAdvance(QStringLiteral("0№№0")) + 10,
                                48,
                                48,
                                own.horizontalAdvance(QString(30, QLatin1Char('a'))),
                                own.horizontalAdvance(QString(14, QLatin1Char('0'))),
                                own.horizontalAdvance(QStringLiteral("0990990990")),
                                own.horizontalAdvance(QStringLiteral("0990990990")),
                                own.horizontalAdvance(QStringLiteral("0Статус0")),
                                own.horizontalAdvance(QStringLiteral("0WinMerge0"))};
        int sum = 0;
        for (int c = 1; c <= 9; ++c) {
            QCOMPARE(grid.columnWidth(c), expected[c - 1]);
            sum += expected[c - 1];
        }
        QCOMPARE(total, sum);
        QCOMPARE(grid.cursorColumn(), 4);
        QCOMPARE(grid.rowHeight(), 28.0);
        QVERIFY(QtMessageBoxes::shownBoxes().isEmpty()); // 20 blank rows: no diagnostic
    }

    void headersFollowTheLanguageAtBuildTime_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("Russian") << 1 << QStringList{"№№",    "",      "",       " Файлы", " Размер",
                                                     " Дата", "Время", "Статус", "Запуск"};
        QTest::newRow("English") << 2 << QStringList{"№№",    "",     "",       " Files", " Size",
                                                     " Date", "Time", "Status", "Run"};
        QTest::newRow("Kazakh") << 5 << QStringList{"№№",    "",     "",       " Files", " Size",
                                                    " Date", "Time", "Status", "Run"};
    }
    void headersFollowTheLanguageAtBuildTime()
    {
        QFETCH(int, language);
        QFETCH(QStringList, headings);
        GridFixture f(-1, language);
        for (int c = 1; c <= 9; ++c)
            QCOMPARE(f.grid->heading(c), headings[c - 1]);
        const QString mark =
            language == 1 ? "Снять / поставить метку. Строка:" : "Remove / put a label. Line:";
        const QString run = language == 1 ? "Запуск программы с этими файлами ..."
                                          : "Starting the program with these files ...";
        QCOMPARE(f.grid->toolTipText(2), mark);
        QCOMPARE(f.grid->toolTipText(9), run);
    }

    void blankRowShowsEmptyTextsAndTheEmptyDate()
    {
        GridFixture f; // the 20 blank rows of a freshly opened table
        QCOMPARE(f.grid->model()->rowCount(), 20);
        auto text = [&](int column) { return f.grid->model()->index(0, column - 1).data().toString(); };
        QCOMPARE(text(1), QString(5, ' '));
        QCOMPARE(text(6), QStringLiteral("  .  .  \r\n  .  .  "));
        QCOMPARE(text(5), QString(11, ' ') + "\r\n" + QString(11, ' '));
        QCOMPARE(text(7), QString(10, ' ') + "\r\n" + QString(10, ' '));
        QCOMPARE(f.grid->model()->index(0, 1).data(GridModel::CopyMarkRole).toBool(), false);
        QCOMPARE(f.grid->model()->index(0, 2).data(GridModel::PictureRole).toLongLong(), 0);
        QVERIFY(text(2).isEmpty());
        QVERIFY(text(3).isEmpty());
    }

    void filledRowShowsBothSidesInTheirFormats()
    {
        GridFixture f(3);
        auto text = [&](int column) { return f.grid->model()->index(1, column - 1).data().toString(); };
        QCOMPARE(text(1), QStringLiteral("    2"));
        const QString pad(50 - 9, ' ');
        QCOMPARE(text(4), " 1: main2.prg" + pad + "\r\n 2: main2.prg" + pad);
        QCOMPARE(text(5), QStringLiteral("      1 234\r\n  1 234 567"));
        QCOMPARE(text(6), QStringLiteral("01.04.16\r\n31.12.15"));
        QCOMPARE(text(7), QStringLiteral("12:34:56  \r\n08:00:01  "));
        QCOMPARE(text(8), QStringLiteral("new   \r\n      "));
        QCOMPARE(text(9), QStringLiteral("WinMerge  "));
        QCOMPARE(f.grid->model()->index(1, 1).data(GridModel::CopyMarkRole).toBool(), true);
    }

    void setNoHolesSharesTheLeftoverAsInTheWorkedExample()
    {
        GridFixture f(120, 2, 600); // S = 14, grid height 600, not yet drawn
        QCOMPARE(f.grid->height(), 600);
        QVERIFY(qFuzzyCompare(f.grid->footerHeight(), 40.2));
        QVERIFY(qFuzzyCompare(f.grid->superHeaderHeight(), 98.0));
        QVERIFY(qFuzzyCompare(f.grid->headerHeight(), 40.8));
        QCOMPARE(f.grid->rowHeight(), 28.0);
        QCOMPARE(f.grid->topAreaHeight(), 98 + 40);
        QCOMPARE(f.grid->footerAreaHeight(), 40);
    }

    void firstDrawingRaisesRowsToTwoLinesOfTheOwnFont()
    {
        GridFixture f(120);
        f.show();
        f.grid->viewport()->grab();
        const QFontMetrics own(makeFont(QStringLiteral("Tahona"), 14));
        const double needed = 2 * (own.ascent() + own.descent()) + 1;
        QCOMPARE(f.grid->rowHeight(), std::max(28.0, needed));
        QCOMPARE(f.grid->verticalHeader()->defaultSectionSize(), int(f.grid->rowHeight()));
        QVERIFY(qFuzzyCompare(f.grid->headerHeight(), 40.8)); // headers and footers stay as built
    }

    void changeTableKeepsFootersOnlyAfterACompare()
    {
        GridFixture f(120);
        f.grid->setCurrentIndex(f.grid->model()->index(4, 3));
        QVERIFY(f.grid->footer(4).isEmpty());
        QVERIFY(f.captions.empty());

        f.lastCompare = 1;
        f.grid->CHANGETABLE();
        QCOMPARE(f.grid->footer(4), QStringLiteral(" Recno: 5/120"));
        QCOMPARE(f.grid->footer(1), QStringLiteral("120"));
        QCOMPARE(f.captions["MYNAMEOPENFILE1"], std::string("File open 1: /src/one/main5.prg"));
        QCOMPARE(f.captions["MYNAMEOPENFILE2"], std::string("File open 2: /src/two/main5.prg"));

        f.language = 1; // the counter follows the language of the moment, the headers do not
        f.grid->setCurrentIndex(f.grid->model()->index(6, 3));
        QCOMPARE(f.grid->footer(4), QStringLiteral(" Записи: 7/120"));
        QCOMPARE(f.grid->heading(4), QStringLiteral(" Files"));

        f.lastCompare = 0; // a failed Compare: nothing is touched any more
        f.grid->setCurrentIndex(f.grid->model()->index(9, 3));
        QCOMPARE(f.grid->footer(4), QStringLiteral(" Записи: 7/120"));
        QCOMPARE(f.captions["MYNAMEOPENFILE1"], std::string("File open 1: /src/one/main7.prg"));
    }

    void rowCountFooterUsesTheGroupedFormat()
    {
        GridFixture f(1234);
        f.lastCompare = 1;
        f.grid->resetToFirstRow();
        QCOMPARE(f.grid->footer(1), QStringLiteral("1 234"));
        QCOMPARE(f.grid->footer(4), QStringLiteral(" Recno: 1/1234"));
    }

    void emptyViewCountsZeroOfZero()
    {
        GridFixture f(5);
        for (int k = 1; k <= 5; ++k)
            f.table.setCopyMark(k, false);
        f.table.buildView(CopyView::OneToTwo);
        QCOMPARE(f.table.count(), 0);
        f.lastCompare = 1;
        f.grid->resetToFirstRow();
        QCOMPARE(f.grid->model()->rowCount(), 0);
        QCOMPARE(f.grid->footer(4), QStringLiteral(" Recno: 0/0"));
        QCOMPARE(f.grid->footer(1), QStringLiteral("0"));
        QCOMPARE(f.grid->cursorRow(), 0);
    }

    void emptyGridAtBuildShowsTheDebugBox()
    {
        GridFixture f(0);
        const auto boxes = QtMessageBoxes::shownBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("DEBUG INFO"));
        QVERIFY(boxes[0].text.contains("\"Условие отбора TBROWSE == 0 !\", \"DbSetFilter=\", \"\""));
    }

    void markKeysToggleStoreAndMoveRight_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::newRow("space clears") << int(Qt::Key_Space) << " " << true << false;
        QTest::newRow("space sets") << int(Qt::Key_Space) << " " << false << true;
        QTest::newRow("y sets") << int(Qt::Key_Y) << "y" << false << true;
        QTest::newRow("T sets") << int(Qt::Key_T) << "T" << false << true;
        QTest::newRow("1 sets") << int(Qt::Key_1) << "1" << false << true;
        QTest::newRow("n clears") << int(Qt::Key_N) << "n" << true << false;
        QTest::newRow("0 clears") << int(Qt::Key_0) << "0" << true << false;
        QTest::newRow("Enter keeps") << int(Qt::Key_Return) << "\r" << true << true;
    }
    void markKeysToggleStoreAndMoveRight()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, before);
        QFETCH(bool, after);
        GridFixture f(10);
        f.show();
        f.table.setCopyMark(3, before);
        f.grid->setCurrentIndex(f.grid->model()->index(2, 1));
        QSignalSpy edited(f.grid, &ComparisonGrid::copyMarkEdited);
        QTest::keyClick(f.grid, Qt::Key(key), Qt::NoModifier);
        Q_UNUSED(text);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(0).toBool(), after);
        QCOMPARE(f.table.row(3).lcopy, after);
        QCOMPARE(f.grid->cursorColumn(), 3);
        QCOMPARE(f.grid->cursorRow(), 3);
    }

    void doubleClickTogglesTheMarkAndSurvivesLeavingAView()
    {
        GridFixture f(4);
        f.show();
        f.table.buildView(CopyView::OneToTwo);
        f.grid->resetToFirstRow();
        QCOMPARE(f.grid->model()->rowCount(), 4);
        QSignalSpy edited(f.grid, &ComparisonGrid::copyMarkEdited);
        const QPoint cell = f.cellCentre(2, 2);
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(0).toBool(), false);
        // The cleared row left the copy view at once; the grid follows without reading past the end.
        QCOMPARE(f.table.count(), 3);
        QCOMPARE(f.grid->model()->rowCount(), 3);
        QCOMPARE(f.grid->cursorColumn(), 3);
        f.grid->viewport()->grab();
    }

    void runCellEmitsAndNeverEdits()
    {
        GridFixture f(10);
        f.show();
        QSignalSpy run(f.grid, &ComparisonGrid::runCellActivated);
        QSignalSpy edited(f.grid, &ComparisonGrid::copyMarkEdited);
        f.grid->setCurrentIndex(f.grid->model()->index(1, 8));
        QTest::keyClick(f.grid, Qt::Key_A);
        QTest::keyClick(f.grid, Qt::Key_Return);
        QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellCentre(2, 9));
        QCOMPARE(run.count(), 3);
        QCOMPARE(edited.count(), 0);
        QVERIFY(!f.grid->isPersistentEditorOpen(f.grid->currentIndex()));
        QVERIFY(f.grid->findChildren<QLineEdit*>().isEmpty());
        QCOMPARE(f.grid->cursorColumn(), 9);
    }

    void clicksMoveTheCursorButNeverIntoColumnOne()
    {
        GridFixture f(10);
        f.show();
        f.lastCompare = 1;
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellCentre(3, 5));
        QCOMPARE(f.grid->cursorRow(), 3);
        QCOMPARE(f.grid->cursorColumn(), 5);
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.cellCentre(6, 1));
        QCOMPARE(f.grid->cursorRow(), 6);
        QCOMPARE(f.grid->cursorColumn(), 5);
        QTest::keyClick(f.grid, Qt::Key_Home);
        QCOMPARE(f.grid->cursorColumn(), 2);
        QTest::keyClick(f.grid, Qt::Key_Left);
        QCOMPARE(f.grid->cursorColumn(), 2);

        // A right click moves first, so the menu's captions describe the clicked row.
        QSignalSpy menu(f.grid, &ComparisonGrid::rowContextMenu);
        QTest::mouseClick(f.grid->viewport(), Qt::RightButton, {}, f.cellCentre(8, 4));
        QCOMPARE(menu.count(), 1);
        QCOMPARE(f.grid->cursorRow(), 8);
        QCOMPARE(f.captions["MYNAMEOPENFILE1"], std::string("File open 1: /src/one/main8.prg"));
    }

    void toolTipsCountScreenRows()
    {
        GridFixture f(50);
        f.show();
        f.grid->viewport()->grab();
        const int markX = f.grid->columnLeft(2) + 10;
        const int runX = f.grid->columnLeft(9) + 10;
        const QString mark = QStringLiteral("Remove / put a label. Line: ");
        QCOMPARE(f.grid->toolTipAt({markX, 5}), mark + "0");                           // super-header band
        QCOMPARE(f.grid->toolTipAt({markX, f.grid->topAreaHeight() - 2}), mark + "0"); // column header
        QCOMPARE(f.grid->toolTipAt({markX, f.grid->height() - 3}), mark + "-1");       // footer row
        const int rowHeight = int(f.grid->rowHeight());
        QCOMPARE(f.grid->toolTipAt({markX, f.grid->topAreaHeight() + 2}), mark + "1");
        QCOMPARE(f.grid->toolTipAt({markX, f.grid->topAreaHeight() + 2 * rowHeight + 2}), mark + "3");
        f.grid->verticalScrollBar()->setValue(10); // screen rows, not table rows
        QCOMPARE(f.grid->toolTipAt({markX, f.grid->topAreaHeight() + 2}), mark + "1");
        QCOMPARE(f.grid->toolTipAt({runX, f.grid->topAreaHeight() + 2}),
                 QStringLiteral("Starting the program with these files ..."));
        QVERIFY(f.grid->toolTipAt({f.grid->columnLeft(5) + 5, f.grid->topAreaHeight() + 2}).isEmpty());
    }

    void bandClicksReachTheRightHandler()
    {
        GridFixture f(10);
        f.showWithEveryHeaderInSight();
        QSignalSpy super(f.grid, &ComparisonGrid::superHeaderClicked);
        QSignalSpy header(f.grid, &ComparisonGrid::headerClicked);
        QSignalSpy footer(f.grid, &ComparisonGrid::footerClicked);
        GridBands* top = f.band(true);
        GridBands* bottom = f.band(false);
        QVERIFY(top && bottom);
        const int sizeX = f.grid->columnLeft(5) + f.grid->columnWidth(5) / 2;
        const int headerY = int(f.grid->superHeaderHeight()) + 10;

        QTest::mouseClick(top, Qt::LeftButton, {}, {sizeX, 20}); // band over column 5
        QCOMPARE(super.count(), 1);
        QCOMPARE(header.count(), 0);

        QTest::mouseClick(top, Qt::LeftButton, {}, {sizeX, headerY}); // the Size header below it
        QTest::mouseClick(top, Qt::RightButton, {}, {sizeX, 20});     // right click in the band
        QCOMPARE(header.count(), 2);
        QCOMPARE(header.at(0).at(0).toInt(), 5);
        QCOMPARE(header.at(0).at(1).toPoint(), QPoint(sizeX, headerY));
        QCOMPARE(super.count(), 1);

        QTest::mouseClick(top, Qt::LeftButton, {}, {10, headerY}); // column 1: nothing
        QTest::mouseClick(bottom, Qt::LeftButton, {}, {10, 10});
        QCOMPARE(header.count(), 2);
        QCOMPARE(footer.count(), 0);

        QTest::mouseClick(bottom, Qt::RightButton, {}, {sizeX, 10});
        QCOMPARE(footer.count(), 1);
        QCOMPARE(footer.at(0).at(0).toInt(), 5);
    }

    void cursorRowIsPaintedInItsColours()
    {
        GridFixture f(10);
        f.show();
        f.grid->setCurrentIndex(f.grid->model()->index(0, 4)); // row 1, column 5
        QImage image = f.grid->viewport()->grab().toImage();
        const QRect current = f.grid->visualRect(f.grid->model()->index(0, 4));
        const QRect other = f.grid->visualRect(f.grid->model()->index(0, 3));
        const QRect plain = f.grid->visualRect(f.grid->model()->index(1, 3));
        QCOMPARE(pixelAt(image, current.left() + 1, current.top()), QColor(255, 255, 74));
        QCOMPARE(pixelAt(image, current.left() + 1, current.bottom() - 1).red(), 255);
        QVERIFY(pixelAt(image, current.left() + 1, current.bottom() - 1).green() < 20);
        QCOMPARE(pixelAt(image, other.left() + 1, other.top()), QColor(255, 192, 160));
        QCOMPARE(pixelAt(image, plain.left() + 1, plain.top() + 1), QColor(165, 227, 240));
        QCOMPARE(pixelAt(image, plain.right(), plain.top() + 1), QColor(128, 128, 128)); // cell line
        // Below the last row: the cell colour.
        QCOMPARE(pixelAt(image, 5, image.height() - 2), QColor(165, 227, 240));

        f.grid->clearFocus();
        QTRY_VERIFY(!f.grid->hasFocus());
        image = f.grid->viewport()->grab().toImage();
        QCOMPARE(pixelAt(image, current.left() + 1, current.top()), QColor(255, 255, 74));
        QCOMPARE(pixelAt(image, other.left() + 1, other.top()), QColor(255, 255, 74));
        QVERIFY(near(pixelAt(image, other.left() + 1, other.bottom() - 1), QColor(240, 240, 0)));
    }

    void bandsArePaintedInTheirGradients()
    {
        GridFixture f(10);
        f.show();
        const QImage top = f.band(true)->grab().toImage();
        const QImage bottom = f.band(false)->grab().toImage();
        QVERIFY(near(pixelAt(top, 300, 2), QColor(165, 227, 240)));
        QCOMPARE(pixelAt(top, 300, int(f.grid->superHeaderHeight()) - 3).blue() < 20, true);
        const int headerTop = int(f.grid->superHeaderHeight());
        const int x = f.grid->columnLeft(4) + 3;
        QCOMPARE(pixelAt(top, x, headerTop), QColor(0, 64, 128));
        QVERIFY(near(pixelAt(top, x, top.height() - 2), QColor(48, 29, 26)));
        QCOMPARE(pixelAt(bottom, x, 0), QColor(0, 64, 128));
        QVERIFY(near(pixelAt(bottom, x, bottom.height() - 2), QColor(48, 29, 26)));
    }

    // The band spans columns 1 to 9, and in a grid wider than the columns as built the Files column
    // takes the rest: the band and the columns reach the right edge, and a click there is a click on
    // the band.
    void superHeaderBandReachesTheRightEdgeWithTheColumns()
    {
        GridFixture f(3);
        int columnsRight = 0;
        for (int column = 1; column <= 9; ++column)
            columnsRight = std::max(columnsRight, f.grid->columnLeft(column) + f.grid->columnWidth(column));
        f.window->resize(columnsRight + 200, f.window->height());
        f.grid->setGeometry(0, 148, columnsRight + 200, 600);
        f.show();
        GridBands* top = f.band(true);
        QVERIFY(top != nullptr);
        QVERIFY(top->width() > columnsRight + 100);
        const QImage picture = top->grab().toImage();
        const int middle = int(f.grid->superHeaderHeight()) / 2;
        QVERIFY(!near(pixelAt(picture, columnsRight - 20, middle), gridColours::cellBackground));
        QVERIFY(!near(pixelAt(picture, top->width() - 20, middle), gridColours::cellBackground));

        QSignalSpy super(f.grid, &ComparisonGrid::superHeaderClicked);
        QTest::mouseClick(top, Qt::LeftButton, {}, {top->width() - 20, middle});
        QCOMPARE(super.count(), 1);
    }

    // Every column in reach: a grid narrower than its columns scrolls sideways and brings the current
    // cell into sight; a wider one gives the spare width to the Files column.
    void everyColumnInReach_data()
    {
        QTest::addColumn<int>("widthChange"); // grid width against the viewport the built columns need
        QTest::addColumn<int>("rows");
        QTest::newRow("much narrower, rows fit") << -400 << 3;
        QTest::newRow("narrower, more rows than fit") << -120 << 40;
        QTest::newRow("one pixel narrower") << -1 << 40;
        QTest::newRow("just wide enough") << 0 << 40;
        QTest::newRow("wider, rows fit") << 300 << 3;
        QTest::newRow("much wider, more rows than fit") << 900 << 40;
    }
    void everyColumnInReach()
    {
        QFETCH(int, widthChange);
        QFETCH(int, rows);
        GridFixture f(rows);
        int built = 0;
        for (int column = 1; column <= 9; ++column)
            built += f.grid->columnWidth(column);
        const int filesBuilt = f.grid->columnWidth(4);
        // The vertical bar, where rows do not fit, takes its width from the viewport.
        const int verticalBar = rows > 5 ? f.grid->verticalScrollBar()->sizeHint().width() : 0;
        const int width = built + verticalBar + widthChange;
        f.window->resize(width, f.window->height());
        f.grid->setGeometry(0, 148, width, 600);
        f.show();
        QCoreApplication::processEvents();
        QCOMPARE(f.grid->verticalScrollBar()->isVisible(), rows > 5);
        const int viewportWidth = f.grid->viewport()->width();
        QCOMPARE(viewportWidth, width - verticalBar);
        const QScrollBar* sideways = f.grid->horizontalScrollBar();
        QCOMPARE(sideways->isVisible(), widthChange < 0);
        if (widthChange >= 0) {
            QCOMPARE(f.grid->columnWidth(4), filesBuilt + widthChange);
            QCOMPARE(f.grid->columnLeft(9) + f.grid->columnWidth(9), viewportWidth);
        } else {
            QCOMPARE(f.grid->columnWidth(4), filesBuilt);
        }

        // End, Right and Home move the cell cursor; the current cell is always whole in sight, right
        // of the frozen column 1.
        auto inSight = [&](const char* what) {
            const QRect cell = f.grid->visualRect(f.grid->currentIndex());
            const QString where = QStringLiteral("%1: column %2 at %3..%4, viewport %5, scrolled %6")
                                      .arg(QLatin1String(what)).arg(f.grid->cursorColumn()).arg(cell.left())
                                      .arg(cell.right()).arg(viewportWidth).arg(sideways->value());
            QVERIFY2(cell.left() >= f.grid->columnWidth(1) && cell.right() < viewportWidth, qPrintable(where));
        };
        f.grid->setCurrentIndex(f.grid->gridModel()->index(0, 3));
        QTest::keyClick(f.grid, Qt::Key_End);
        QCOMPARE(f.grid->cursorColumn(), 9);
        inSight("End");
        QTest::keyClick(f.grid, Qt::Key_Home);
        QCOMPARE(f.grid->cursorColumn(), 2);
        inSight("Home");
        for (int column = 3; column <= 9; ++column) {
            QTest::keyClick(f.grid, Qt::Key_Right);
            QCOMPARE(f.grid->cursorColumn(), column);
            inSight("Right");
        }
        for (int column = 8; column >= 2; --column) {
            QTest::keyClick(f.grid, Qt::Key_Left);
            QCOMPARE(f.grid->cursorColumn(), column);
            inSight("Left");
        }
    }

    void columnOneStaysAtTheLeftWhenScrolled()
    {
        GridFixture f(10);
        f.window->resize(500, 800);
        f.grid->resize(500, 600);
        f.show();
        f.grid->horizontalScrollBar()->setValue(200);
        QCOMPARE(f.grid->columnLeft(1), 0);
        QCOMPARE(f.grid->columnAtX(5), 1);
        const QModelIndex under = f.grid->indexAt({5, 5});
        QCOMPARE(under.column(), 0);
        const QImage image = f.grid->viewport()->grab().toImage();
        // Column 1 carries the cell colour and its right-hand line where it stands.
        QCOMPARE(pixelAt(image, f.grid->columnWidth(1) - 1, 60), QColor(128, 128, 128));
    }

    void wheelMovesTheCursorRow()
    {
        GridFixture f(60);
        f.show();
        f.lastCompare = 1;
        f.grid->setCurrentIndex(f.grid->gridModel()->index(0, 4));
        auto turn = [&](int delta) {
            const QPoint at = f.cellCentre(1, 5);
            QWheelEvent wheel(at, f.grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.grid->viewport(), &wheel);
        };
        const int step = QApplication::wheelScrollLines();
        turn(-120); // one notch towards the user: down
        QCOMPARE(f.grid->cursorRow(), 1 + step);
        QCOMPARE(f.grid->cursorColumn(), 5);
        QCOMPARE(f.grid->footer(4), QStringLiteral(" Recno: %1/60").arg(1 + step));
        turn(-60); // half a notch waits for the other half
        QCOMPARE(f.grid->cursorRow(), 1 + step);
        turn(-60);
        QCOMPARE(f.grid->cursorRow(), 1 + 2 * step);
        for (int i = 0; i < 40; ++i)
            turn(-120);
        QCOMPARE(f.grid->cursorRow(), 60);
        // The cursor row stays in sight.
        QVERIFY(f.grid->visualRect(f.grid->currentIndex()).bottom() <= f.grid->viewport()->height());
        turn(120 * 40);
        QCOMPARE(f.grid->cursorRow(), 1);
    }

    void settlesForEveryRowCountAndHeight()
    {
        // Around what fits: the row area takes 5 to 14 rows of 43 pixels over these heights, and
        // every remainder of a row occurs. A grid whose bar came and went with each lay-out never
        // went idle, kept its bar hidden and its last rows out of reach.
        for (int rows : {0, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 40}) {
            GridFixture f(rows);
            f.show();
            ShowHideCounter bar(f.grid->verticalScrollBar());
            for (int height = 420; height <= 820; height += 9) {
                const QString what = QStringLiteral("%1 rows, grid height %2").arg(rows).arg(height);
                f.grid->resize(f.grid->width(), height);
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                bar.count = 0;
                for (int round = 0; round < 5; ++round)
                    QCoreApplication::processEvents();
                QVERIFY2(bar.count == 0, qPrintable(what + QStringLiteral(": the scroll bar still comes and goes")));

                const int rowPixels = f.grid->verticalHeader()->defaultSectionSize();
                const int whole = f.grid->viewport()->height() / rowPixels;
                QCOMPARE(f.grid->verticalScrollBar()->isVisible(), rows > whole);

                if (rows == 0)
                    continue;
                QTest::keyClick(f.grid, Qt::Key_End, Qt::ControlModifier);
                QCOMPARE(f.grid->cursorRow(), rows);
                const QRect last = f.grid->visualRect(f.grid->currentIndex());
                QVERIFY2(last.top() >= 0 && last.bottom() < whole * rowPixels,
                         qPrintable(what + QStringLiteral(": last row at %1..%2").arg(last.top()).arg(last.bottom())));
                // The rows on the screen start whole at the top.
                QCOMPARE(f.grid->rowViewportPosition(f.grid->rowAt(0)), 0);
                QTest::keyClick(f.grid, Qt::Key_Home, Qt::ControlModifier);
            }
        }
    }

    void atTheEndTheLastRowStaysAtTheBottomWhileTheGridGrowsAndShrinks()
    {
        // Scrolled to the end, a taller or shorter grid still shows whole rows down to the last one,
        // with no empty row under it and no row cut at the top.
        GridFixture f(40);
        f.show();
        const int rowPixels = f.grid->verticalHeader()->defaultSectionSize();
        QTest::keyClick(f.grid, Qt::Key_End, Qt::ControlModifier);
        const int base = f.grid->height();
        for (int change : {rowPixels, 3 * rowPixels + 7, -rowPixels, -2 * rowPixels - 5, 11, -11, 5 * rowPixels}) {
            f.grid->resize(f.grid->width(), f.grid->height() + change);
            QCoreApplication::processEvents();
            const int wholeHeight = f.grid->viewport()->height() / rowPixels * rowPixels;
            const QRect last = f.grid->visualRect(f.grid->gridModel()->index(39, 3));
            const QScrollBar* bar = f.grid->verticalScrollBar();
            const QString what = QStringLiteral("height %1: last row at %2..%3, whole rows end at %4, bar at %5 of %6")
                                     .arg(f.grid->height()).arg(last.top()).arg(last.bottom()).arg(wholeHeight)
                                     .arg(bar->value()).arg(bar->maximum());
            QVERIFY2(last.bottom() == wholeHeight - 1, qPrintable(what));
            QVERIFY2(f.grid->rowViewportPosition(f.grid->rowAt(0)) == 0, qPrintable(what));
        }
        QVERIFY(f.grid->height() != base);
    }

    void aShorterGridKeepsTheCursorRowInSight()
    {
        // The cursor on the last row shown, on one in the middle, on the first: after the grid
        // loses rows of height the cursor row is still there, whole.
        const int rowPixels = GridFixture(1).grid->verticalHeader()->defaultSectionSize();
        for (int downs : {0, 4, 8}) {
            GridFixture f(8, 2, 620);
            f.show();
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(f.grid, Qt::Key_Down);
            for (int shorter : {2, 5, 7}) {
                f.grid->resize(f.grid->width(), 620 - shorter * rowPixels);
                QCoreApplication::processEvents();
                // Whole rows of the height the grid draws them in, raised at its first drawing.
                const int drawn = f.grid->verticalHeader()->defaultSectionSize();
                const int wholeHeight = f.grid->viewport()->height() / drawn * drawn;
                const QRect cursor = f.grid->visualRect(f.grid->currentIndex());
                QVERIFY2(cursor.top() >= 0 && cursor.bottom() < wholeHeight,
                         qPrintable(QStringLiteral("row %1, %2 rows shorter: at %3..%4 of %5")
                                        .arg(f.grid->cursorRow()).arg(shorter).arg(cursor.top())
                                        .arg(cursor.bottom()).arg(wholeHeight)));
            }
        }
    }

    void noPartRowBelowTheLastWholeRow()
    {
        // A grid height that leaves 20 pixels below its last whole row: the next row's cells,
        // check box and lines are not drawn there, only the cells' background.
        GridFixture f(40);
        f.show();
        const int rowPixels = f.grid->verticalHeader()->defaultSectionSize();
        const int spare = f.grid->viewport()->height() % rowPixels;
        f.grid->resize(f.grid->width(), f.grid->height() - spare + 20);
        QCoreApplication::processEvents();
        QWidget* viewport = f.grid->viewport();
        const int wholeHeight = viewport->height() / rowPixels * rowPixels;
        QCOMPARE(viewport->height() - wholeHeight, 20);
        for (bool atEnd : {false, true}) {
            if (atEnd)
                QTest::keyClick(f.grid, Qt::Key_End, Qt::ControlModifier);
            const QImage image = viewport->grab().toImage();
            for (int y = wholeHeight; y < viewport->height(); ++y)
                for (int x = 0; x < image.width(); x += 2)
                    QVERIFY2(near(pixelAt(image, x, y), gridColours::cellBackground, 0),
                             qPrintable(QStringLiteral("end %1: pixel %2,%3").arg(atEnd).arg(x).arg(y)));
            // The last whole row is drawn to its bottom line.
            QVERIFY(near(pixelAt(image, image.width() / 2, wholeHeight - 1), gridColours::gridLine, 0));
        }
    }

    void cursorRowStaysAmongTheWholeRows()
    {
        // The keys that move the cursor row scroll the view so the row stands whole above the spare
        // pixels at the bottom, which show no row.
        for (int spare : {1, 20, 42}) {
            GridFixture f(40);
            f.show();
            const int rowPixels = f.grid->verticalHeader()->defaultSectionSize();
            const int now = f.grid->viewport()->height() % rowPixels;
            f.grid->resize(f.grid->width(), f.grid->height() - now + spare);
            QCoreApplication::processEvents();
            const int wholeHeight = f.grid->viewport()->height() / rowPixels * rowPixels;
            auto check = [&](const char* key, int step) {
                const QRect cursor = f.grid->visualRect(f.grid->currentIndex());
                QVERIFY2(cursor.top() >= 0 && cursor.bottom() < wholeHeight,
                         qPrintable(QStringLiteral("spare %1, %2 %3: row %4 at %5..%6 of %7")
                                        .arg(spare).arg(QLatin1String(key)).arg(step).arg(f.grid->cursorRow())
                                        .arg(cursor.top()).arg(cursor.bottom()).arg(wholeHeight)));
            };
            for (int step = 1; step < 40; ++step) {
                QTest::keyClick(f.grid, Qt::Key_Down);
                check("Down", step);
            }
            QCOMPARE(f.grid->cursorRow(), 40);
            for (int step = 1; step < 40; ++step) {
                QTest::keyClick(f.grid, Qt::Key_Up);
                check("Up", step);
            }
            for (int step = 1; step < 8; ++step) {
                QTest::keyClick(f.grid, Qt::Key_PageDown);
                check("PageDown", step);
            }
            QCOMPARE(f.grid->cursorRow(), 40);
        }
    }

    void lastRowIsInSightAtTheEnd()
    {
        // Between the super-header and the footer the viewport is shorter than the grid; at the end
        // of the table the last row must still stand above the footer.
        GridFixture f(200);
        f.show();
        QTest::keyClick(f.grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.grid->cursorRow(), 200);
        const QRect last = f.grid->visualRect(f.grid->gridModel()->index(199, 3));
        QVERIFY2(last.top() >= 0 && last.bottom() < f.grid->viewport()->height(),
                 qPrintable(QStringLiteral("%1..%2 of %3").arg(last.top()).arg(last.bottom()).arg(f.grid->viewport()->height())));
        // What is drawn there is that row's text, not the footer's.
        QCOMPARE(f.grid->indexAt(last.center()).row(), 199);
    }

    void draggingAHeaderBorderWidensTheColumnToItsLeft()
    {
        GridFixture f(10);
        f.show();
        QSignalSpy header(f.grid, &ComparisonGrid::headerClicked);
        GridBands* top = f.band(true);
        const int headerY = int(f.grid->superHeaderHeight()) + 10;
        const int width4 = f.grid->columnWidth(4);
        const int width5 = f.grid->columnWidth(5);
        const int border = f.grid->columnLeft(4) + width4;
        QTest::mousePress(top, Qt::LeftButton, {}, {border, headerY});
        QMouseEvent move(QEvent::MouseMove, QPointF(border + 30, headerY), top->mapToGlobal(QPointF(border + 30, headerY)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(top, &move);
        QTest::mouseRelease(top, Qt::LeftButton, {}, {border + 30, headerY});
        QCOMPARE(f.grid->columnWidth(4), width4 + 30);
        QCOMPARE(f.grid->columnWidth(5), width5);
        QCOMPARE(f.grid->columnLeft(5), border + 30);
        QCOMPARE(header.count(), 0);
    }

    void droppingOneHeaderOnAnotherSwapsTheColumns()
    {
        GridFixture f(10);
        f.showWithEveryHeaderInSight();
        QSignalSpy super(f.grid, &ComparisonGrid::superHeaderClicked);
        QSignalSpy header(f.grid, &ComparisonGrid::headerClicked);
        GridBands* top = f.band(true);
        const int headerY = int(f.grid->superHeaderHeight()) + 10;
        auto centreOf = [&](int column) { return f.grid->columnLeft(column) + f.grid->columnWidth(column) / 2; };
        auto drag = [&](int from, int to, int y) {
            QTest::mousePress(top, Qt::LeftButton, {}, {centreOf(from), y});
            QTest::mouseRelease(top, Qt::LeftButton, {}, {centreOf(to), y});
        };
        const int sizeLeft = f.grid->columnLeft(5);

        drag(5, 7, headerY); // Size onto Time
        QCOMPARE(f.grid->columnLeft(7), sizeLeft);
        QCOMPARE(f.grid->columnAtX(sizeLeft + 2), 7);
        // The cells follow their column: where the sizes stood, the times are drawn now.
        QCOMPARE(f.grid->indexAt({sizeLeft + 2, 5}).column(), 6);
        // Started and ended in the band, the press swaps too and opens no settings.
        drag(7, 5, 20);
        QCOMPARE(f.grid->columnLeft(5), sizeLeft);
        QCOMPARE(super.count(), 0);
        QCOMPARE(header.count(), 0);

        // Column 1 stays frozen at the left.
        drag(1, 4, headerY);
        drag(4, 1, headerY);
        QCOMPARE(f.grid->columnLeft(1), 0);
        QCOMPARE(f.grid->columnAtX(5), 1);

        // With Run shown beside the mark column, toggling a mark moves the cursor onto Run.
        drag(3, 9, headerY);
        f.grid->setCurrentIndex(f.grid->gridModel()->index(0, 1));
        QTest::keyClick(f.grid, Qt::Key_Space);
        QCOMPARE(f.grid->cursorColumn(), 9);
    }

    void superHeaderTextHasFourLinesInEitherLanguage()
    {
        SettingsRecord record;
        record.folder1 = "/home/one/";
        record.folder2 = "/home/two/";
        record.projectFile = "/home/one/app.hbp";
        QCOMPARE(MYTITLESHEADER(record, 2),
                 std::string(20, ' ') + "Folder comparison and the project for comparison:\r\n" +
                     " Folder 1 - /home/one/\r\n Folder 2 - /home/two/\r\n Project  - /home/one/app.hbp");
        QCOMPARE(MYTITLESHEADER(record, 1),
                 std::string(20, ' ') + "Папки сравнения и проект для сравнения:\r\n" +
                     " Папка 1 - /home/one/\r\n Папка 2 - /home/two/\r\n Проект  - /home/one/app.hbp");
    }
};

QTEST_MAIN(ComparisonGridTest)
#include "ComparisonGridTest.moc"
