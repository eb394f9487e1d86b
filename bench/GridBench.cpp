// The comparison grid over a work table of 99,999 rows, offscreen: the time of a full repaint of the
// viewport (paint event and grab of the whole grid), of paging down one screen and of jumping to the
// last row and back, each with the repaint it causes; and the memory the rows and their file-type
// pictures take. Target: a repaint below 16 ms on average (one frame at 60 Hz); the pictures held
// stay one per extension, however many rows point at them. Arguments: the table window's client
// width and height (default 1920 x 1010, a 1920 x 1080 screen less the taskbar).
#include "core/WorkTable.h"
#include "ui/base/FileTypeIcons.h"
#include "ui/base/TableFonts.h"
#include "ui/grid/ComparisonGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace twinfold;

namespace {

constexpr int kRows = 99999;
constexpr int kRounds = 200;

long peakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Rows as a Compare of a large Harbour project leaves them: the seven file types, long folders, one
// side newer, now and then a file on one side only.
WorkRow comparedRow(int nn, FileTypePictures& pictures)
{
    static const char* extensions[] = {".prg", ".ch", ".c", ".rc", ".lib", ".bak", ".dbf"};
    const std::string ext = extensions[nn % 7];
    const std::string name = "module" + std::to_string(nn) + ext;
    const std::string folder = "/home/user/projects/harbour/erp/src/sub" + std::to_string(nn % 40) + "/";
    WorkRow row;
    row.nn = nn;
    row.lcopy = nn % 5 != 0;
    const auto day = static_cast<std::uint8_t>(1 + nn % 28);
    row.side1.setDir(" 1:");
    row.side1.setPath("/mnt/one" + folder);
    row.side1.file = name;
    row.side1.size = 1000u + nn * 37u % 900000u;
    row.side1.date = {2016, 4, day};
    row.side1.setTime("12:34:56  ");
    row.side1.setStatus(nn % 2 ? "new" : "");
    row.side2.setDir(" 2:");
    row.side2.setPath("/mnt/two" + folder);
    row.side2.file = nn % 11 ? name : "";
    row.side2.size = nn % 11 ? 2000u + nn % 70000u : 0u;
    row.side2.date = nn % 11 ? TableDate{2015, 12, day} : TableDate{};
    row.side2.setTime(nn % 11 ? "08:00:01  " : "");
    row.side2.setStatus(nn % 2 ? "" : "new");
    row.setEntryName(name);
    row.setFileExt(ext);
    row.setRunFunc(ext == ".dbf" ? "Tablefold" : "WinMerge");
    const std::int64_t icon = pictures.ICON_EXEREAD(row.side1.path() + name);
    row.fbmp = pictures.BMPFROMICON(icon);
    pictures.destroyIcon(icon);
    return row;
}

struct Timing
{
    double mean = 0, worst = 0;
};

Timing timed(int rounds, const std::function<void(int)>& step)
{
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(rounds));
    QElapsedTimer clock;
    for (int i = 0; i < rounds; ++i) {
        clock.start();
        step(i);
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return {std::accumulate(ms.begin(), ms.end(), 0.0) / rounds, *std::max_element(ms.begin(), ms.end())};
}

void report(const char* what, const Timing& t)
{
    // Judged on the mean: the worst single round mostly shows what else the machine was doing.
    std::printf("%-48s mean %6.2f ms  worst %6.2f ms  %s\n", what, t.mean, t.worst,
                t.mean < 16.0 ? "(target met)" : "(TARGET MISSED)");
}

void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &up);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long atStart = peakKiB();

    // The row pictures alone: a handle for each of 99,999 rows over one image per extension.
    long picturesKiB = 0;
    {
        DesktopFileTypePictures alone;
        static const char* extensions[] = {".prg", ".ch", ".c", ".rc", ".lib", ".bak", ".dbf"};
        std::vector<std::int64_t> bitmaps;
        bitmaps.reserve(kRows);
        const long before = peakKiB();
        for (int nn = 1; nn <= kRows; ++nn) {
            const std::int64_t icon =
                alone.ICON_EXEREAD("/src/module" + std::to_string(nn) + extensions[nn % 7]);
            bitmaps.push_back(alone.BMPFROMICON(icon));
            alone.destroyIcon(icon);
        }
        picturesKiB = peakKiB() - before;
        std::printf("row pictures alone: %d bitmap handles over %d images, +%ld KiB\n",
                    alone.liveBitmapCount(), alone.pictureCount(), picturesKiB);
        for (const std::int64_t bitmap : bitmaps)
            alone.deleteBitmap(bitmap);
    }

    QTemporaryDir folder;
    WorkTable table;
    table.open(folder.path().toStdString() + "/", "bench.dbf");
    DesktopFileTypePictures pictures;
    QElapsedTimer clock;
    clock.start();
    table.clear();
    table.reserve(kRows);
    for (int nn = 1; nn <= kRows; ++nn)
        table.append(comparedRow(nn, pictures));
    table.commit();
    const double fillMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const long afterFill = peakKiB();

    // The table window's grid on a 1920 x 1080 screen (or the client size given as two arguments): the
    // window's client area less its title labels above and its status strip below.
    const QStringList arguments = QApplication::arguments();
    const int clientWidth = arguments.size() > 2 ? std::max(400, arguments[1].toInt()) : 1920;
    const int clientHeight = arguments.size() > 2 ? std::max(400, arguments[2].toInt()) : 1010;
    auto window = std::make_unique<QWidget>();
    window->resize(clientWidth, clientHeight);
    ComparisonGrid::Setup setup;
    setup.table = &table;
    setup.fonts = TableFonts::make(14);
    setup.windowColour = QColor(0, 64, 128);
    setup.baseFontSize = 14;
    setup.lastCompare = [] { return 1; };
    setup.currentLanguage = [] { return 2; };
    setup.superHeaderText = [] { return std::string("Folder 1 / Folder 2 / project.hbp"); };
    setup.setMenuCaption = [](const std::string&, const std::string&) {};
    setup.pictures = &pictures;
    auto* grid = new ComparisonGrid(setup, window.get());
    grid->setGeometry(0, 148, clientWidth, clientHeight - 148 - 70);
    grid->MYCREATETABLE();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        std::puts("window not exposed");
    QApplication::setActiveWindow(window.get());
    grid->setFocus();
    grid->reload();
    grid->resetToFirstRow();
    QApplication::processEvents();
    QApplication::processEvents();
    QWidget* viewport = grid->viewport();
    const int visibleRows = viewport->height() / std::max(1, static_cast<int>(grid->rowHeight()));

    std::printf("grid %d x %d, viewport %d x %d, about %d rows of %d visible, row height %.1f\n",
                grid->width(), grid->height(), viewport->width(), viewport->height(), visibleRows,
                table.count(), grid->rowHeight());
    std::printf("work table filled with %d rows in %.0f ms\n", table.count(), fillMs);

    // Warm the caches (fonts, gradient strips, pictures) once, as the first screen does.
    viewport->repaint();

    // What a Compare asks of the grid once the table is filled: back to the first row, redrawn.
    report("reset to the first row after a fill, repainted", timed(kRounds / 4, [&](int) {
               grid->resetToFirstRow();
               viewport->repaint();
           }));
    report("full viewport repaint (paint event)", timed(kRounds, [&](int) { viewport->repaint(); }));
    report("whole grid grabbed (bands, headers, rows)", timed(kRounds / 4, [&](int) { (void)grid->grab(); }));
    report("page down, repainted", timed(kRounds, [&](int) {
               press(grid, Qt::Key_PageDown);
               viewport->repaint();
           }));
    // A narrower window scrolls sideways; then column 1 stays frozen and is painted over the rows.
    window->resize(1024, clientHeight);
    grid->setGeometry(0, 148, 1024, clientHeight - 148 - 70);
    QApplication::processEvents();
    QScrollBar* sideways = grid->horizontalScrollBar();
    std::printf("at 1024 pixels wide the rows scroll sideways over 0..%d\n", sideways->maximum());
    report("sideways scroll, frozen column, repainted", timed(kRounds, [&](int i) {
               sideways->setValue(i % 2 ? 0 : sideways->maximum());
               viewport->repaint();
           }));
    sideways->setValue(0);
    window->resize(clientWidth, clientHeight);
    grid->setGeometry(0, 148, clientWidth, clientHeight - 148 - 70);
    QApplication::processEvents();
    report("jump to the last row or the first, repainted", timed(kRounds, [&](int i) {
               press(grid, i % 2 ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
               viewport->repaint();
           }));
    press(grid, Qt::Key_End, Qt::ControlModifier);
    std::printf("cursor after Ctrl+End: row %d of %d\n", grid->cursorRow(), table.count());

    const long afterPaint = peakKiB();
    std::printf("row pictures: %d bitmap handles live, %d images held\n", pictures.liveBitmapCount(),
                pictures.pictureCount());
    std::printf("peak memory (ru_maxrss): %ld KiB at start, %ld KiB after the fill (+%ld), %ld KiB after "
                "painting (+%ld)\n",
                atStart, afterFill, afterFill - atStart, afterPaint, afterPaint - afterFill);
    return 0;
}
