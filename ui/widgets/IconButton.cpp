#include "ui/widgets/IconButton.h"

#include "ui/widgets/FocusFrame.h"

#include "ui/base/Images.h"
#include "ui/base/Metrics.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <cmath>
#include <qdrawutil.h>

namespace twinfold {

namespace {

// Often enough that a stale hover look goes at once to the eye, seldom enough to cost nothing.
constexpr int kHoverCheckMilliseconds = 200;

} // namespace

IconButton::IconButton(QWidget* parent)
    : QAbstractButton(parent), m_font(makeFont(QStringLiteral("Tahona"), 12, true))
{
    setCursor(Images::handCursor());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, false);
    m_hoverCheck = new QTimer(this);
    m_hoverCheck->setInterval(kHoverCheckMilliseconds);
    connect(m_hoverCheck, &QTimer::timeout, this, &IconButton::checkHoverAgainstPointer);
}

void IconButton::setIconNames(const QString& normal, const QString& hover)
{
    m_normalIcon = normal;
    m_hoverIcon = hover;
    update();
}

void IconButton::setCaption(const QString& caption)
{
    m_caption = caption;
    setText(captionLines().join(QLatin1Char(' ')));
    update();
}

QStringList IconButton::captionLines() const
{
    if (m_caption.isEmpty())
        return {};
    QString text = m_caption;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char(';'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

void IconButton::setCaptionFont(const QString& face, int points, bool bold)
{
    m_font = makeFont(face, points, bold);
    update();
}

void IconButton::setTextColour(const QColor& colour)
{
    m_textColour = colour;
    update();
}

void IconButton::setHoverTextColour(const QColor& colour)
{
    m_hoverTextColour = colour;
    update();
}

void IconButton::setBackground(std::optional<QColor> colour)
{
    m_background = colour;
    update();
}

void IconButton::setInTabOrder(bool inTabOrder)
{
    // Out of the Tab order a button still takes the focus when clicked, as a Windows button without
    // the tab-stop style does.
    setFocusPolicy(inTabOrder ? Qt::StrongFocus : Qt::ClickFocus);
}

QString IconButton::currentIconName() const
{
    return m_hovered && !m_hoverIcon.isEmpty() ? m_hoverIcon : m_normalIcon;
}

QColor IconButton::currentCaptionColour() const
{
    return m_hovered ? m_hoverTextColour : m_textColour;
}

std::optional<QColor> IconButton::fillColour() const
{
    if (!isEnabled() || !m_background)
        return std::nullopt;
    return isDown() ? pressedColour(*m_background) : *m_background;
}

QColor IconButton::pressedColour(const QColor& c)
{
    auto darker = [](int v) { return int(std::lround(v * 0.97)); };
    return QColor(darker(c.red()), darker(c.green()), darker(c.blue()));
}

int IconButton::iconLeft(QSize button, QSize icon)
{
    if (button.width() > 109 && button.height() > icon.height() + 16)
        return 5 + icon.width() / 2 - 8;
    return 5;
}

QIcon IconButton::currentIcon() const
{
    return Images::icon(currentIconName());
}

QSize IconButton::iconSize() const
{
    const QIcon icon = currentIcon();
    if (icon.isNull())
        return {};
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QSize(48, 48) : sizes.last();
}

QRect IconButton::iconRect() const
{
    const QSize icon = iconSize();
    if (icon.isEmpty())
        return {};
    const int top = (height() - icon.height()) / 2;
    if (m_caption.isEmpty())
        return QRect(QPoint((width() - icon.width()) / 2, top), icon);
    return QRect(QPoint(iconLeft(size(), icon), top), icon);
}

QRect IconButton::captionRect() const
{
    const QRect icon = iconRect();
    const int left = icon.isNull() ? 0 : icon.right() + 1;
    return QRect(left, 0, qMax(0, width() - 2 - left), height());
}

QSize IconButton::sizeHint() const
{
    return {210, 60};
}

void IconButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    if (hovered)
        m_hoverCheck->start();
    else
        m_hoverCheck->stop();
    update();
}

bool IconButton::pointerIsOver() const
{
    const QPoint global = QCursor::pos();
    if (!rect().contains(mapFromGlobal(global)))
        return false;
    const QWidget* top = QApplication::widgetAt(global);
    return top == this || isAncestorOf(top);
}

void IconButton::checkHoverAgainstPointer()
{
    if (m_hovered && !pointerIsOver())
        setHovered(false);
}

void IconButton::moveEvent(QMoveEvent* event)
{
    // The bar's buttons move with every resize of the window, often while the window manager holds
    // the pointer.
    QAbstractButton::moveEvent(event);
    checkHoverAgainstPointer();
}

void IconButton::enterEvent(QEnterEvent* event)
{
    if (isEnabled())
        setHovered(true);
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void IconButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        setHovered(isEnabled() && underMouse());
    QAbstractButton::changeEvent(event);
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect all = rect();
    const bool down = isDown();

    // The frame: raised, sunken while pressed; one pixel in from a black outline while pointed at.
    QRect frame = all;
    if (m_hovered) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(all.adjusted(0, 0, -1, -1));
        frame = all.adjusted(1, 1, -1, -1);
    }
    qDrawWinButton(&p, frame, palette(), down, nullptr);

    if (const std::optional<QColor> fill = fillColour())
        p.fillRect(QRect(2, 2, width() - 5, height() - 5), *fill);

    const int shift = down ? 1 : 0;
    const QRect iconArea = iconRect();
    if (!iconArea.isNull()) {
        const QIcon icon = currentIcon();
        icon.paint(&p, iconArea.translated(shift, shift), Qt::AlignCenter,
                   isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }

    const QStringList lines = captionLines();
    if (!lines.isEmpty()) {
        p.setFont(m_font);
        const QRect area = captionRect().translated(shift, shift);
        const QString text = lines.join(QLatin1Char('\n'));
        if (isEnabled()) {
            p.setPen(currentCaptionColour());
            p.drawText(area, Qt::AlignCenter, text);
        } else {
            p.setPen(Qt::white);
            p.drawText(area.translated(1, 1), Qt::AlignCenter, text);
            p.setPen(QColor(128, 128, 128));
            p.drawText(area, Qt::AlignCenter, text);
        }
    }

    if (down || hasFocus())
        paintFocusFrame(p, all.adjusted(6, 6, -6, -6));
}

} // namespace twinfold
