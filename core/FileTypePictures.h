#pragma once

#include <cstdint>
#include <string>

namespace twinfold {

// The per-row file-type picture service. The windows supply it (desktop MIME icons); the engine
// only hands handles around. Handles are plain numbers, 0 meaning none.
class FileTypePictures
{
public:
    virtual ~FileTypePictures() = default;
    // The icon for the file name's type; the file need not exist. The caller owns the icon.
    virtual std::int64_t ICON_EXEREAD(const std::string& fileName) = 0;
    // A new bitmap showing the icon on white; 0 for a zero icon. The caller owns the bitmap.
    virtual std::int64_t BMPFROMICON(std::int64_t icon) = 0;
    virtual void destroyIcon(std::int64_t icon) = 0;
    virtual void deleteBitmap(std::int64_t bitmap) = 0;
};

} // namespace twinfold
