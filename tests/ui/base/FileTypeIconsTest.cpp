#include "ui/base/FileTypeIcons.h"

#include <QGuiApplication>
#include <QIcon>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

using namespace twinfold;

namespace {

// What one Compare does per row: icon, bitmap from it, icon given back, bitmap kept by the row.
std::vector<std::int64_t> fill(DesktopFileTypePictures& pictures, const std::vector<std::string>& names)
{
    std::vector<std::int64_t> rows;
    for (const std::string& name : names) {
        const std::int64_t icon = pictures.ICON_EXEREAD(name);
        rows.push_back(pictures.BMPFROMICON(icon));
        pictures.destroyIcon(icon);
    }
    return rows;
}

std::int64_t bitmapFor(DesktopFileTypePictures& pictures, const std::string& name)
{
    return fill(pictures, {name}).front();
}

} // namespace

class FileTypeIconsTest : public QObject
{
    Q_OBJECT
private slots:
    void oneImagePerExtensionSharedByTheRows()
    {
        DesktopFileTypePictures pictures;
        const std::int64_t a = bitmapFor(pictures, "/home/u/one/main.prg");
        const std::int64_t b = bitmapFor(pictures, "/nowhere/at/all/other.PRG");
        const std::int64_t c = bitmapFor(pictures, "/home/u/one/lib.c");
        QVERIFY(a != 0 && b != 0 && c != 0);
        QVERIFY(a != b); // each row its own handle
        QCOMPARE(pictures.pixmap(a).cacheKey(), pictures.pixmap(b).cacheKey());
        QVERIFY(pictures.pixmap(a).toImage() != pictures.pixmap(c).toImage());
        QCOMPARE(pictures.pictureCount(), 2);
        QCOMPARE(pictures.pixmap(a).size(), QSize(DesktopFileTypePictures::kIconSize, DesktopFileTypePictures::kIconSize));
    }

    void bitmapIsWhiteWhereTheIconIsTransparent()
    {
        DesktopFileTypePictures pictures;
        const std::int64_t icon = pictures.ICON_EXEREAD("x/project.hbp");
        const QImage iconImage = pictures.iconImage(icon);
        const QImage bitmap = pictures.pixmap(pictures.BMPFROMICON(icon)).toImage();
        pictures.destroyIcon(icon);
        int transparent = 0;
        for (int y = 0; y < iconImage.height(); ++y)
            for (int x = 0; x < iconImage.width(); ++x) {
                QCOMPARE(qAlpha(bitmap.pixel(x, y)), 255);
                if (qAlpha(iconImage.pixel(x, y)) == 0) {
                    ++transparent;
                    QCOMPARE(QColor(bitmap.pixel(x, y)), QColor(Qt::white));
                }
            }
        QVERIFY(transparent > 0);
    }

    void desktopThemeIconIsUsedWhereItHasOne()
    {
        // A small icon theme of our own: a red square with a transparent margin as the generic text
        // icon, which C sources (text/x-csrc) fall back to.
        QTemporaryDir dir;
        QDir root(dir.path());
        root.mkpath(QStringLiteral("TwinfoldTest/32x32/mimetypes"));
        QFile index(root.filePath(QStringLiteral("TwinfoldTest/index.theme")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=TwinfoldTest\nDirectories=32x32/mimetypes\n\n"
                    "[32x32/mimetypes]\nSize=32\nContext=MimeTypes\nType=Fixed\n");
        index.close();
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::transparent);
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 24; ++x)
                red.setPixel(x, y, qRgb(255, 0, 0));
        QVERIFY(red.save(root.filePath(QStringLiteral("TwinfoldTest/32x32/mimetypes/text-x-generic.png"))));

        const QStringList oldPaths = QIcon::themeSearchPaths();
        const QString oldTheme = QIcon::themeName();
        QIcon::setThemeSearchPaths({dir.path()});
        QIcon::setThemeName(QStringLiteral("TwinfoldTest"));
        DesktopFileTypePictures pictures;
        const QImage source = pictures.pixmap(bitmapFor(pictures, "/src/one/main.c")).toImage();
        const QImage unknown = pictures.pixmap(bitmapFor(pictures, "/src/one/main.zq7")).toImage();
        QIcon::setThemeName(oldTheme);
        QIcon::setThemeSearchPaths(oldPaths);

        QCOMPARE(source.size(), QSize(DesktopFileTypePictures::kIconSize, DesktopFileTypePictures::kIconSize));
        QCOMPARE(QColor(source.pixel(16, 16)), QColor(255, 0, 0));
        QCOMPARE(QColor(source.pixel(2, 2)), QColor(Qt::white));
        // A type the theme has no picture for gets the drawn page, no red in it.
        QVERIFY(!unknown.isNull());
        QVERIFY(QColor(unknown.pixel(16, 16)) != QColor(255, 0, 0));
    }

    void namesWithoutExtensionShareTheGenericPicture()
    {
        DesktopFileTypePictures pictures;
        const QImage makefile = pictures.pixmap(bitmapFor(pictures, "/src/Makefile")).toImage();
        const QImage readme = pictures.pixmap(bitmapFor(pictures, "README")).toImage();
        const QImage dotted = pictures.pixmap(bitmapFor(pictures, "/src.d/README")).toImage();
        const QImage prg = pictures.pixmap(bitmapFor(pictures, "/src/a.prg")).toImage();
        QVERIFY(!makefile.isNull());
        QCOMPARE(readme, makefile);
        QCOMPARE(dotted, makefile); // a dot in a folder name is no extension
        QVERIFY(prg != makefile);
    }

    void noNameGivesNoPicture()
    {
        DesktopFileTypePictures pictures;
        QCOMPARE(pictures.ICON_EXEREAD(""), std::int64_t(0));
        QCOMPARE(pictures.ICON_EXEREAD("/home/u/folder/"), std::int64_t(0));
        QCOMPARE(pictures.BMPFROMICON(0), std::int64_t(0));
        QVERIFY(pictures.pixmap(0).isNull());
        pictures.destroyIcon(0);
        pictures.deleteBitmap(0);
        QCOMPARE(pictures.liveIconCount(), 0);
        QCOMPARE(pictures.liveBitmapCount(), 0);
    }

    void handlesAreCheckedOnRelease()
    {
        DesktopFileTypePictures pictures;
        const std::int64_t icon = pictures.ICON_EXEREAD("a.ch");
        const std::int64_t bitmap = pictures.BMPFROMICON(icon);
        pictures.deleteBitmap(icon); // an icon is no bitmap
        pictures.destroyIcon(bitmap);
        QCOMPARE(pictures.liveIconCount(), 1);
        QCOMPARE(pictures.liveBitmapCount(), 1);
        pictures.deleteBitmap(bitmap);
        pictures.deleteBitmap(bitmap); // twice is harmless
        QVERIFY(pictures.pixmap(bitmap).isNull());
        QCOMPARE(pictures.BMPFROMICON(bitmap), std::int64_t(0));
        pictures.destroyIcon(icon);
        QCOMPARE(pictures.BMPFROMICON(icon), std::int64_t(0));
        QCOMPARE(pictures.liveIconCount(), 0);
        QCOMPARE(pictures.liveBitmapCount(), 0);
    }

    void twentyComparesKeepOneBitmapPerRow()
    {
        std::vector<std::string> names;
        const char* extensions[] = {".prg", ".ch", ".c", ".rc", ".lib", ".bak", ".dbf", ""};
        for (int i = 0; i < 500; ++i)
            names.push_back("/project/one/src/file" + std::to_string(i) + extensions[i % 8]);
        DesktopFileTypePictures pictures;
        std::vector<std::int64_t> rows;
        for (int run = 0; run < 20; ++run) {
            for (std::int64_t bitmap : rows)
                pictures.deleteBitmap(bitmap);
            rows = fill(pictures, names);
            QCOMPARE(pictures.liveBitmapCount(), 500);
            QCOMPARE(pictures.liveIconCount(), 0);
        }
        QCOMPARE(pictures.pictureCount(), 8);
        for (std::int64_t bitmap : rows)
            QVERIFY(!pictures.pixmap(bitmap).isNull());
        for (std::int64_t bitmap : rows)
            pictures.deleteBitmap(bitmap);
        QCOMPARE(pictures.liveBitmapCount(), 0);
    }
};

QTEST_MAIN(FileTypeIconsTest)
#include "FileTypeIconsTest.moc"
