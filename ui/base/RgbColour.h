#pragma once

namespace twinfold {

// An RGB triple of 0 to 255.
struct RgbColour
{
    int red = 0, green = 0, blue = 0;
    bool operator==(const RgbColour&) const = default;
};
// One number: red + green * 256 + blue * 65536.
int MYRGB(const RgbColour& colour);

} // namespace twinfold
