#pragma once

#include "core/FileTypePictures.h"

#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace twinfold {

// File-type pictures from the desktop: the icon theme's picture for the MIME type that the name's
// extension gives, or, where the theme has none, a page drawn with the extension on it. One picture
// per extension is made and shared; every icon and bitmap handle is a small slot pointing at it, so
// 99,999 rows hold 99,999 handles but only as many images as there are extensions.
class DesktopFileTypePictures : public FileTypePictures
{
public:
    // The size of the shell's large icon.
    static constexpr int kIconSize = 32;

    DesktopFileTypePictures();
    ~DesktopFileTypePictures() override;

    std::int64_t ICON_EXEREAD(const std::string& fileName) override;
    std::int64_t BMPFROMICON(std::int64_t icon) override;
    void destroyIcon(std::int64_t icon) override;
    void deleteBitmap(std::int64_t bitmap) override;

    // The picture of a live bitmap handle, for the grid; null for 0 or a released handle.
    QPixmap pixmap(std::int64_t bitmap) const;
    // The icon image behind a live icon handle, transparency kept; null otherwise.
    QImage iconImage(std::int64_t icon) const;

    int liveBitmapCount() const { return m_bitmaps.live; }
    int liveIconCount() const { return m_icons.live; }
    // Distinct extensions seen so far: the number of images actually held.
    int pictureCount() const { return static_cast<int>(m_pictures.size()); }

private:
    struct Picture
    {
        QImage icon;     // with alpha
        QPixmap onWhite; // made on the first BMPFROMICON
    };
    // Handles are slot numbers + 1, tagged so that an icon handle is never taken for a bitmap.
    struct HandleTable
    {
        std::int64_t tag = 0;
        std::vector<std::int32_t> pictureOfSlot; // picture index, -1 when free
        std::vector<std::int32_t> freeSlots;
        int live = 0;

        std::int64_t add(std::int32_t picture);
        std::int32_t find(std::int64_t handle) const; // -1 when not live
        bool remove(std::int64_t handle);
    };

    std::int32_t pictureFor(const std::string& fileName);

    std::vector<Picture> m_pictures;
    std::unordered_map<std::string, std::int32_t> m_byExtension;
    HandleTable m_icons;
    HandleTable m_bitmaps;
};

} // namespace twinfold
