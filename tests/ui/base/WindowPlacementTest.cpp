#include "ui/base/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>
#include <climits>

using namespace twinfold;

Q_DECLARE_METATYPE(WindowRect)
Q_DECLARE_METATYPE(OuterPlacement::Sizing)

namespace {

// The three screens of WindowPlacementScreens.json: a laptop panel, a wide monitor right of it and a
// small one below it.
const QRect kLaptop(0, 0, 1366, 768);
const QRect kWide(1366, 0, 1920, 1080);
const QRect kSmall(0, 768, 640, 480);

// Waits until the window's frame is reported and its outer rectangle is the one expected.
bool settlesAt(const QWidget& window, const QRect& outer)
{
    return QTest::qWaitFor([&] { return window.frameGeometry() == outer; }, 2000);
}

QString shown(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class WindowPlacementTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QList<QRect> areas;
        for (const QScreen* screen : QGuiApplication::screens())
            areas << screen->availableGeometry();
        QCOMPARE(areas.size(), 3);
        QVERIFY(areas.contains(kLaptop) && areas.contains(kWide) && areas.contains(kSmall));
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), kLaptop);
    }

    void rectanglesAreBroughtInsideTheArea_data()
    {
        QTest::addColumn<WindowRect>("outer");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("fitted");
        const QRect hd(0, 0, 1920, 1080);
        QTest::newRow("inside stays") << WindowRect{288, 5, 1414, 1070} << hd << QRect(288, 5, 1414, 1070);
        QTest::newRow("whole area stays") << WindowRect{0, 0, 1920, 1080} << hd << hd;
        QTest::newRow("stored width 100000")
            << WindowRect{288, 5, 100000, 1070} << hd << QRect(0, 5, 1920, 1070);
        QTest::newRow("columns wider than 1024")
            << WindowRect{154, 5, 1142, 758} << QRect(0, 0, 1024, 768) << QRect(0, 5, 1024, 758);
        QTest::newRow("title bar above the top")
            << WindowRect{287, -15, 1416, 1095} << hd << QRect(287, 0, 1416, 1080);
        QTest::newRow("off to the left and top")
            << WindowRect{-500, -300, 800, 600} << hd << QRect(0, 0, 800, 600);
        QTest::newRow("off to the right and bottom")
            << WindowRect{1800, 1000, 800, 600} << hd << QRect(1120, 480, 800, 600);
        QTest::newRow("largest numbers") << WindowRect{INT_MAX, INT_MAX, INT_MAX, INT_MAX} << hd << hd;
        QTest::newRow("smallest places")
            << WindowRect{INT_MIN, INT_MIN, 800, 600} << hd << QRect(0, 0, 800, 600);
        QTest::newRow("far right and up")
            << WindowRect{INT_MAX, INT_MIN, 800, 600} << hd << QRect(1120, 0, 800, 600);
        // A panel along the left and one along the top: the free area does not start at 0, 0.
        QTest::newRow("area after panels")
            << WindowRect{0, 0, 800, 600} << QRect(60, 30, 1860, 1050) << QRect(60, 30, 800, 600);
        QTest::newRow("area on a second screen") << WindowRect{0, 0, 100000, 100000} << kWide << kWide;
    }
    void rectanglesAreBroughtInsideTheArea()
    {
        QFETCH(WindowRect, outer);
        QFETCH(QRect, area);
        QFETCH(QRect, fitted);
        QCOMPARE(fitInside(outer, area), fitted);
    }

    void centringCutsTheHalves_data()
    {
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("settings on 1920x1080")
            << QSize(760, 650) << QRect(0, 0, 1920, 1080) << QPoint(580, 215);
        QTest::newRow("backup on 1366x768") << QSize(500, 330) << QRect(0, 0, 1366, 768) << QPoint(433, 219);
        QTest::newRow("on a screen to the right") << QSize(500, 330) << kWide << QPoint(1366 + 710, 375);
        QTest::newRow("larger than the area") << QSize(760, 650) << kSmall << QPoint(-60, 768 - 85);
    }
    void centringCutsTheHalves()
    {
        QFETCH(QSize, outer);
        QFETCH(QRect, area);
        QFETCH(QPoint, place);
        QCOMPARE(centredOn(outer, area), QRect(place, outer));
    }

    void theScreenHoldingMostOfTheRectangleIsChosen_data()
    {
        QTest::addColumn<WindowRect>("outer");
        QTest::addColumn<QRect>("area");
        QTest::newRow("on the laptop") << WindowRect{100, 100, 800, 600} << kLaptop;
        QTest::newRow("on the wide one") << WindowRect{2000, 100, 800, 600} << kWide;
        QTest::newRow("more on the laptop") << WindowRect{1000, 100, 600, 600} << kLaptop;
        QTest::newRow("more on the wide one") << WindowRect{1200, 100, 600, 600} << kWide;
        QTest::newRow("mostly on the small one") << WindowRect{10, 700, 600, 400} << kSmall;
        QTest::newRow("on none: the primary") << WindowRect{-5000, -5000, 800, 600} << kLaptop;
        QTest::newRow("below the wide one: the primary") << WindowRect{2000, 1100, 800, 600} << kLaptop;
        QTest::newRow("ending before 0, 0: the primary")
            << WindowRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX} << kLaptop;
        QTest::newRow("from the top left over all") << WindowRect{0, 0, 100000, 100000} << kWide;
    }
    void theScreenHoldingMostOfTheRectangleIsChosen()
    {
        QFETCH(WindowRect, outer);
        QFETCH(QRect, area);
        QCOMPARE(availableAreaFor(outer), area);
    }

    // The client gets the outer rectangle less the frame, so the frame lands where it was asked for,
    // before and after the window is up.
    void aResizableWindowTakesTheOuterRectangle()
    {
        QWidget window;
        auto* placement = new OuterPlacement(window, OuterPlacement::Sizing::Resizable);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect outer(1500, 40, 900, 640);
        placement->place(outer);
        QVERIFY2(settlesAt(window, outer), qPrintable(shown(window.frameGeometry())));
        const QMargins frame = frameMargins(window);
        QVERIFY(!frame.isNull());
        QCOMPARE(window.geometry(), outer.marginsRemoved(frame));
        QCOMPARE(placement->outerRect(), outer);
        QCOMPARE(expectedFrameMargins(), frame);
        // Still resizable.
        QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

        // Placed again while up, the frame already known.
        placement->place(QRect(10, 20, 500, 400));
        QCOMPARE(window.frameGeometry(), QRect(10, 20, 500, 400));
    }

    void aWindowPlacedBeforeItIsUpGetsItsFrameOnceReported()
    {
        QWidget window;
        auto* placement = new OuterPlacement(window, OuterPlacement::Sizing::Resizable);
        const QRect outer(200, 100, 700, 500);
        placement->place(outer);
        // Before the window is up its outer rectangle is reckoned with the frame seen last.
        QCOMPARE(placement->outerRect(), outer);
        window.show();
        QVERIFY(settlesAt(window, outer));
        QCOMPARE(window.geometry(), outer.marginsRemoved(frameMargins(window)));
    }

    void aFixedWindowGetsItsClientAsItsFixedSize()
    {
        QWidget window;
        auto* placement = new OuterPlacement(window, OuterPlacement::Sizing::Fixed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect outer(100, 100, 500, 330);
        placement->place(outer);
        QVERIFY(settlesAt(window, outer));
        const QSize client = outer.marginsRemoved(frameMargins(window)).size();
        QCOMPARE(window.minimumSize(), client);
        QCOMPARE(window.maximumSize(), client);
    }

    void aMaximizedWindowKeepsThePlaceItWasGiven()
    {
        QWidget window;
        auto* placement = new OuterPlacement(window, OuterPlacement::Sizing::Resizable);
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect maximized = window.frameGeometry();
        placement->place(QRect(10, 10, 300, 200));
        QCOMPARE(window.frameGeometry(), maximized);
        // A maximized window reports the rectangle it has as its own.
        QCOMPARE(placement->outerRect(), maximized);
    }

    // Qt's native window learns of each move and resize from the window system, the widget a moment
    // later; while the window manager takes a window in, the native window may believe itself at a
    // place it only passed through (the corner of the frame it is being put into) or at a size it had
    // before. A window placed in that moment still ends at the rectangle asked for.
    void aWindowPlacedWhileItsPlaceIsNotHeardOfEndsWhereAsked_data()
    {
        QTest::addColumn<OuterPlacement::Sizing>("sizing");
        // Where the native window goes, from the client rectangle it was given.
        QTest::addColumn<QPoint>("moved");
        QTest::addColumn<QSize>("resized");
        // The outer size then placed, at the first rectangle's place.
        QTest::addColumn<QSize>("newSize");
        const auto fixed = OuterPlacement::Sizing::Fixed;
        const auto resizable = OuterPlacement::Sizing::Resizable;
        QTest::newRow("fixed, another height while the move is not heard of")
            << fixed << QPoint(-200, -150) << QSize(0, 0) << QSize(760, 646);
        QTest::newRow("resizable, another height while the move is not heard of")
            << resizable << QPoint(-200, -150) << QSize(0, 0) << QSize(760, 646);
        QTest::newRow("fixed, the same rectangle while a resize is not heard of")
            << fixed << QPoint(0, 0) << QSize(0, -4) << QSize(760, 650);
        QTest::newRow("resizable, the same rectangle while a resize is not heard of")
            << resizable << QPoint(0, 0) << QSize(0, -4) << QSize(760, 650);
    }
    void aWindowPlacedWhileItsPlaceIsNotHeardOfEndsWhereAsked()
    {
        QFETCH(OuterPlacement::Sizing, sizing);
        QFETCH(QPoint, moved);
        QFETCH(QSize, resized);
        QFETCH(QSize, newSize);
        QWidget window;
        auto* placement = new OuterPlacement(window, sizing);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect first(300, 200, 760, 650);
        placement->place(first);
        QVERIFY(settlesAt(window, first));

        window.windowHandle()->setGeometry(
            QRect(window.geometry().topLeft() + moved, window.geometry().size() + resized));
        const QRect asked(first.topLeft(), newSize);
        placement->place(asked);
        QVERIFY2(settlesAt(window, asked), qPrintable(shown(window.frameGeometry())));
        // The native window too: the widget's idea of its place is not the window's place.
        QVERIFY2(
            QTest::qWaitFor([&] { return window.windowHandle()->geometry() == window.geometry(); }, 2000),
            qPrintable(shown(window.windowHandle()->geometry())));
        QCOMPARE(window.geometry(), asked.marginsRemoved(frameMargins(window)));
    }

    // A window manager may carry out a move the program asked for earlier after the one it asked for
    // last, which Qt then believes done: the window is put back at the last place. A place the program
    // never asked for is where the user dragged the window, and there it stays.
    void aWindowMovedWhileWatchedGoesBackOnlyFromAPlaceAskedBefore_data()
    {
        QTest::addColumn<OuterPlacement::Sizing>("sizing");
        QTest::addColumn<bool>("toTheEarlierPlace");
        const auto fixed = OuterPlacement::Sizing::Fixed;
        const auto resizable = OuterPlacement::Sizing::Resizable;
        QTest::newRow("fixed, to the place asked before") << fixed << true;
        QTest::newRow("resizable, to the place asked before") << resizable << true;
        QTest::newRow("fixed, dragged elsewhere") << fixed << false;
        QTest::newRow("resizable, dragged elsewhere") << resizable << false;
    }
    void aWindowMovedWhileWatchedGoesBackOnlyFromAPlaceAskedBefore()
    {
        QFETCH(OuterPlacement::Sizing, sizing);
        QFETCH(bool, toTheEarlierPlace);
        QWidget window;
        auto* placement = new OuterPlacement(window, sizing);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The program asked for a place a few pixels off first (a frame reckoned wrongly), then the right
        // one.
        const QRect earlier(299, 195, 760, 650), last(300, 200, 760, 650);
        placement->place(earlier);
        QVERIFY(settlesAt(window, earlier));
        const QPoint earlierClient = window.geometry().topLeft();
        placement->place(last);
        QVERIFY(settlesAt(window, last));

        const QPoint to =
            toTheEarlierPlace ? earlierClient : window.geometry().topLeft() + QPoint(-200, -150);
        // The window system's report of the move, heard before the placement can answer it.
        QWindow* native = window.windowHandle();
        bool reached = false;
        const auto note = [&] { reached = reached || native->position() == to; };
        connect(native, &QWindow::xChanged, this, note);
        connect(native, &QWindow::yChanged, this, note);
        native->setPosition(to);
        QVERIFY(QTest::qWaitFor([&] { return reached; }, 2000));
        if (toTheEarlierPlace) {
            QVERIFY2(settlesAt(window, last), qPrintable(shown(window.frameGeometry())));
        } else {
            // Time for the watch's next looks at the window, which must leave it there.
            QTest::qWait(200);
            QCOMPARE(window.geometry().topLeft(), to);
        }
    }

    // Dialogs open centred on the screen of the window they belong to, inside its free area.
    void dialogsAreCentredOnTheirOwnersScreen_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("settings, laptop")
            << QRect(50, 50, 900, 600) << QSize(760, 650) << QRect(303, 59, 760, 650);
        QTest::newRow("backup, wide one")
            << QRect(1500, 50, 900, 600) << QSize(500, 330) << QRect(1366 + 710, 375, 500, 330);
        QTest::newRow("settings, small one: cut to it")
            << QRect(20, 800, 600, 400) << QSize(760, 650) << kSmall;
    }
    void dialogsAreCentredOnTheirOwnersScreen()
    {
        QFETCH(QRect, owner);
        QFETCH(QSize, outer);
        QFETCH(QRect, placed);
        QWidget window;
        window.setGeometry(owner);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDialog dialog(&window);
        dialog.setFixedSize(outer);
        // Each showing places the dialog afresh, as the two dialogs do in their showEvent.
        for (int showing = 0; showing < 2; ++showing) {
            dialog.show();
            fitOuterSizeAndCentre(dialog, outer);
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY2(settlesAt(dialog, placed), qPrintable(QString::number(dialog.frameGeometry().width())));
            QCOMPARE(dialog.size(), placed.marginsRemoved(frameMargins(dialog)).size());
            dialog.hide();
        }
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
