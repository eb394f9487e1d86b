#include "ui/grid/GridColourTable.h"

#include "core/WorkTable.h"
#include "support/RowSides.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/grid/GridBands.h"
#include "ui/grid/GridModel.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace twinfold;
using twinfold::test::sideOf;

namespace {

int rgb(int red, int green, int blue)
{
    return red + green * 256 + blue * 65536;
}

// A grid over a real work table of a few compared rows, in a window of its own.
struct Grid
{
    QTemporaryDir folder;
    WorkTable table;
    std::unique_ptr<QWidget> window;
    ComparisonGrid* grid = nullptr;

    Grid()
    {
        table.open(folder.path().toStdString() + "/", "twinfold.dbf");
        table.clear();
        for (int k = 1; k <= 4; ++k) {
            WorkRow row;
            row.nn = k;
            // Appended rather than "f" + temporary, which GCC 12 at -O3 reports as an overlapping copy.
            const std::string file = std::string("f").append(std::to_string(k)).append(".prg");
            row.side1 = sideOf(" 1:", "/one/", file, 10, {2016, 4, 1}, "12:00:00", "new");
            row.side2 = sideOf(" 2:", "/two/", file, 10, {2016, 3, 1}, "12:00:00", "");
            table.append(row);
        }
        table.commit();
        window = std::make_unique<QWidget>();
        window->resize(1100, 600);
        ComparisonGrid::Setup setup;
        setup.table = &table;
        setup.fonts = TableFonts::make(14);
        setup.windowColour = QColor(0, 176, 240);
        setup.baseFontSize = 14;
        setup.lastCompare = [] { return 1; };
        setup.superHeaderText = [] { return std::string("super"); };
        grid = new ComparisonGrid(setup, window.get());
        grid->setGeometry(0, 0, 1100, 600);
        grid->MYCREATETABLE();
    }

    GridBands* footer() const
    {
        for (GridBands* band : grid->findChildren<GridBands*>())
            if (band->y() != 0)
                return band;
        return nullptr;
    }
};

} // namespace

class GridColourTableTest : public QObject
{
    Q_OBJECT

private slots:
    void listNamesTheColoursTheGridIsGiven_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QVariant>("value");
        const QVariant header = QVariantList{rgb(0, 176, 240), rgb(48, 29, 26)};
        QTest::newRow("1 cell text") << 1 << QVariant(0);
        QTest::newRow("2 cell background") << 2 << QVariant(rgb(165, 227, 240));
        QTest::newRow("3 header text") << 3 << QVariant(rgb(255, 255, 0));
        QTest::newRow("4 header background") << 4 << header;
        QTest::newRow("5 cursor row text") << 5 << QVariant(0);
        QTest::newRow("6 current cell") << 6 << QVariant(QVariantList{rgb(255, 255, 74), rgb(255, 0, 0)});
        QTest::newRow("7 footer text") << 7 << QVariant(rgb(255, 255, 0));
        QTest::newRow("8 footer background") << 8 << header;
        QTest::newRow("9 cursor row text without focus") << 9 << QVariant(rgb(128, 128, 128));
        QTest::newRow("10 cursor row without focus")
            << 10 << QVariant(QVariantList{rgb(255, 255, 74), rgb(240, 240, 0)});
        QTest::newRow("11 lines") << 11 << QVariant(rgb(128, 128, 128));
        QTest::newRow("12 nothing") << 12 << QVariant();
        QTest::newRow("26 nothing") << 26 << QVariant();
        QTest::newRow("27 cursor row, top") << 27 << QVariant(rgb(255, 192, 160));
        QTest::newRow("28 cursor row, bottom") << 28 << QVariant(rgb(255, 226, 0));
    }
    void listNamesTheColoursTheGridIsGiven()
    {
        QFETCH(int, entry);
        QFETCH(QVariant, value);
        Grid g;
        // Built with the grid, and the same when asked again.
        const QList<QVariant> list = LISTCOLORTABLE(*g.grid);
        QCOMPARE(list.size(), 28);
        QCOMPARE(list[entry - 1], value);
        QCOMPARE(g.grid->colours().headerBackground.top, QColor(0, 176, 240));
        QCOMPARE(g.grid->colours().cursorRow.bottom, QColor(255, 226, 0));
    }

    // The cells, the cursor row, the lines and the footers are drawn in the grid's table, whatever it
    // holds.
    void gridPaintsInItsColourTable()
    {
        Grid g;
        GridColours colours = g.grid->colours();
        colours.cellBackground = QColor(10, 200, 10);
        colours.cursorRow = {QColor(200, 10, 10), QColor(200, 10, 10)};
        colours.currentCell = {QColor(10, 10, 200), QColor(10, 10, 200)};
        colours.footerBackground = {QColor(200, 200, 10), QColor(200, 200, 10)};
        colours.line = QColor(255, 0, 255);
        g.grid->setColours(colours);
        g.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.window.get()));
        QApplication::setActiveWindow(g.window.get());
        g.grid->setFocus();
        QTRY_VERIFY(g.grid->hasFocus());
        g.grid->setCurrentIndex(g.grid->gridModel()->index(0, 3));

        const QImage cells = g.grid->viewport()->grab().toImage();
        const QRect current = g.grid->visualRect(g.grid->gridModel()->index(0, 3));
        const QRect sameRow = g.grid->visualRect(g.grid->gridModel()->index(0, 4));
        const QRect other = g.grid->visualRect(g.grid->gridModel()->index(2, 4));
        // One pixel inside the cell's top-left corner: no text stands there.
        QCOMPARE(cells.pixelColor(current.topLeft() + QPoint(1, 1)), QColor(10, 10, 200));
        QCOMPARE(cells.pixelColor(sameRow.topLeft() + QPoint(1, 1)), QColor(200, 10, 10));
        QCOMPARE(cells.pixelColor(other.topLeft() + QPoint(1, 1)), QColor(10, 200, 10));
        QCOMPARE(cells.pixelColor(other.right(), other.center().y()), QColor(255, 0, 255));

        GridBands* footer = g.footer();
        QVERIFY(footer != nullptr);
        const QImage band = footer->grab().toImage();
        QCOMPARE(band.pixelColor(g.grid->columnLeft(4) + 2, 2), QColor(200, 200, 10));
    }
};

QTEST_MAIN(GridColourTableTest)

#include "GridColourTableTest.moc"
