#pragma once

// What the windows need to know of the desktop session before the toolkit starts: on Linux the X11
// and Wayland displays the environment names; on Windows the desktop is always there.
namespace twinfold::platform {

// The program places its own windows, which Wayland does not allow: under Wayland with an X display
// at hand and no platform chosen, the toolkit is asked for XWayland. True when this choice was made.
bool preferOwnWindowPlacement();
// Takes back the choice above, so the programs started later get the environment the user gave.
void forgetOwnWindowPlacementChoice();
// False when no window can be opened at all (no display named); the toolkit's own platform choice
// (offscreen and the like) needs no display of ours to judge.
bool displayLooksUsable();
// One line on the standard error saying why no window could be opened and what to do.
void printNoDisplay();

} // namespace twinfold::platform
