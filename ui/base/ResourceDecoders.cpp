#include "ui/base/ResourceDecoders.h"

#include "core/ByteOrder.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace twinfold {

namespace {

// Fields that would reach past the end read as 0.
std::uint32_t u16(const QByteArray& b, qsizetype at)
{
    return at >= 0 && at + 2 <= b.size() ? le16(b.constData() + at) : 0;
}

std::uint32_t u32(const QByteArray& b, qsizetype at)
{
    return at >= 0 && at + 4 <= b.size() ? le32(b.constData() + at) : 0;
}

std::int32_t i32(const QByteArray& b, qsizetype at)
{
    return static_cast<std::int32_t>(u32(b, at));
}

bool fourcc(const QByteArray& b, qsizetype at, const char* code)
{
    return at >= 0 && at + 4 <= b.size() && std::memcmp(b.constData() + at, code, 4) == 0;
}

// One image of an icon or cursor file: a BITMAPINFOHEADER whose height counts the colour and the
// mask rows together, the colour rows, then the 1-bit mask, both bottom-up.
QImage decodeIconImage(const QByteArray& b, qsizetype at, qsizetype size)
{
    if (at < 0 || size < 40 || at + size > b.size() || u32(b, at) != 40)
        return {};
    const int width = i32(b, at + 4);
    const int height = i32(b, at + 8) / 2;
    const int bits = int(u16(b, at + 14));
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || (bits != 32 && bits != 1))
        return {};
    const int colours = bits == 1 ? 2 : 0;
    const qsizetype palette = at + 40;
    const qsizetype xorRows = palette + colours * 4;
    const qsizetype xorStride = ((width * bits + 31) / 32) * 4;
    const qsizetype andStride = ((width + 31) / 32) * 4;
    const qsizetype andRows = xorRows + xorStride * height;
    if (andRows + andStride * height > at + size)
        return {};
    const auto* data = reinterpret_cast<const std::uint8_t*>(b.constData());
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const int row = height - 1 - y;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool masked = data[andRows + row * andStride + x / 8] & (0x80 >> (x % 8));
            if (bits == 32) {
                const std::uint8_t* p = data + xorRows + row * xorStride + x * 4;
                line[x] = qRgba(p[2], p[1], p[0], p[3]);
            } else {
                const bool set = data[xorRows + row * xorStride + x / 8] & (0x80 >> (x % 8));
                const std::uint8_t* p = data + palette + (set ? 4 : 0);
                line[x] = masked ? qRgba(0, 0, 0, 0) : qRgb(p[2], p[1], p[0]);
            }
        }
    }
    return image;
}

struct DirectoryEntry
{
    int hotX = 0;
    int hotY = 0;
    QImage image;
};

QList<DirectoryEntry> readDirectory(const QByteArray& b, std::uint32_t type)
{
    QList<DirectoryEntry> entries;
    if (u16(b, 0) != 0 || u16(b, 2) != type)
        return entries;
    const int count = int(u16(b, 4));
    // The images of an icon file lie side by side, so together they cannot declare more bytes than
    // the file holds. Without this, thousands of entries pointing at one image would decode it
    // thousands of times.
    qsizetype declared = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        const qsizetype size = u32(b, entry + 8);
        declared += size;
        if (entry + 16 > b.size() || declared > b.size())
            return {};
        DirectoryEntry e;
        e.hotX = int(u16(b, entry + 4));
        e.hotY = int(u16(b, entry + 6));
        e.image = decodeIconImage(b, u32(b, entry + 12), size);
        if (e.image.isNull())
            return {};
        entries.append(e);
    }
    return entries;
}

// Frames are drawn bottom-up; end of line, end of picture and delta escapes are honoured, and a
// run that would leave the frame is cut at its edge.
void decodeRle8Frame(const std::uint8_t* p, qsizetype n, const QList<QRgb>& palette, QImage& frame)
{
    const int width = frame.width();
    const int height = frame.height();
    // Past the right edge nothing is drawn until the next end of line, so x stops at the edge; past
    // the top nothing is ever drawn again. Neither can then overflow on a long stream of runs.
    int x = 0;
    int y = 0;
    auto put = [&](std::uint8_t index) {
        if (x < width) {
            frame.setPixel(x, height - 1 - y, palette.value(index));
            ++x;
        }
    };
    qsizetype i = 0;
    while (i + 1 < n && y < height) {
        const std::uint8_t count = p[i];
        const std::uint8_t value = p[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                put(value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (i + 1 >= n)
                return;
            x = qMin(width, x + p[i]);
            y += p[i + 1];
            i += 2;
        } else {
            if (i + value > n)
                return;
            for (int k = 0; k < value; ++k)
                put(p[i + k]);
            i += value + (value & 1);
        }
    }
}

} // namespace

QList<QImage> decodeIconFile(const QByteArray& bytes)
{
    QList<QImage> images;
    for (const DirectoryEntry& e : readDirectory(bytes, 1))
        images.append(e.image);
    return images;
}

CursorImage decodeCursorFile(const QByteArray& bytes)
{
    const QList<DirectoryEntry> entries = readDirectory(bytes, 2);
    if (entries.isEmpty())
        return {};
    return {entries.first().image, QPoint(entries.first().hotX, entries.first().hotY)};
}

Animation decodeRle8Avi(const QByteArray& b)
{
    Animation result;
    if (!fourcc(b, 0, "RIFF") || !fourcc(b, 8, "AVI "))
        return result;
    int width = 0;
    int height = 0;
    int rate = 0;
    int scale = 0;
    QList<QRgb> palette;
    bool rle8 = false;
    const auto* data = reinterpret_cast<const std::uint8_t*>(b.constData());
    QList<QImage> frames;
    // A run of 2 bytes paints at most 255 pixels, and an end of picture fills a whole frame in 2, so
    // the frames' pixels are bounded by the file's size times the best ratio a real clip reaches,
    // and by a ceiling that no animation of ours comes near (ours: 26 frames of 260 x 40).
    const qsizetype pixelBudget = qMin<qsizetype>(qsizetype(128) * b.size(), qsizetype(1) << 26);
    qsizetype pixelsUsed = 0;

    // The chunks are walked in file order without recursion: a LIST chunk's children follow its
    // header, so entering it pushes its end and the place its parent goes on from. Each open list
    // takes at least 12 bytes of file, which bounds the stack by the file's size, however deep a
    // crafted file nests them.
    struct OpenList
    {
        qsizetype end;
        qsizetype next;
    };
    std::vector<OpenList> lists{{qMin<qsizetype>(b.size(), 8 + qsizetype(u32(b, 4))), 0}};
    qsizetype at = 12;
    while (!lists.empty()) {
        const OpenList list = lists.back();
        const qsizetype end = list.end;
        if (at + 8 > end) {
            lists.pop_back();
            at = list.next;
            continue;
        }
        const std::uint32_t size = u32(b, at + 4);
        const qsizetype body = at + 8;
        if (body + qsizetype(size) > end) {
            at = end; // a chunk that claims more than its list holds ends the list
            continue;
        }
        if (fourcc(b, at, "LIST") && size >= 4) {
            lists.push_back({body + size, body + size + (size & 1)});
            at = body + 4;
            continue;
        }
        if (fourcc(b, at, "strh") && fourcc(b, body, "vids")) {
            scale = int(u32(b, body + 20));
            rate = int(u32(b, body + 24));
        } else if (fourcc(b, at, "strf") && size >= 40) {
            width = i32(b, body + 4);
            height = i32(b, body + 8);
            rle8 = u16(b, body + 14) == 8 && u32(b, body + 16) == 1;
            std::uint32_t used = u32(b, body + 32);
            if (used == 0 || used > 256)
                used = 256;
            palette.clear();
            for (std::uint32_t c = 0; c < used && 40 + 4 * (c + 1) <= size; ++c) {
                const std::uint8_t* q = data + body + 40 + 4 * c;
                palette.append(qRgb(q[2], q[1], q[0]));
            }
        } else if (b.mid(at + 2, 2) == "dc" && rle8 && width > 0 && height > 0 && width <= 4096 &&
                   height <= 4096) {
            pixelsUsed += qsizetype(width) * height;
            if (pixelsUsed > pixelBudget)
                return result;
            QImage frame(width, height, QImage::Format_RGB32);
            frame.fill(palette.value(0));
            decodeRle8Frame(data + body, size, palette, frame);
            frames.append(frame);
        }
        at = body + size + (size & 1);
    }
    if (!rle8 || scale <= 0)
        return result;
    result.frames = frames;
    result.framesPerSecond = rate / scale;
    return result;
}

} // namespace twinfold
