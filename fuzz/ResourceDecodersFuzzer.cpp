// The decoders of the icon, cursor and animation encodings; each gives up at once on bytes of
// another kind, so every input goes through all three.

#include "FuzzFolder.h"
#include "ui/base/ResourceDecoders.h"

#include <cstdlib>

using namespace twinfold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QImage& image : decodeIconFile(bytes))
        if (image.isNull() || image.width() > 256 || image.height() > 256)
            std::abort();
    const CursorImage cursor = decodeCursorFile(bytes);
    (void)cursor;
    const Animation clip = decodeRle8Avi(bytes);
    // The frames together never take more pixels than a bounded multiple of the file's bytes.
    qsizetype pixels = 0;
    for (const QImage& frame : clip.frames)
        pixels += qsizetype(frame.width()) * frame.height();
    if (pixels > 128 * qsizetype(size))
        std::abort();
    return 0;
}
