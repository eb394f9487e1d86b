#include "ui/base/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace twinfold {

namespace {

// How long a window watches the frame its window manager reports: openbox answers within a few
// milliseconds, a loaded machine or a compositing manager may take a good part of a second.
constexpr int kFrameCheckMilliseconds = 10;
constexpr int kFrameChecks = 300;
constexpr int kFrameRenewals = 4;
constexpr int kMoveRenewals = 4;
constexpr std::size_t kAskedPlacesKept = 16;

QMargins g_expectedFrame;

long long overlap(const WindowRect& outer, const QRect& area)
{
    const long long left = std::max<long long>(outer.left, area.left());
    const long long top = std::max<long long>(outer.top, area.top());
    const long long right = std::min<long long>(static_cast<long long>(outer.left) + outer.width,
                                                static_cast<long long>(area.left()) + area.width());
    const long long bottom = std::min<long long>(static_cast<long long>(outer.top) + outer.height,
                                                 static_cast<long long>(area.top()) + area.height());
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

// One axis of fitInside: the length cut to the span, the start moved in.
void fitSpan(long long& start, long long& length, long long spanStart, long long spanLength)
{
    length = std::clamp<long long>(length, 1, std::max<long long>(1, spanLength));
    start = std::clamp(start, spanStart, std::max(spanStart, spanStart + spanLength - length));
}

} // namespace

QRect fitInside(const WindowRect& outer, const QRect& area)
{
    long long left = outer.left, top = outer.top, width = outer.width, height = outer.height;
    fitSpan(left, width, area.left(), area.width());
    fitSpan(top, height, area.top(), area.height());
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height)};
}

QRect centredOn(QSize outer, const QRect& area)
{
    return {area.left() + (area.width() - outer.width()) / 2,
            area.top() + (area.height() - outer.height()) / 2, outer.width(), outer.height()};
}

QScreen* screenFor(const WindowRect& outer)
{
    QScreen* best = QGuiApplication::primaryScreen();
    long long bestOverlap = best != nullptr ? overlap(outer, best->geometry()) : 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const long long part = overlap(outer, screen->geometry());
        if (part > bestOverlap) {
            best = screen;
            bestOverlap = part;
        }
    }
    return best;
}

QRect availableAreaFor(const WindowRect& outer)
{
    const QScreen* screen = screenFor(outer);
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, outer.width, outer.height);
}

QMargins frameMargins(const QWidget& window)
{
    // Asked of the native window, not read from the widget's frameGeometry(): the widget keeps the
    // frame it saw at its last move or resize, and a window manager that reports the frame after the
    // window's last move (openbox on a loaded machine, for a dialog that stays where it was put)
    // leaves the widget with no frame at all, while the native window has the one reported.
    const QWindow* native = window.windowHandle();
    const QMargins frame = native != nullptr ? native->frameMargins() : QMargins();
    // Until the window manager has put the window into its frame, Qt reckons the frame from the window's
    // parent and may come out with sides below zero (0, 0, -759, -649 has been seen on X11): no frame
    // has those, and the window has none yet.
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return {};
    if (!frame.isNull())
        g_expectedFrame = frame;
    return frame;
}

QMargins expectedFrameMargins()
{
    return g_expectedFrame;
}

OuterPlacement::OuterPlacement(QWidget& window, Sizing sizing)
    : QObject(&window), m_window(window), m_sizing(sizing), m_timer(new QTimer(this))
{
    m_timer->setInterval(kFrameCheckMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &OuterPlacement::checkFrame);
    window.installEventFilter(this);
}

QMargins OuterPlacement::frame() const
{
    const QMargins own = frameMargins(m_window);
    return own.isNull() ? expectedFrameMargins() : own;
}

void OuterPlacement::place(const QRect& outer)
{
    m_outer = outer;
    apply(frame());
    // The window manager may report the frame some time after the window was shown, and may change it
    // once more as it reads the window's hints (a fixed size loses the sizing border): for a while the
    // rectangle is applied again whenever the frame reported differs from the one it was applied with.
    m_settled = false;
    m_checksLeft = kFrameChecks;
    m_renewalsLeft = kFrameRenewals;
    m_movesLeft = kMoveRenewals;
    m_timer->start();
}

QRect OuterPlacement::outerRect() const
{
    return m_window.geometry().marginsAdded(frame());
}

void OuterPlacement::apply(const QMargins& frame)
{
    // A maximized or full-screen window has the place its window manager gave it.
    if (m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    m_applied = frame;
    const QRect client = m_outer.marginsRemoved(m_applied);
    const QSize size(std::max(1, client.width()), std::max(1, client.height()));
    // Qt sends a resize with the place its native window believes it has, and a widget sends nothing
    // for a rectangle it believes it has already; the native window hears of a move before the widget
    // does. While the window manager takes a window in, Qt reads back where the window stands and may
    // read a place it only passed through (the corner of the frame it is being put into): a resize then
    // sent the window there, and the widget, sure it stood at the asked place, sent no move. So the
    // native window is moved to the asked place before any resize, and given the rectangle the widget
    // took at the end.
    QWindow* native = m_window.windowHandle();
    if (native != nullptr)
        native->setPosition(client.topLeft());
    rememberAskedPlace(client.topLeft());
    if (m_sizing == Sizing::Fixed) {
        m_window.setFixedSize(size);
    } else if (m_window.minimumWidth() > size.width() || m_window.minimumHeight() > size.height()) {
        // The owner widens a rectangle below its window's outer minimum before placing it, so a client
        // below the minimum means the minimum was reckoned for another frame: it gives way.
        m_window.setMinimumSize(m_window.minimumSize().boundedTo(size));
    }
    m_window.setGeometry(QRect(client.topLeft(), size));
    m_client = m_window.geometry();
    if (native != nullptr)
        native->setGeometry(m_client);
}

void OuterPlacement::applyReportedFrame()
{
    if (m_settled)
        return;
    const QMargins reported = frameMargins(m_window);
    if (!reported.isNull() && reported != m_applied) {
        apply(reported);
        // The window manager answers each change of the window in turn, and on a loaded machine may
        // take seconds for it: the watch lasts until a frame has stood for the whole period (a window
        // manager that keeps changing the frame is followed a few times, not for ever).
        if (m_renewalsLeft > 0) {
            --m_renewalsLeft;
            m_checksLeft = kFrameChecks;
        }
    } else if (movedElsewhere()) {
        // Qt sends no move to a place it believes the window at already. It may have heard so just
        // before the window manager carried out an earlier move (the rectangle was applied for a moment
        // with a frame read wrongly, as the window was put into its frame), and the window stays at the
        // earlier place. The window manager reports where the window ended up: at its size, at a place
        // asked before but not at the one asked last, it is put there again. A place the program never
        // asked for is the user's: a window dragged in these seconds stays where it was dropped.
        --m_movesLeft;
        m_checksLeft = kFrameChecks;
        m_window.setGeometry(m_client);
        if (QWindow* native = m_window.windowHandle())
            native->setGeometry(m_client);
    }
}

void OuterPlacement::rememberAskedPlace(QPoint place)
{
    if (std::find(m_askedPlaces.begin(), m_askedPlaces.end(), place) != m_askedPlaces.end())
        return;
    // A handful is plenty: a watch applies the rectangle a few times at most.
    if (m_askedPlaces.size() >= kAskedPlacesKept)
        m_askedPlaces.erase(m_askedPlaces.begin());
    m_askedPlaces.push_back(place);
}

bool OuterPlacement::movedElsewhere() const
{
    // A window maximised or made full screen gets another size as well, and keeps the window manager's
    // place even while Qt has not yet heard of its new state.
    if (m_movesLeft <= 0 ||
        (m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return false;
    const QRect now = m_window.geometry();
    return now.size() == m_client.size() && now.topLeft() != m_client.topLeft() &&
           std::find(m_askedPlaces.begin(), m_askedPlaces.end(), now.topLeft()) != m_askedPlaces.end();
}

void OuterPlacement::checkFrame()
{
    if (m_settled)
        return;
    applyReportedFrame();
    if (--m_checksLeft > 0)
        return;
    // With no frame reported at all the expected one stays: a window manager that frames one window
    // of the program frames the others alike.
    endWatch();
}

void OuterPlacement::endWatch()
{
    m_settled = true;
    m_timer->stop();
}

bool OuterPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && !m_settled) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // The program's own moves and resizes (not only this placement's) say where the window is
            // meant to be from now on; a place the window system reports is measured against them.
            if (!event->spontaneous())
                m_client = m_window.geometry();
            [[fallthrough]];
        case QEvent::Show:
            // Not from inside the event itself: the window's geometry is being changed right now.
            // Only the timer counts the period down, however many events the window gets.
            QTimer::singleShot(0, this, &OuterPlacement::applyReportedFrame);
            break;
        case QEvent::WindowStateChange:
            // Maximised, full screen or minimised, the window has the rectangle its window manager
            // gives it, and on the way back the one the window manager kept for it. The window manager
            // reports the new state, size and frame one at a time, so the rectangle applied again in
            // between would be reckoned with the frame of the state just left: a window restored from
            // maximised would be sized for the thinner frame of a maximised window and stay so.
            if (m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
                endWatch();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void fitOuterSizeAndCentre(QWidget& window, QSize outer)
{
    auto* placement = window.findChild<OuterPlacement*>(QString(), Qt::FindDirectChildrenOnly);
    if (placement == nullptr)
        placement = new OuterPlacement(window, OuterPlacement::Sizing::Fixed);
    const QWidget* owner = window.parentWidget() != nullptr ? window.parentWidget()->window() : &window;
    const QScreen* screen = owner->screen();
    const QRect whole = screen != nullptr ? screen->geometry() : QRect(QPoint(0, 0), outer);
    const QRect centred = centredOn(outer, whole);
    placement->place(fitInside(WindowRect{centred.left(), centred.top(), outer.width(), outer.height()},
                               screen != nullptr ? screen->availableGeometry() : whole));
}

} // namespace twinfold
