#pragma once

#include <QColor>
#include <QProgressBar>

namespace twinfold {

// A horizontal progress bar that is not smooth: it fills with separate blocks over a background colour
// of its own, drawn by hand so every desktop theme shows the same. A range with minimum equal to
// maximum is full once the value reaches it (a one-file backup stands at 1 of 1), where the style
// would draw a busy or half-filled bar.
class BlockProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit BlockProgressBar(QWidget* parent = nullptr);

    void setBackground(const QColor& colour);
    QColor background() const { return m_background; }
    // Part of the inner width filled now, 0 to 1.
    double filledFraction() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
};

} // namespace twinfold
