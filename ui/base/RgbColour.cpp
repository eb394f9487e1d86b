#include "ui/base/RgbColour.h"

namespace twinfold {

int MYRGB(const RgbColour& colour)
{
    return colour.red + colour.green * 256 + colour.blue * 65536;
}

} // namespace twinfold
