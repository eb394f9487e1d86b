#pragma once

#include <QMessageBox>

namespace twinfold {

// A message box as wide as its longest line. QMessageBox wraps every text wider than about 500
// pixels and breaks the lines at hyphens inside words ("7.3.0-fc-" / "v793"), which at the larger
// base font sizes cuts the About box and the information boxes into ragged pieces. Here a line wraps
// only when it would not fit the screen's available area even on a line of its own.
class FittedMessageBox : public QMessageBox
{
    Q_OBJECT
public:
    using QMessageBox::QMessageBox;

    // The text label, once the box has been set up (Qt names it "qt_msgbox_label").
    class QLabel* textLabel() const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitToText();
};

} // namespace twinfold
