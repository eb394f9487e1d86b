#pragma once

#include "config/Configuration.h"

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QScreen;
class QTimer;
class QWidget;

namespace twinfold {

// The window sizes and places the program works with are outer ones, the window manager's frame
// included; a window manager on X11 reports that frame only once it has taken the window in, some
// time after it was asked to show it. These functions keep the outer rectangle what the program
// asked for, and keep every window inside the screen's available area, so that its title bar and all
// of its controls stay in reach.

// The outer rectangle cut to the area's size and then moved into it as little as it takes. Numbers
// read from a configuration file may be anything an int holds, so nothing here overflows.
QRect fitInside(const WindowRect& outer, const QRect& area);
// A rectangle of that size centred on the area, halves cut.
QRect centredOn(QSize outer, const QRect& area);
// The screen that holds the largest part of the rectangle; the primary screen when none holds any.
QScreen* screenFor(const WindowRect& outer);
// That screen's area less its panels (taskbars, docks), where windows may go.
QRect availableAreaFor(const WindowRect& outer);

// The frame around a top-level window as known now: empty while the window manager has not reported it
// (or draws none). Each frame seen is remembered as the best guess for the next window of this process.
QMargins frameMargins(const QWidget& window);
// The frame last seen around any window of this process, empty before the first.
QMargins expectedFrameMargins();

// Keeps a top-level window at an outer rectangle: the client gets the rectangle less the frame known or
// expected now, and again less each other frame the window manager reports in the next few seconds,
// until the window manager maximises or minimises the window: from then on it has the window's place.
// A window the window manager reports in those seconds at a place the program asked before, not at the
// one it asked last, is put back (a few times at most); a place nobody asked for is the user's. A
// fixed-size window gets its client as its fixed size.
class OuterPlacement : public QObject
{
    Q_OBJECT
public:
    enum class Sizing
    {
        Resizable,
        Fixed
    };

    OuterPlacement(QWidget& window, Sizing sizing);

    void place(const QRect& outer);
    // The window's outer rectangle now. While its frame is not reported, the client area with the frame
    // expected around it, so a window closed at once still stores the rectangle it was given.
    QRect outerRect() const;
    // The frame to reckon with for this window now: its own when reported, else the one expected.
    QMargins frame() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const QMargins& frame);
    void applyReportedFrame();
    void rememberAskedPlace(QPoint place);
    bool movedElsewhere() const;
    void checkFrame();
    void endWatch();

    QWidget& m_window;
    Sizing m_sizing;
    QRect m_outer;
    QMargins m_applied;
    // The client rectangle the program last gave the window, within its size limits.
    QRect m_client;
    // The last client places the program asked for: the window manager may still carry out a stale one.
    std::vector<QPoint> m_askedPlaces;
    QTimer* m_timer = nullptr;
    int m_checksLeft = 0;
    int m_renewalsLeft = 0;
    int m_movesLeft = 0;
    bool m_settled = true;
};

// A fixed-size dialog of that outer size, centred on the screen of the window that opened it (its own
// when none) and brought inside that screen's available area. Called from showEvent, every time.
void fitOuterSizeAndCentre(QWidget& window, QSize outer);

} // namespace twinfold
