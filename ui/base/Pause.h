#pragma once

namespace twinfold {

// Pause with message processing: processes the window messages that arrive for up to milliseconds;
// a key press ends the pause at once and is consumed (it reaches no window). Returns the key that
// ended it (a Qt::Key), so a caller may still act on it, or 0 when the time ran out.
int pauseWithEvents(int milliseconds);

} // namespace twinfold
