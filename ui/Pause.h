#pragma once

namespace twinfold {

// Pause with message processing: processes the window messages that arrive for up to milliseconds;
// a key press ends the pause at once and is consumed (it reaches no window).
void pauseWithEvents(int milliseconds);

} // namespace twinfold
