#pragma once

#include <QSize>

class QWidget;

namespace twinfold {

// A fixed-size window is made for an outer size (frame included), but the window manager reports its
// frame only once the window is shown. Called from showEvent: the client area gives way to the frame
// where one is known by now, and the window is centred on its screen for the outer size.
void fitOuterSizeAndCentre(QWidget& window, QSize outer);

} // namespace twinfold
