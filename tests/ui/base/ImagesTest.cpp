#include "ByteFields.h"
#include "ui/base/Images.h"
#include "ui/base/ResourceDecoders.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

#include <cstdint>

using namespace twinfold;

namespace {

using test::be32;
using test::u16;
using test::u32;

struct IcoEntry
{
    int width, height, bits, hotX, hotY, dibBits, dibWidth, dibHeight;
};

QList<IcoEntry> readIcoDirectory(const QByteArray& b, int type)
{
    QList<IcoEntry> entries;
    if (b.size() < 6 || u16(b, 0) != 0 || u16(b, 2) != std::uint32_t(type))
        return entries;
    for (int i = 0; i < int(u16(b, 4)); ++i) {
        const qsizetype e = 6 + 16 * i;
        const qsizetype dib = u32(b, e + 12);
        IcoEntry entry;
        entry.width = std::uint8_t(b[e]) ? std::uint8_t(b[e]) : 256;
        entry.height = std::uint8_t(b[e + 1]) ? std::uint8_t(b[e + 1]) : 256;
        entry.hotX = int(u16(b, e + 4));
        entry.hotY = int(u16(b, e + 6));
        entry.bits = int(u16(b, e + 6));
        entry.dibWidth = int(u32(b, dib + 4));
        entry.dibHeight = int(u32(b, dib + 8));
        entry.dibBits = int(u16(b, dib + 14));
        entries.append(entry);
    }
    return entries;
}

// Offsets of the chunks with this id anywhere in a RIFF file, walking into LIST chunks.
void findChunks(const QByteArray& b, qsizetype at, qsizetype end, const QByteArray& id, QList<qsizetype>& found)
{
    while (at + 8 <= end) {
        const qsizetype size = u32(b, at + 4);
        if (b.mid(at, 4) == id)
            found.append(at);
        if (b.mid(at, 4) == "LIST")
            findChunks(b, at + 12, at + 8 + size, id, found);
        at += 8 + size + (size & 1);
    }
}

QList<qsizetype> chunks(const QByteArray& b, const QByteArray& id)
{
    QList<qsizetype> found;
    findChunks(b, 12, b.size(), id, found);
    return found;
}

int differingPixels(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            count += x.pixel(col, row) != y.pixel(col, row);
    return count;
}

QStringList g_messages;
void collectMessages(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages.append(text);
}

const QStringList kIcons48 = {"iComp48x1",  "iComp48x2",   "iCopy12x48x1", "iCopy12x48x2", "iCopy21x48x1",
                              "iCopy21x48x2", "iZip48x1",  "iZip48x2",     "iExit48x1",    "iExit48x2",
                              "iCancel48x1", "iCancel48x2", "iFloppy48x1", "iFloppy48x2",  "iHelp48x1",
                              "iHelp48x2",   "iFolder48",   "iProjct48"};

} // namespace

class ImagesTest : public QObject
{
    Q_OBJECT
private slots:
    void everyNameLoadsInAnyLetterCase()
    {
        for (const QString& name : Images::names()) {
            const QByteArray bytes = Images::resourceData(name);
            QVERIFY2(!bytes.isEmpty(), qPrintable(name));
            QCOMPARE(Images::resourceData(name.toUpper()), bytes);
            QCOMPARE(Images::resourceData(name.toLower()), bytes);
            if (name == "ZIPAVI" || name == "MINIGUI_FINGER")
                continue;
            const QImage image = Images::pixmap(name).toImage();
            QVERIFY2(!image.isNull(), qPrintable(name));
            QCOMPARE(Images::pixmap(name.toLower()).toImage(), image);
            QCOMPARE(Images::pixmap(name.toUpper()).toImage(), image);
            QVERIFY(!Images::icon(name.toLower()).isNull());
        }
        QCOMPARE(Images::names().size(), 32);
    }

    void iconGroupHasFiveSizesWithAlpha()
    {
        const QList<IcoEntry> entries = readIcoDirectory(Images::resourceData("1main"), 1);
        QList<int> sizes;
        for (const IcoEntry& e : entries) {
            QCOMPARE(e.width, e.height);
            QCOMPARE(e.bits, 32);
            QCOMPARE(e.dibBits, 32);
            QCOMPARE(e.dibHeight, 2 * e.width); // colour rows plus mask rows
            sizes.append(e.width);
        }
        QCOMPARE(sizes, QList<int>({16, 32, 48, 64, 128}));
        const QList<QImage> images = decodeIconFile(Images::resourceData("1MAIN"));
        QCOMPARE(images.size(), 5);
        const QImage large = images.last();
        QCOMPARE(qAlpha(large.pixel(0, 127)), 0); // transparent corner
        QCOMPARE(qAlpha(large.pixel(40, 40)), 255);
    }

    void singleIconsHaveTheirSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::newRow("MG128") << "MG128" << 128;
        QTest::newRow("1005") << "1005" << 128;
        for (const QString& name : kIcons48)
            QTest::newRow(qPrintable(name)) << name << 48;
    }
    void singleIconsHaveTheirSize()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        const QList<IcoEntry> entries = readIcoDirectory(Images::resourceData(name), 1);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].width, size);
        QCOMPARE(entries[0].height, size);
        QCOMPARE(entries[0].dibBits, 32);
        QCOMPARE(Images::pixmap(name).size(), QSize(size, size));
        QVERIFY(Images::icon(name).availableSizes().contains(QSize(size, size)));
    }

    void hoverIconsDifferVisibly()
    {
        for (int i = 0; i + 1 < 16; i += 2) {
            const QImage normal = Images::pixmap(kIcons48[i]).toImage();
            const QImage hover = Images::pixmap(kIcons48[i + 1]).toImage();
            // A fifth of the picture at least: a change one notices, not a stray pixel.
            QVERIFY2(differingPixels(normal, hover) > 48 * 48 / 5, qPrintable(kIcons48[i]));
        }
        QVERIFY(differingPixels(Images::pixmap("1005").toImage(), Images::pixmap("MG128").toImage()) > 0);
    }

    void bitmapsAre24BitBmps_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        for (const char* name : {"CheckT28", "CheckF28"})
            QTest::newRow(name) << name << 28;
        for (const char* name : {"FLAG_RU", "FLAG_EN", "FLAG_UK", "FLAG_BYR", "FLAG_KZN"})
            QTest::newRow(name) << name << 16;
    }
    void bitmapsAre24BitBmps()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        const QByteArray b = Images::resourceData(name);
        QCOMPARE(b.left(2), QByteArray("BM"));
        QCOMPARE(int(u32(b, 2)), b.size());
        QCOMPARE(int(u32(b, 14)), 40);
        QCOMPARE(int(u32(b, 18)), size);
        QCOMPARE(int(u32(b, 22)), size);
        QCOMPARE(int(u16(b, 28)), 24);
        QCOMPARE(int(u32(b, 30)), 0); // BI_RGB
        QCOMPARE(QImage::fromData(b, "BMP").size(), QSize(size, size));
    }

    void flagsShowTheirColours()
    {
        auto at = [](const char* flag, int x, int y) { return QColor(Images::pixmap(flag).toImage().pixel(x, y)); };
        auto near = [](QColor c, int r, int g, int b) {
            return qAbs(c.red() - r) < 40 && qAbs(c.green() - g) < 40 && qAbs(c.blue() - b) < 40;
        };
        QVERIFY(near(at("FLAG_RU", 8, 4), 255, 255, 255));
        QVERIFY(near(at("FLAG_RU", 8, 7), 0, 57, 166));
        QVERIFY(near(at("FLAG_RU", 8, 11), 213, 43, 30));
        QVERIFY(near(at("FLAG_UK", 8, 4), 0, 87, 183));
        QVERIFY(near(at("FLAG_UK", 8, 11), 255, 215, 0));
        QVERIFY(near(at("FLAG_BYR", 10, 4), 200, 49, 62));
        QVERIFY(near(at("FLAG_BYR", 10, 11), 0, 122, 61));
        QVERIFY(near(at("FLAG_KZN", 14, 3), 0, 175, 202));
        QVERIFY(near(at("FLAG_EN", 7, 7), 200, 16, 46)); // the red cross
        QVERIFY(near(at("FLAG_EN", 0, 5), 1, 33, 105) && near(at("FLAG_EN", 4, 2), 1, 33, 105));
        QVERIFY(differingPixels(Images::pixmap("CheckT28").toImage(), Images::pixmap("CheckF28").toImage()) > 10);
    }

    void settingsPictureIsRgbaPng()
    {
        const QByteArray b = Images::resourceData("cnfg84");
        QCOMPARE(b.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        QCOMPARE(b.mid(12, 4), QByteArray("IHDR"));
        QCOMPARE(int(be32(b, 16)), 79);
        QCOMPARE(int(be32(b, 20)), 79);
        QCOMPARE(int(std::uint8_t(b[24])), 8); // bits per channel
        QCOMPARE(int(std::uint8_t(b[25])), 6); // RGB with alpha
        const QImage image = Images::pixmap("Cnfg84").toImage();
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(39, 15)), 255);
    }

    void animationIsRle8AviOf26FramesAt10PerSecond()
    {
        const QByteArray b = Images::animationData("zipavi");
        QCOMPARE(b.left(4), QByteArray("RIFF"));
        QCOMPARE(int(u32(b, 4)), b.size() - 8);
        QCOMPARE(b.mid(8, 4), QByteArray("AVI "));

        const QList<qsizetype> avih = chunks(b, "avih");
        QCOMPARE(avih.size(), 1);
        const qsizetype h = avih[0] + 8;
        QCOMPARE(int(u32(b, h)), 100000); // microseconds per frame
        QCOMPARE(int(u32(b, h + 16)), 26);
        QCOMPARE(int(u32(b, h + 24)), 1); // one stream
        QCOMPARE(int(u32(b, h + 32)), 260);
        QCOMPARE(int(u32(b, h + 36)), 40);

        const QList<qsizetype> strh = chunks(b, "strh");
        QCOMPARE(strh.size(), 1); // no sound stream
        const qsizetype s = strh[0] + 8;
        QCOMPARE(b.mid(s, 4), QByteArray("vids"));
        QCOMPARE(double(u32(b, s + 24)) / u32(b, s + 20), 10.0);
        QCOMPARE(int(u32(b, s + 32)), 26);

        const QList<qsizetype> strf = chunks(b, "strf");
        QCOMPARE(strf.size(), 1);
        const qsizetype f = strf[0] + 8;
        QCOMPARE(int(u32(b, strf[0] + 4)), 40 + 256 * 4);
        QCOMPARE(int(u32(b, f + 4)), 260);
        QCOMPARE(int(u32(b, f + 8)), 40);
        QCOMPARE(int(u16(b, f + 14)), 8);
        QCOMPARE(int(u32(b, f + 16)), 1); // BI_RLE8
        QCOMPARE(int(u32(b, f + 32)), 256);

        const QList<qsizetype> frames = chunks(b, "00dc");
        QCOMPARE(frames.size(), 26);
        const QList<qsizetype> idx1 = chunks(b, "idx1");
        QCOMPARE(idx1.size(), 1);
        QCOMPARE(int(u32(b, idx1[0] + 4)), 26 * 16);
        const QList<qsizetype> movi = [&] {
            QList<qsizetype> lists;
            for (qsizetype at : chunks(b, "LIST"))
                if (b.mid(at + 8, 4) == "movi")
                    lists.append(at + 8);
            return lists;
        }();
        QCOMPARE(movi.size(), 1);
        // Index offsets count from the "movi" type code and land on the frame chunks.
        for (int i = 0; i < 26; ++i)
            QCOMPARE(movi[0] + qsizetype(u32(b, idx1[0] + 8 + 16 * i + 8)), frames[i]);
    }

    void animationFramesDecodeAndMove()
    {
        const Animation animation = decodeRle8Avi(Images::animationData("ZIPAVI"));
        QCOMPARE(animation.framesPerSecond, 10);
        QCOMPARE(animation.frames.size(), 26);
        for (const QImage& frame : animation.frames)
            QCOMPARE(frame.size(), QSize(260, 40));
        QVERIFY(differingPixels(animation.frames[0], animation.frames[5]) > 100);
        // The box stands still at the right while the pages fly.
        QCOMPARE(animation.frames[0].pixel(230, 36), animation.frames[13].pixel(230, 36));
        QVERIFY(decodeRle8Avi(Images::resourceData("1MAIN")).frames.isEmpty());
        QVERIFY(Images::animationData("CheckT28").isEmpty());
    }

    void cursorIsMonochromeHandWithHotSpot()
    {
        const QByteArray b = Images::resourceData("minigui_finger");
        const QList<IcoEntry> entries = readIcoDirectory(b, 2);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].width, 32);
        QCOMPARE(entries[0].height, 32);
        QCOMPARE(entries[0].hotX, 6);
        QCOMPARE(entries[0].hotY, 0);
        QCOMPARE(entries[0].dibBits, 1);
        const QCursor cursor = Images::handCursor();
        QCOMPARE(cursor.hotSpot(), QPoint(6, 0));
        QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
        const QImage image = decodeCursorFile(b).image;
        QCOMPARE(qAlpha(image.pixel(6, 0)), 255); // the finger tip is drawn
        QCOMPARE(qAlpha(image.pixel(31, 0)), 0);
    }

    void missingNamesGiveNullPicturesSilently()
    {
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectMessages);
        for (const QString& name : {QString("4x1"), QString("4x2"), QString(), QString("iComp48x3")}) {
            QVERIFY(Images::icon(name).isNull());
            QVERIFY(Images::pixmap(name).isNull());
            QVERIFY(Images::animationData(name).isEmpty());
            QVERIFY(!Images::exists(name));
        }
        qInstallMessageHandler(previous);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
    }

    void aThousandPaintsLoadThePictureOnce()
    {
        const int before = Images::loadCount("CheckF28");
        QVERIFY(before <= 1);
        QImage canvas(100, 40, QImage::Format_RGB32);
        for (int i = 0; i < 1000; ++i) {
            QPainter p(&canvas);
            p.drawPixmap(2, 2, Images::pixmap(i % 2 ? "checkf28" : "CheckF28"));
        }
        QCOMPARE(Images::loadCount("CheckF28"), 1);
        const int total = Images::loadCount();
        Images::pixmap("CHECKF28");
        QCOMPARE(Images::loadCount(), total);
    }
};

QTEST_MAIN(ImagesTest)
#include "ImagesTest.moc"
