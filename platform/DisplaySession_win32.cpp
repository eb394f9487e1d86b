#include "platform/DisplaySession.h"

#include <cstdio>

// Windows has one desktop of its own per session, and its windows may be placed by the program.
namespace twinfold::platform {

bool preferOwnWindowPlacement()
{
    return false;
}

void forgetOwnWindowPlacementChoice() {}

bool displayLooksUsable()
{
    return true;
}

void printNoDisplay()
{
    std::fprintf(stderr, "twinfold: cannot open a window: start it on the desktop of a signed-in user\n");
}

} // namespace twinfold::platform
