#pragma once

#include <QKeySequence>
#include <initializer_list>

class QWidget;

namespace twinfold {

// A dialog's keys for its large buttons, which stay out of the Tab order: each key presses the named
// button while it is shown and enabled. Esc cancels through the dialog itself.
struct DialogKey
{
    QKeySequence key;
    const char* button;
};
void installDialogKeys(QWidget& dialog, std::initializer_list<DialogKey> keys);

} // namespace twinfold
