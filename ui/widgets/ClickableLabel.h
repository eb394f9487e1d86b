#pragma once

#include <QLabel>

namespace twinfold {

// A label that reports clicks and the mouse entering and leaving it, for the author notice and the
// language flag. Where it takes the focus, Space and Enter click it and a plain frame shows the focus.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();
    void entered();
    void left();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace twinfold
