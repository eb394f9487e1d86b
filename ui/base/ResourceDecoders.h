#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>

namespace twinfold {

// Readers for the Windows resource encodings the executable carries. Qt reads BMP and PNG itself;
// icons, cursors and the RLE8 animation are read here so that no image plugin has to be installed.

// Every image of an icon file (.ico), 32 bits with alpha or 1 bit with its mask, in file order;
// empty when the bytes are not an icon file.
QList<QImage> decodeIconFile(const QByteArray& bytes);

struct CursorImage
{
    QImage image; // ARGB32: black and white where drawn, transparent elsewhere
    QPoint hotSpot;
};
// The first image of a cursor file (.cur); a null image when the bytes are not a cursor file.
CursorImage decodeCursorFile(const QByteArray& bytes);

struct Animation
{
    QList<QImage> frames;
    int framesPerSecond = 0;
};
// A RIFF AVI whose one video stream holds 8-bit run-length-encoded frames; no frames when the bytes
// are anything else.
Animation decodeRle8Avi(const QByteArray& bytes);

} // namespace twinfold
