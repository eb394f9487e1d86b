// Draws the program's pictures and writes them in their Windows encodings, plus the Qt resource
// list that carries them inside the executable. Run by the build; by hand:
//   twinfold_draw_images <output folder>
#include "resources/draw/Artwork.h"
#include "resources/draw/Encoders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

using namespace twinfold;

namespace {

// The sizes of the hicolor theme that desktops ask for; 256 is what software centres show.
constexpr int kDesktopIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString g_folder;
QStringList g_written;

bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(QDir(g_folder).filePath(name));
    // Leave an unchanged file alone, so that its time does not make the build rerun the resource step.
    if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes) {
        g_written.append(name);
        return true;
    }
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    g_written.append(name);
    return true;
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    // Text in the artwork needs fonts, which need an application; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);

    bool ok = true;
    QList<QImage> sizes;
    for (int size : {16, 32, 48, 64, 128})
        sizes.append(drawProgramIcon(size));
    ok &= writeFile("1main.ico", encodeIcon(sizes));
    ok &= writeFile("mg128.ico", encodeIcon({drawProgramIcon(128)}));
    ok &= writeFile("1005.ico", encodeIcon({drawProgramIcon(128, true)}));
    QList<QImage> tablefoldSizes;
    for (int size : {16, 32, 48, 64, 128, 256})
        tablefoldSizes.append(drawTablefoldIcon(size));
    ok &= writeFile("tablefold.ico", encodeIcon(tablefoldSizes));

    const struct
    {
        const char* file;
        const char* kind;
    } pairs[] = {{"icomp48x", "comp"},     {"icopy12x48x", "copy12"}, {"icopy21x48x", "copy21"},
                 {"izip48x", "zip"},       {"iexit48x", "exit"},      {"icancel48x", "cancel"},
                 {"ifloppy48x", "floppy"}, {"ihelp48x", "help"}};
    for (const auto& pair : pairs) {
        ok &= writeFile(QString(pair.file) + "1.ico", encodeIcon({drawButtonIcon(pair.kind, false)}));
        ok &= writeFile(QString(pair.file) + "2.ico", encodeIcon({drawButtonIcon(pair.kind, true)}));
    }
    ok &= writeFile("ifolder48.ico", encodeIcon({drawButtonIcon("folder", false)}));
    ok &= writeFile("iprojct48.ico", encodeIcon({drawButtonIcon("project", false)}));

    ok &= writeFile("checkt28.bmp", encodeBmp24(drawCheckBox(true)));
    ok &= writeFile("checkf28.bmp", encodeBmp24(drawCheckBox(false)));
    for (const char* country : {"ru", "en", "uk", "byr", "kzn"})
        ok &= writeFile(QString("flag_%1.bmp").arg(country), encodeBmp24(drawFlag(country)));

    ok &= writeFile("cnfg84.png", pngBytes(drawSettingsPicture()));
    ok &= writeFile("zipavi.avi", encodeRle8Avi(drawBackupAnimation(26), 10));
    ok &= writeFile("minigui_finger.cur", encodeMonochromeCursor(drawHandCursor(), QPoint(6, 0)));

    // The desktop's icon theme takes the program icon as PNG files, one per size, outside the resource.
    for (int size : kDesktopIconSizes) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        QDir(g_folder).mkpath(folder);
        ok &= writeFile(folder + "/twinfold.png", pngBytes(drawProgramIcon(size)));
        g_written.removeLast();
        ok &= writeFile(folder + "/tablefold.png", pngBytes(drawTablefoldIcon(size)));
        g_written.removeLast();
    }

    QByteArray qrc = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/twinfold/images\">\n";
    for (const QString& name : g_written)
        qrc += "  <file>" + name.toUtf8() + "</file>\n";
    qrc += "</qresource>\n</RCC>\n";
    ok &= writeFile("twinfold_images.qrc", qrc);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
