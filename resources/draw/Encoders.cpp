/*
 * Builds icon, cursor, bitmap and AVI files in memory as little-endian bytes. Icons and cursors
 * share one container: each picture is first encoded to a body, then directory() puts the header
 * and the table of offsets in front of the bodies. The AVI is built from the inside out, since a
 * chunk starts with the size of its finished body. Rows run from the bottom up throughout, as
 * Windows bitmaps with a positive height expect. Nothing is kept between calls.
 */
#include "resources/draw/Encoders.h"

#include <cstdint>

namespace twinfold {

namespace {

// Appends the low 16 bits, low byte first, and drops the rest: 0x1234 gives 34 12.
void put16(QByteArray& b, std::uint32_t v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

void put32(QByteArray& b, std::uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

void set32(QByteArray& b, qsizetype at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

void putInfoHeader(QByteArray& b, int width, int height, int bits, std::uint32_t compression,
                   std::uint32_t imageSize, std::uint32_t colours)
{
    put32(b, 40);
    put32(b, std::uint32_t(width));
    put32(b, std::uint32_t(height));
    put16(b, 1);
    put16(b, std::uint32_t(bits));
    put32(b, compression);
    put32(b, imageSize);
    put32(b, 2835); // 72 dpi
    put32(b, 2835);
    put32(b, colours);
    put32(b, 0);
}

// Bytes in one row, rounded up to a multiple of four: 48 pixels at 1 bit need 6 bytes, but (48 +
// 31) / 32 = 2 words make 8.
int stride(int width, int bits)
{
    return ((width * bits + 31) / 32) * 4;
}

// AND mask rows, bottom-up: a set bit lets the screen show through.
void putMask(QByteArray& b, const QImage& argb)
{
    const int s = stride(argb.width(), 1);
    for (int y = argb.height() - 1; y >= 0; --y) {
        QByteArray row(s, '\0');
        // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) < 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        b.append(row);
    }
}

QByteArray iconImage(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QByteArray b;
    const int w = image.width();
    const int h = image.height();
    // The height counts the colour rows and the mask rows together, hence h * 2. At 48x48 the size
    // is 9216 bytes of colour plus 8 * 48 = 384 of mask, 9600 in all.
    putInfoHeader(b, w, h * 2, 32, 0, std::uint32_t(w * h * 4 + stride(w, 1) * h), 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            b.append(char(qBlue(p)));
            b.append(char(qGreen(p)));
            b.append(char(qRed(p)));
            b.append(char(qAlpha(p)));
        }
    }
    putMask(b, image);
    return b;
}

// Type 1 is an icon, whose entries carry planes and depth; type 2 is a cursor, whose entries carry
// the hot spot in the same four bytes. So hotSpots may be empty for icons but needs one point per
// body for cursors. images must match bodies in number and order.
QByteArray directory(std::uint32_t type, const QList<QByteArray>& bodies, const QList<QImage>& images,
                     const QList<QPoint>& hotSpots, int colourCount)
{
    QByteArray b;
    put16(b, 0);
    put16(b, type);
    put16(b, std::uint32_t(bodies.size()));
    // The first body follows the 6-byte header and 16 bytes per entry: with two images it lies at
    // 38, and the second at 38 plus the first one's size.
    std::uint32_t offset = std::uint32_t(6 + 16 * bodies.size());
    for (int i = 0; i < bodies.size(); ++i) {
        const QImage& image = images[i];
        // One byte cannot hold 256, so the format stores it as 0.
        b.append(char(image.width() >= 256 ? 0 : image.width()));
        b.append(char(image.height() >= 256 ? 0 : image.height()));
        b.append(char(colourCount));
        b.append('\0');
        if (type == 1) {
            put16(b, 1);  // planes
            put16(b, 32); // bits per pixel
        } else {
            put16(b, std::uint32_t(hotSpots[i].x()));
            put16(b, std::uint32_t(hotSpots[i].y()));
        }
        put32(b, std::uint32_t(bodies[i].size()));
        put32(b, offset);
        offset += std::uint32_t(bodies[i].size());
    }
    for (const QByteArray& body : bodies)
        b.append(body);
    return b;
}

} // namespace

QByteArray encodeIcon(const QList<QImage>& images)
{
    QList<QByteArray> bodies;
    for (const QImage& image : images)
        bodies.append(iconImage(image));
    return directory(1, bodies, images, {}, 0);
}

QByteArray encodeBmp24(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    const int s = stride(w, 24);
    QByteArray b("BM");
    // Both headers and the pixels: a 28x28 picture has rows of 84 bytes, so 54 + 84 * 28 = 2406.
    put32(b, std::uint32_t(14 + 40 + s * h));
    put32(b, 0);
    put32(b, 14 + 40);
    putInfoHeader(b, w, h, 24, 0, std::uint32_t(s * h), 0);
    for (int y = h - 1; y >= 0; --y) {
        // Zeros at full stride, so the padding after the last pixel is already in place.
        QByteArray row(s, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            row[3 * x] = char(qBlue(p));
            row[3 * x + 1] = char(qGreen(p));
            row[3 * x + 2] = char(qRed(p));
        }
        b.append(row);
    }
    return b;
}

QByteArray encodeMonochromeCursor(const QImage& source, QPoint hotSpot)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    const int s = stride(w, 1);
    QByteArray body;
    // Colour and mask have the same 1-bit stride, so the size is twice one plane.
    putInfoHeader(body, w, h * 2, 1, 0, std::uint32_t(s * h * 2), 2);
    put32(body, 0x00000000); // palette 0: black
    put32(body, 0x00ffffff); // palette 1: white
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(s, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            // Transparent pixels must stay 0 here: a set colour bit under a set mask bit would
            // invert the screen instead of leaving it alone.
            if (qAlpha(p) >= 128 && qGray(p) >= 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        body.append(row);
    }
    putMask(body, image);
    return directory(2, {body}, {image}, {hotSpot}, 2);
}

// Each run is a count and an index: the row 7 7 7 9 becomes 03 07 01 09, then 00 00 to end it. The
// scan line is read as one byte per pixel.
QByteArray encodeRle8(const QImage& frame)
{
    QByteArray b;
    const int w = frame.width();
    for (int y = frame.height() - 1; y >= 0; --y) {
        const uchar* line = frame.constScanLine(y);
        int x = 0;
        while (x < w) {
            int run = 1;
            // The count is one byte, so a row of 260 equal pixels becomes runs of 255 and 5. It is
            // at least 1, because a count of 0 marks an escape code.
            while (x + run < w && run < 255 && line[x + run] == line[x])
                ++run;
            b.append(char(run));
            b.append(char(line[x]));
            x += run;
        }
        b.append('\0');
        b.append('\0');
    }
    b[b.size() - 1] = '\1'; // the last end of line becomes the end of the picture
    return b;
}

// Size and palette are taken from the first frame alone. With no frames the size is 0x0 and the
// palette all black. framesPerSecond is a divisor below and must not be 0.
QByteArray encodeRle8Avi(const QList<QImage>& frames, int framesPerSecond)
{
    const int w = frames.isEmpty() ? 0 : frames.first().width();
    const int h = frames.isEmpty() ? 0 : frames.first().height();
    const QList<QRgb> palette = frames.isEmpty() ? QList<QRgb>() : frames.first().colorTable();

    QList<QByteArray> encoded;
    std::uint32_t largest = 0;
    // The frames are encoded before the headers are written, because those need the size of the
    // largest one.
    for (const QImage& f : frames) {
        encoded.append(encodeRle8(f));
        largest = std::max<std::uint32_t>(largest, std::uint32_t(encoded.last().size()));
    }

    // The size field leaves out the pad byte that keeps the next chunk on an even offset: a 5-byte
    // body takes 8 + 5 + 1 = 14 bytes but records 5.
    auto chunk = [](const char* id, const QByteArray& body) {
        QByteArray b(id, 4);
        put32(b, std::uint32_t(body.size()));
        b.append(body);
        if (body.size() & 1)
            b.append('\0');
        return b;
    };
    // The type code counts as part of the list's body and so of its size.
    auto list = [&](const char* type, const QByteArray& body) {
        return chunk("LIST", QByteArray(type, 4) + body);
    };

    QByteArray avih;
    put32(avih, std::uint32_t(1000000 / framesPerSecond)); // microseconds per frame
    put32(avih, largest * std::uint32_t(framesPerSecond)); // max bytes per second
    put32(avih, 0);                                        // padding granularity
    put32(avih, 0x10);                                     // AVIF_HASINDEX
    put32(avih, std::uint32_t(frames.size()));
    put32(avih, 0); // initial frames
    put32(avih, 1); // streams: video only, no sound
    put32(avih, largest);
    put32(avih, std::uint32_t(w));
    put32(avih, std::uint32_t(h));
    for (int i = 0; i < 4; ++i)
        put32(avih, 0);

    QByteArray strh("vids", 4);
    strh.append("mrle", 4);
    put32(strh, 0); // flags
    put16(strh, 0); // priority
    put16(strh, 0); // language
    put32(strh, 0); // initial frames
    put32(strh, 1); // scale
    // The rate divided by the scale above gives the frames per second.
    put32(strh, std::uint32_t(framesPerSecond));
    put32(strh, 0); // start
    put32(strh, std::uint32_t(frames.size()));
    put32(strh, largest);
    put32(strh, 0xffffffff); // quality: default
    put32(strh, 0);          // sample size: varies
    put16(strh, 0);
    put16(strh, 0);
    put16(strh, std::uint32_t(w));
    put16(strh, std::uint32_t(h));

    QByteArray strf;
    // This is the size of an unpacked frame; the packed sizes stand in the chunks and the index.
    putInfoHeader(strf, w, h, 8, 1 /* BI_RLE8 */, std::uint32_t(stride(w, 8) * h), 256);
    // The header promises 256 colours, so a shorter table is filled up with black.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = palette.value(i, qRgb(0, 0, 0));
        strf.append(char(qBlue(c)));
        strf.append(char(qGreen(c)));
        strf.append(char(qRed(c)));
        strf.append('\0');
    }

    QByteArray movi;
    QByteArray idx1;
    // Index offsets run from the "movi" code to a chunk's header. If the first frame has 6 bytes,
    // its chunk takes 14 and the second starts at 4 + 14 = 18.
    std::uint32_t offset = 4; // from the "movi" type code
    for (const QByteArray& e : encoded) {
        idx1.append("00dc", 4);
        put32(idx1, 0x10); // AVIIF_KEYFRAME
        put32(idx1, offset);
        put32(idx1, std::uint32_t(e.size()));
        const QByteArray c = chunk("00dc", e);
        movi.append(c);
        offset += std::uint32_t(c.size());
    }

    const QByteArray hdrl =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    QByteArray body = QByteArray("AVI ", 4) + hdrl + list("movi", movi) + chunk("idx1", idx1);
    QByteArray riff("RIFF", 4);
    // The RIFF size leaves out the 8 bytes of its own id and size.
    put32(riff, std::uint32_t(body.size()));
    QByteArray out = riff + body;
    set32(out, 4, std::uint32_t(body.size()));
    return out;
}

} // namespace twinfold
