// The icon, cursor and animation decoders fed crafted files: nesting deep enough to overflow any
// stack a recursive walk would use, and sizes that claim far more than the file holds. Each must be
// refused or read within bounds set by the file's own size, while the real resources still decode.

#include "ui/base/ResourceDecoders.h"

#include "ByteFields.h"
#include "ui/base/Images.h"

#include <QThread>
#include <QtTest>
#include <cstdint>
#include <functional>

using namespace twinfold;

namespace {

QByteArray le32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

QByteArray le16(std::uint32_t v)
{
    return le32(v).left(2);
}

QByteArray chunk(const char* code, const QByteArray& body)
{
    QByteArray c = QByteArray(code, 4) + le32(std::uint32_t(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

QByteArray list(const char* type, const QByteArray& children)
{
    return chunk("LIST", QByteArray(type, 4) + children);
}

QByteArray riff(const QByteArray& content)
{
    return "RIFF" + le32(std::uint32_t(content.size() + 4)) + "AVI " + content;
}

// The header list of a one-stream RLE8 clip at 10 frames a second, with a palette of these colours.
QByteArray headerList(int width, int height, const QList<QRgb>& colours)
{
    QByteArray strh = "vids" + QByteArray(16, '\0') + le32(1) + le32(10) + QByteArray(24, '\0');
    QByteArray strf = le32(40) + le32(std::uint32_t(width)) + le32(std::uint32_t(height)) + le16(1) +
                      le16(8) + le32(1) + QByteArray(12, '\0') + le32(std::uint32_t(colours.size())) +
                      le32(0);
    for (QRgb c : colours)
        strf += QByteArray(1, char(qBlue(c))) + char(qGreen(c)) + char(qRed(c)) + '\0';
    return list("hdrl", list("strl", chunk("strh", strh) + chunk("strf", strf)));
}

QByteArray clip(int width, int height, const QList<QRgb>& colours, const QList<QByteArray>& frames)
{
    QByteArray movi;
    for (const QByteArray& f : frames)
        movi += chunk("00dc", f);
    return riff(headerList(width, height, colours) + list("movi", movi));
}

// The content wrapped in this many lists, each inside the one before: 12 bytes of header a level.
QByteArray inLists(const QByteArray& content, int depth)
{
    QByteArray out;
    out.reserve(qsizetype(depth) * 12 + content.size());
    for (int level = 0; level < depth; ++level) {
        const qsizetype inside = qsizetype(depth - 1 - level) * 12 + content.size();
        out += "LIST" + le32(std::uint32_t(inside + 4)) + "deep";
    }
    return out + content;
}

// Runs the work on a thread with a small stack: a walk that recursed once per nested list would
// overflow it long before the deepest fixture ends.
template <typename Result> Result onSmallStack(const std::function<Result()>& work)
{
    Result result;
    QThread* thread = QThread::create([&] { result = work(); });
    thread->setStackSize(512 * 1024);
    thread->start();
    thread->wait();
    delete thread;
    return result;
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

} // namespace

class ResourceDecodersTest : public QObject
{
    Q_OBJECT

private slots:
    // The program's own clip wrapped in 200,000 lists (2.4 MB) reads as the clip itself.
    void deeplyNestedListsAreWalkedWithoutRecursion()
    {
        const QByteArray real = Images::animationData("ZIPAVI");
        QVERIFY(real.size() > 12);
        const Animation flat = decodeRle8Avi(real);
        QCOMPARE(flat.frames.size(), 26);

        const int depth = 200000;
        const QByteArray nested = riff(inLists(real.mid(12), depth));
        QVERIFY(nested.size() > 2400000);
        const Animation deep = onSmallStack<Animation>([&] { return decodeRle8Avi(nested); });
        QCOMPARE(deep.framesPerSecond, flat.framesPerSecond);
        QCOMPARE(deep.frames.size(), flat.frames.size());
        for (int i = 0; i < flat.frames.size(); ++i)
            QCOMPARE(deep.frames[i], flat.frames[i]);

        // Lists inside lists down to the last byte, with nothing in them.
        const QByteArray empty = riff(inLists({}, depth));
        const Animation none = onSmallStack<Animation>([&] { return decodeRle8Avi(empty); });
        QVERIFY(none.frames.isEmpty());
    }

    // Each file is a few kilobytes; what it declares would take gigabytes if believed.
    void declaredSizesAreBoundedByTheFile_data()
    {
        QTest::addColumn<QByteArray>("avi");
        QTest::addColumn<int>("frames");

        const QList<QRgb> palette{kRed, kGreen};
        // 2,000 empty frames of 4096 x 4096: 128 GB of pixels from 16 KB.
        QList<QByteArray> empty(2000);
        QTest::newRow("many frames of the largest size") << clip(4096, 4096, palette, empty) << 0;
        // One frame of the largest size in a file of a few hundred bytes.
        QTest::newRow("one frame far larger than its file")
            << clip(4096, 4096, palette, {QByteArray("\x00\x01", 2)}) << 0;
        QByteArray real = Images::animationData("ZIPAVI");
        // The file's own size field claims 4 GB; the walk stops at the end of the bytes there are.
        real.replace(4, 4, le32(0xFFFFFFFFu));
        QTest::newRow("RIFF size past the end of the file") << real << 26;
        // A frame claiming 2 GB in a list of a few bytes ends the list; the frame is not read.
        QByteArray bigChunk = clip(4, 2, palette, {QByteArray("\x04\x01\x00\x01", 4)});
        bigChunk.replace(bigChunk.indexOf("00dc") + 4, 4, le32(0x7FFFFFF0u));
        QTest::newRow("chunk larger than its list") << bigChunk << 0;
        // Four billion palette entries declared, two present.
        QByteArray manyColours = clip(4, 2, palette, {QByteArray("\x04\x01\x00\x01", 4)});
        manyColours.replace(manyColours.indexOf("strf") + 8 + 32, 4, le32(0xFFFFFFFFu));
        QTest::newRow("palette count past its chunk") << manyColours << 1;
    }

    void declaredSizesAreBoundedByTheFile()
    {
        QFETCH(QByteArray, avi);
        QFETCH(int, frames);
        QVERIFY(avi.size() < 100000);
        const Animation clip = decodeRle8Avi(avi);
        QCOMPARE(clip.frames.size(), frames);
    }

    // A run that leaves the frame is cut at its edge, and drawing goes on at the next line; a run
    // longer than any line, repeated, must not count its way past the largest int.
    void runsPastTheEdgeAreCut()
    {
        const QList<QRgb> palette{kRed, kGreen, kBlue};
        // Bottom line: a run of 255 green in a frame 4 wide, a delta of 255 to the right, then end
        // of line; top line: blue, blue, green, end of picture.
        const QByteArray frame("\xFF\x01\x00\x02\xFF\x00\x00\x00\x02\x02\x01\x01\x00\x01", 14);
        const Animation a = decodeRle8Avi(clip(4, 2, palette, {frame}));
        QCOMPARE(a.frames.size(), 1);
        const QImage& f = a.frames.first();
        for (int x = 0; x < 4; ++x)
            QCOMPARE(f.pixel(x, 1), kGreen);
        QCOMPARE(f.pixel(0, 0), kBlue);
        QCOMPARE(f.pixel(1, 0), kBlue);
        QCOMPARE(f.pixel(2, 0), kGreen);
        QCOMPARE(f.pixel(3, 0), kRed); // never drawn: the background colour

        // 18 MB of 255-pixel runs on one line of a 1 x 1 frame: 2.3 billion pixels counted.
        QByteArray runs;
        runs.reserve(18000000);
        for (int i = 0; i < 9000000; ++i)
            runs += "\xFF\x02";
        const Animation b = decodeRle8Avi(clip(1, 1, palette, {runs}));
        QCOMPARE(b.frames.size(), 1);
        QCOMPARE(b.frames.first().pixel(0, 0), kBlue);
    }

    // An icon directory of 65,535 entries that all point at one 256 x 256 image would decode
    // 16 GB; the images of an icon file lie side by side, so their sizes must fit in the file.
    void iconEntriesCannotClaimMoreThanTheFile()
    {
        const QByteArray real = Images::resourceData("1MAIN");
        const QList<QImage> images = decodeIconFile(real);
        QVERIFY(!images.isEmpty());
        const int count = int(test::u16(real, 4));
        int largest = 0;
        for (int i = 1; i < count; ++i)
            if (test::u32(real, 6 + 16 * i + 8) > test::u32(real, 6 + 16 * largest + 8))
                largest = i;
        const QByteArray entry = real.mid(6 + 16 * largest, 16);
        const QByteArray image =
            real.mid(test::u32(real, 6 + 16 * largest + 12), test::u32(real, 6 + 16 * largest + 8));

        for (const int entries : {2, 1000, 65535}) {
            QByteArray crafted = QByteArray("\0\0\1\0", 4) + le16(std::uint32_t(entries));
            const std::uint32_t imageAt = std::uint32_t(6 + 16 * entries);
            for (int i = 0; i < entries; ++i)
                crafted += entry.left(12) + le32(imageAt);
            crafted += image;
            QVERIFY2(decodeIconFile(crafted).isEmpty(), qPrintable(QString::number(entries)));
        }
        // A count larger than the directory present.
        QByteArray cut = real.left(6 + 16);
        QVERIFY(decodeIconFile(cut).isEmpty());
        QByteArray moreEntries = real;
        moreEntries.replace(4, 2, le16(65535));
        QVERIFY(decodeIconFile(moreEntries).isEmpty());
        QVERIFY(decodeCursorFile(Images::resourceData("minigui_finger")).image.width() == 32);
    }
};

QTEST_MAIN(ResourceDecodersTest)
#include "ResourceDecodersTest.moc"
