#include "ui/base/FileTypeIcons.h"

#include "platform/PathText.h"

#include <QFont>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

namespace twinfold {

namespace {

constexpr std::int64_t kIconTag = std::int64_t(1) << 40;
constexpr std::int64_t kBitmapTag = std::int64_t(2) << 40;
constexpr std::int64_t kSlotMask = (std::int64_t(1) << 40) - 1;

// The extension of the name's last part, ASCII letters lowered: Windows finds the type of "A.PRG"
// and "a.prg" alike. A name without a dot has the empty extension. nullopt: no name at all.
std::optional<std::string> extensionKey(const std::string& fileName)
{
    const std::size_t slash = platform::lastSeparator(fileName);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (start >= fileName.size())
        return std::nullopt;
    const std::size_t dot = fileName.find_last_of('.');
    std::string key;
    if (dot != std::string::npos && dot >= start)
        key = fileName.substr(dot + 1);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

QImage themeImage(const std::string& extension)
{
    if (QIcon::themeName().isEmpty())
        return {};
    static const QMimeDatabase database;
    const QString probe =
        extension.empty() ? QStringLiteral("file") : "file." + QString::fromStdString(extension);
    const QMimeType type = database.mimeTypeForFile(probe, QMimeDatabase::MatchExtension);
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        if (name.isEmpty() || !QIcon::hasThemeIcon(name))
            continue;
        const QPixmap pixmap = QIcon::fromTheme(name).pixmap(DesktopFileTypePictures::kIconSize);
        if (!pixmap.isNull())
            return pixmap.toImage()
                .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                .scaled(DesktopFileTypePictures::kIconSize, DesktopFileTypePictures::kIconSize,
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return {};
}

// A page with a folded corner; the extension, when there is one, on a band of a colour of its own.
QImage drawnImage(const std::string& extension)
{
    const int size = DesktopFileTypePictures::kIconSize;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page(5.5, 1.5, 21, 29);
    const qreal fold = 7;
    QPainterPath outline;
    outline.moveTo(page.topLeft());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.bottomRight());
    outline.lineTo(page.bottomLeft());
    outline.closeSubpath();
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.setBrush(QColor(252, 252, 252));
    p.drawPath(outline);
    p.setBrush(QColor(220, 220, 220));
    p.drawPolygon(
        QPolygonF({QPointF(page.right() - fold, page.top()), QPointF(page.right() - fold, page.top() + fold),
                   QPointF(page.right(), page.top() + fold)}));
    if (extension.empty())
        return image;
    const QString text = QString::fromStdString(extension).left(4).toUpper();
    const std::size_t hash = std::hash<std::string>{}(extension);
    const QColor band = QColor::fromHsv(int(hash % 360), 170, 190);
    const QRectF strip(1, 15, 30, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(strip, 2, 2);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(text.size() > 3 ? 7 : 9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(strip, Qt::AlignCenter, text);
    return image;
}

} // namespace

std::int64_t DesktopFileTypePictures::HandleTable::add(std::int32_t picture)
{
    std::size_t slot;
    if (!freeSlots.empty()) {
        slot = std::size_t(freeSlots.back());
        freeSlots.pop_back();
        pictureOfSlot[slot] = picture;
    } else {
        slot = pictureOfSlot.size();
        pictureOfSlot.push_back(picture);
    }
    ++live;
    return tag | std::int64_t(slot + 1);
}

std::int32_t DesktopFileTypePictures::HandleTable::find(std::int64_t handle) const
{
    if ((handle & ~kSlotMask) != tag)
        return -1;
    const std::int64_t slot = (handle & kSlotMask) - 1;
    if (slot < 0 || slot >= std::int64_t(pictureOfSlot.size()))
        return -1;
    return pictureOfSlot[std::size_t(slot)];
}

bool DesktopFileTypePictures::HandleTable::remove(std::int64_t handle)
{
    if (find(handle) < 0)
        return false;
    const std::size_t slot = std::size_t((handle & kSlotMask) - 1);
    pictureOfSlot[slot] = -1;
    freeSlots.push_back(std::int32_t(slot));
    --live;
    return true;
}

DesktopFileTypePictures::DesktopFileTypePictures()
{
    m_icons.tag = kIconTag;
    m_bitmaps.tag = kBitmapTag;
}

DesktopFileTypePictures::~DesktopFileTypePictures() = default;

std::int32_t DesktopFileTypePictures::pictureFor(const std::string& fileName)
{
    const std::optional<std::string> key = extensionKey(fileName);
    if (!key)
        return -1;
    const auto found = m_byExtension.find(*key);
    if (found != m_byExtension.end())
        return found->second;
    Picture picture;
    picture.icon = themeImage(*key);
    if (picture.icon.isNull())
        picture.icon = drawnImage(*key);
    m_pictures.push_back(std::move(picture));
    const auto index = std::int32_t(m_pictures.size() - 1);
    m_byExtension.emplace(*key, index);
    return index;
}

std::int64_t DesktopFileTypePictures::ICON_EXEREAD(const std::string& fileName)
{
    const std::int32_t picture = pictureFor(fileName);
    return picture < 0 ? 0 : m_icons.add(picture);
}

std::int64_t DesktopFileTypePictures::BMPFROMICON(std::int64_t icon)
{
    const std::int32_t index = m_icons.find(icon);
    if (index < 0)
        return 0;
    Picture& picture = m_pictures[std::size_t(index)];
    if (picture.onWhite.isNull()) {
        QImage white(picture.icon.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QPainter p(&white);
        p.drawImage(0, 0, picture.icon);
        p.end();
        picture.onWhite = QPixmap::fromImage(white);
    }
    return m_bitmaps.add(index);
}

void DesktopFileTypePictures::destroyIcon(std::int64_t icon)
{
    m_icons.remove(icon);
}

void DesktopFileTypePictures::deleteBitmap(std::int64_t bitmap)
{
    m_bitmaps.remove(bitmap);
}

QPixmap DesktopFileTypePictures::pixmap(std::int64_t bitmap) const
{
    const std::int32_t index = m_bitmaps.find(bitmap);
    return index < 0 ? QPixmap() : m_pictures[std::size_t(index)].onWhite;
}

QImage DesktopFileTypePictures::iconImage(std::int64_t icon) const
{
    const std::int32_t index = m_icons.find(icon);
    return index < 0 ? QImage() : m_pictures[std::size_t(index)].icon;
}

} // namespace twinfold
