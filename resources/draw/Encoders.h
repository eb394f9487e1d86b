#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>

namespace twinfold {

// Writers for the Windows encodings of the program's pictures, so that the files are exactly the
// formats a Windows resource compiler takes.

// An icon file: one BITMAPINFOHEADER image per entry, 32 bits BGRA with alpha plus the 1-bit mask.
QByteArray encodeIcon(const QList<QImage>& images);
// A 24-bit bottom-up BMP file.
QByteArray encodeBmp24(const QImage& image);
// A monochrome cursor file: black where the image is dark, white where light, transparent where
// alpha is below one half.
QByteArray encodeMonochromeCursor(const QImage& image, QPoint hotSpot);
// A RIFF AVI with one video stream of 8-bit run-length-encoded frames over one shared palette; every
// frame is a key frame. The frames must be Format_Indexed8 images of one size with that palette.
QByteArray encodeRle8Avi(const QList<QImage>& frames, int framesPerSecond);
// One frame in RLE8: runs of one index, each row ended, the picture ended.
QByteArray encodeRle8(const QImage& frame);

} // namespace twinfold
