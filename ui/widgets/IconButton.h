#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QRect>
#include <QString>
#include <QTimer>
#include <optional>

namespace twinfold {

// The large icon button of the button bar and the two dialogs: a raised frame around a solid fill,
// an icon at the left and a caption beside it, hover and press looks of their own. It is drawn by
// hand, never by the style, so it looks the same under every desktop theme.
class IconButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit IconButton(QWidget* parent = nullptr);

    // Icon resource names shown normally and while the mouse is over the button. A name that no
    // resource carries shows no icon; an empty hover name keeps the normal icon.
    void setIconNames(const QString& normal, const QString& hover = {});
    // ";" and CR LF are line breaks.
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    QStringList captionLines() const;
    void setCaptionFont(const QString& face, int points, bool bold);
    QFont captionFont() const { return m_font; }
    void setTextColour(const QColor& colour);
    void setHoverTextColour(const QColor& colour);
    // No background: the frame alone, no fill.
    void setBackground(std::optional<QColor> colour);
    // Bar buttons are reached by Tab, dialog buttons are not.
    void setInTabOrder(bool inTabOrder);

    bool isHovered() const { return m_hovered; }
    QString currentIconName() const;
    QColor currentCaptionColour() const;
    // The colour the fill is drawn in now; none when disabled or without background.
    std::optional<QColor> fillColour() const;
    // Where icon and caption stand when not pressed.
    QRect iconRect() const;
    QRect captionRect() const;

    // The fill of a pressed button: each component x 0.97, rounded.
    static QColor pressedColour(const QColor& colour);
    // Left edge of the icon: 5, or 5 + iconWidth / 2 - 8 on a button wider than 109 pixels and more
    // than 16 pixels higher than its icon.
    static int iconLeft(QSize button, QSize icon);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QIcon currentIcon() const;
    QSize iconSize() const;
    void setHovered(bool hovered);
    // Whether the pointer stands over the button now, no other window above it there.
    bool pointerIsOver() const;
    void checkHoverAgainstPointer();

    QString m_normalIcon;
    QString m_hoverIcon;
    QString m_caption;
    QFont m_font;
    QColor m_textColour{255, 255, 255};
    QColor m_hoverTextColour{0, 0, 0};
    std::optional<QColor> m_background;
    bool m_hovered = false;
    // While hovered, the pointer is looked at now and then: a frame drag through the window manager
    // (which holds the pointer meanwhile) can bring a button under the pointer and take it away again
    // without a leave ever reaching the button.
    QTimer* m_hoverCheck = nullptr;
};

} // namespace twinfold
