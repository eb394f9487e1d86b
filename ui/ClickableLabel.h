#pragma once

#include <QLabel>

namespace twinfold {

// A label that reports clicks and the mouse entering and leaving it, for the author notice and the
// language flag.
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
};

} // namespace twinfold
