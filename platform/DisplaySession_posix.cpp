/*
 * Judges the desktop session from environment variables alone, without connecting to a display.
 * The platform choice travels through QT_QPA_PLATFORM, so it must be made before the toolkit reads
 * that variable and taken back only afterwards.
 */
#include "platform/DisplaySession.h"

#include "platform/Environment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace twinfold::platform {

namespace {

bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

} // namespace

bool preferOwnWindowPlacement()
{
    const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
    const bool x11 = std::getenv("DISPLAY") != nullptr;
    // Even an empty value counts as chosen here and is left alone.
    const bool chosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
    if (!wayland || !x11 || chosen)
        return false;
    setEnvironmentVariable("QT_QPA_PLATFORM", "xcb");
    return true;
}

// Call this only when preferOwnWindowPlacement returned true; otherwise it would remove a value
// the user had set.
void forgetOwnWindowPlacementChoice()
{
    removeEnvironmentVariable("QT_QPA_PLATFORM");
}

bool displayLooksUsable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // The prefixes also catch variants: "wayland-egl" needs a display, while "offscreen" passes
    // with neither display variable set.
    const bool needsDisplay = platform == nullptr || platform[0] == '\0' || std::strncmp(platform, "xcb", 3) == 0 ||
                              std::strncmp(platform, "wayland", 7) == 0;
    return !needsDisplay || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

void printNoDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && display[0] != '\0')
        std::fprintf(stderr,
                     "twinfold: cannot open a window on the display DISPLAY=%s; start it on the desktop, "
                     "or on a virtual display: xvfb-run -a twinfold\n",
                     display);
    else
        std::fprintf(stderr, "twinfold: cannot open a window: no display (DISPLAY is not set); start it on "
                             "the desktop, or on a virtual display: xvfb-run -a twinfold\n");
}

} // namespace twinfold::platform
