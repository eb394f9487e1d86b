#include "ByteFields.h"
#include "core/ProgramInfo.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cstdint>

namespace {

// One entry of a compiled .res file: a type and a name, each a number or a text, and its bytes.
struct Resource
{
    // -1 marks a field that was written as text. readField() sets either the number or the text,
    // so the other one keeps its start value.
    int typeId = -1;
    QString typeName;
    int nameId = -1;
    QString name;
    QByteArray data;

    QString key() const
    {
        return (typeId >= 0 ? QString::number(typeId) : typeName) + QLatin1Char('/') +
               (nameId >= 0 ? QString::number(nameId) : name);
    }
};

using twinfold::test::u16;
using twinfold::test::u32;

// A type or name field: 0xFFFF and a number, or a zero-ended UTF-16 text.
qsizetype readField(const QByteArray& b, qsizetype at, int& id, QString& text)
{
    // A number takes four bytes, the mark and the value. A two-letter text at offset 8 has its
    // units at 8 and 10 and its zero at 12, so the next field starts at 14.
    if (u16(b, at) == 0xFFFF) {
        id = int(u16(b, at + 2));
        return at + 4;
    }
    while (u16(b, at) != 0) {
        text += QChar(char16_t(u16(b, at)));
        at += 2;
    }
    return at + 2;
}

// Walks the file by the two sizes at the start of each entry. The data begins at the header size,
// not at the end of the name, because further header fields follow the name. A tail shorter than
// eight bytes ends the walk.
QList<Resource> readRes(const QByteArray& b)
{
    QList<Resource> list;
    qsizetype at = 0;
    while (at + 8 <= b.size()) {
        const std::uint32_t dataSize = u32(b, at);
        const std::uint32_t headerSize = u32(b, at + 4);
        Resource r;
        qsizetype field = readField(b, at + 8, r.typeId, r.typeName);
        readField(b, field, r.nameId, r.name);
        r.data = b.mid(at + headerSize, dataSize);
        // A .res file opens with an empty 32-byte entry that marks the format. It has no data, so
        // it is stepped over and not listed.
        if (dataSize > 0)
            list.append(r);
        at += headerSize + dataSize;
        // Entries start on 4-byte boundaries: a 32-byte header with 5 bytes of data ends at 37,
        // and the next entry starts at 40. Without the rounding its sizes would be read from the
        // padding.
        at = (at + 3) & ~qsizetype(3);
    }
    return list;
}

// The UTF-16 texts of a version block, as they stand in it.
QString utf16Text(const QByteArray& data)
{
    QString text;
    // A position in the text is the byte offset divided by two; a single odd byte at the end is
    // left out.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        text += QChar(char16_t(u16(data, i)));
    return text;
}

// The predefined type numbers of Windows. A group type is the number of its image type plus 11: 1
// gives 12 for cursors, 3 gives 14 for icons.
constexpr int kCursor = 1, kBitmap = 2, kIcon = 3, kCursorGroup = 12, kIconGroup = 14, kVersion = 16,
              kManifest = 24;

} // namespace

class WindowsResourcesTest : public QObject
{
    Q_OBJECT

    QList<Resource> m_resources;

    // Finds named entries of a numbered type; an entry with a numeric name has an empty text here.
    // The pointer goes into m_resources, so that list must not change while it is in use.
    const Resource* find(int type, const QString& name) const
    {
        for (const Resource& r : m_resources)
            if (r.typeId == type && r.name == name)
                return &r;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        const QString windres = QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-windres"));
        QVERIFY2(!windres.isEmpty(), "x86_64-w64-mingw32-windres is missing: run scripts/install-deps.sh");
        // The folder goes away at the end of this function, so the result is read into m_resources
        // before that. The QFile is declared later and is therefore closed before the folder is
        // removed.
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("twinfold.res"));
        const QString script = QStringLiteral(TWINFOLD_RESOURCE_SCRIPT);
        QProcess compiler;
        // The plain C preprocessor stands in for the Windows one; the script needs no SDK header.
        compiler.start(windres, {QStringLiteral("--preprocessor=cpp"), QStringLiteral("--preprocessor-arg=-xc"),
                                 QStringLiteral("--preprocessor-arg=-DRC_INVOKED"),
                                 QStringLiteral("-I") + QStringLiteral(TWINFOLD_IMAGE_DIR),
                                 QStringLiteral("-I") + QFileInfo(script).absolutePath(), QStringLiteral("-O"),
                                 QStringLiteral("res"), script, out});
        // The exit code means something only once the process has ended; a compiler still running
        // after 60 seconds fails here.
        QVERIFY(compiler.waitForFinished(60000));
        QVERIFY2(compiler.exitCode() == 0, compiler.readAllStandardError().constData());
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_resources = readRes(file.readAll());
        QVERIFY(!m_resources.isEmpty());
    }

    void everyPictureIsThereInItsKind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("images");
        for (const char* name : {"MG128", "ICOMP48X1", "ICOMP48X2", "ICOPY12X48X1", "ICOPY12X48X2", "ICOPY21X48X1",
                                 "ICOPY21X48X2", "IZIP48X1", "IZIP48X2", "IEXIT48X1", "IEXIT48X2", "ICANCEL48X1",
                                 "ICANCEL48X2", "IFLOPPY48X1", "IFLOPPY48X2", "IHELP48X1", "IHELP48X2", "IFOLDER48",
                                 "IPROJCT48"})
            QTest::newRow(name) << kIconGroup << QString::fromLatin1(name) << 1;
        QTest::newRow("1MAIN") << kIconGroup << "1MAIN" << 5;
        // A bitmap has no group header with a count, so the 0 in these rows is not compared with
        // anything.
        for (const char* name : {"CHECKT28", "CHECKF28", "FLAG_RU", "FLAG_EN", "FLAG_UK", "FLAG_BYR", "FLAG_KZN"})
            QTest::newRow(name) << kBitmap << QString::fromLatin1(name) << 0;
        QTest::newRow("MINIGUI_FINGER") << kCursorGroup << "MINIGUI_FINGER" << 1;
    }
    void everyPictureIsThereInItsKind()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(int, images);
        const Resource* r = find(type, name);
        QVERIFY2(r != nullptr, qPrintable(name));
        // Group data starts with three 16-bit fields, and the third is the number of images, hence
        // offset 4. For 1MAIN it has to hold 5.
        if (type == kIconGroup || type == kCursorGroup)
            QCOMPARE(int(u16(r->data, 4)), images);
    }

    void programIconGroupComesFirst()
    {
        // The shell shows the first icon group of the executable: named groups come before numbered
        // ones there, sorted by their upper-case names.
        QStringList named;
        for (const Resource& r : m_resources)
            if (r.typeId == kIconGroup && r.nameId < 0)
                named << r.name.toUpper();
        // The sort goes by character code, where digits come before letters, so the leading 1 puts
        // 1MAIN ahead of names such as ICANCEL48X1.
        named.sort();
        QVERIFY(!named.isEmpty());
        QCOMPARE(named.first(), QStringLiteral("1MAIN"));
        // 1005 is a numeric identifier, not a name.
        bool aboutIcon = false;
        for (const Resource& r : m_resources)
            aboutIcon |= r.typeId == kIconGroup && r.nameId == 1005;
        QVERIFY(aboutIcon);
        // Each image of a group is an entry of its own, so these totals also catch an image that
        // no group in the table of rows accounts for.
        int icons = 0, cursors = 0;
        for (const Resource& r : m_resources) {
            icons += r.typeId == kIcon;
            cursors += r.typeId == kCursor;
        }
        QCOMPARE(icons, 5 + 2 + 18); // 1MAIN, MG128 and 1005, the button icons
        QCOMPARE(cursors, 1);
    }

    void pngAndAnimationKeepTheirFiles()
    {
        for (const auto& [type, name, file] : {std::tuple{"PNG", "CNFG84", "cnfg84.png"},
                                               std::tuple{"AVI", "ZIPAVI", "zipavi.avi"}}) {
            // Both types are texts, so their typeId stays -1 and find(), which compares numbers,
            // cannot be used.
            const Resource* r = nullptr;
            for (const Resource& each : m_resources)
                if (each.typeName == QLatin1String(type) && each.name == QLatin1String(name))
                    r = &each;
            QVERIFY2(r != nullptr, name);
            QFile original(QStringLiteral(TWINFOLD_IMAGE_DIR) + QLatin1Char('/') + QLatin1String(file));
            QVERIFY(original.open(QIODevice::ReadOnly));
            QCOMPARE(r->data, original.readAll());
        }
    }

    // Windows 8.1 and 10 (whose identifier covers 11): Qt 6's DLLs need 8.1 or later.
    void manifestAsksForStylesAsInvokerAndTheSystemsFrom81On()
    {
        const Resource* manifest = nullptr;
        for (const Resource& r : m_resources)
            if (r.typeId == kManifest && r.nameId == 1)
                manifest = &r;
        QVERIFY(manifest != nullptr);
        bool controls = false;
        QStringList levels, systems;
        QXmlStreamReader xml(manifest->data);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("assemblyIdentity"))
                controls |= a.value(QLatin1String("name")) == QLatin1String("Microsoft.Windows.Common-Controls") &&
                            a.value(QLatin1String("version")) == QLatin1String("6.0.0.0");
            else if (xml.name() == QLatin1String("requestedExecutionLevel"))
                levels << a.value(QLatin1String("level")).toString();
            else if (xml.name() == QLatin1String("supportedOS"))
                systems << a.value(QLatin1String("Id")).toString();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(controls);
        QCOMPARE(levels, QStringList{QStringLiteral("asInvoker")});
        QCOMPARE(systems, QStringList({"{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}));
    }

    // The version block gives the program's own version, as --version and the package do.
    void versionBlockNamesTheProgram()
    {
        const Resource* version = nullptr;
        for (const Resource& r : m_resources)
            if (r.typeId == kVersion)
                version = &r;
        QVERIFY(version != nullptr);
        const QByteArray& d = version->data;
        // VS_FIXEDFILEINFO follows the "VS_VERSION_INFO" key, on a 4-byte boundary.
        const qsizetype fixed = d.indexOf(QByteArray::fromHex("bd04effe"));
        QVERIFY(fixed > 0);
        const quint32 majorMinor = (TWINFOLD_VERSION_MAJOR << 16) | TWINFOLD_VERSION_MINOR;
        QCOMPARE(u32(d, fixed + 8), majorMinor); // file version
        QCOMPARE(u32(d, fixed + 12), 0u);        // .0.0
        QCOMPARE(u32(d, fixed + 16), majorMinor); // product version
        QCOMPARE(u32(d, fixed + 20), 0u);
        const QString text = utf16Text(d);
        const QString notice = QString::fromLatin1(twinfold::kAuthorNotice);
        for (const auto& [key, value] :
             {std::pair<QString, QString>{"FileDescription", "Twinfold"}, {"ProductName", "Twinfold"},
              {"InternalName", "Twinfold.exe"}, {"OriginalFilename", "Twinfold.exe"}, {"FileVersion", TWINFOLD_VERSION},
              {"ProductVersion", TWINFOLD_VERSION}, {"CompanyName", notice}, {"LegalCopyright", notice}, {"Comments", notice}}) {
            const qsizetype at = text.indexOf(key + QChar(0));
            QVERIFY2(at >= 0, qPrintable(key));
            // The value follows its zero-ended key after padding to four bytes.
            QVERIFY2(text.mid(at + key.size(), 8 + value.size()).contains(value + QChar(0)), qPrintable(key));
        }
        QVERIFY(text.contains(QStringLiteral("040904B0")));
        const qsizetype translation = d.indexOf(QByteArray("T\0r\0a\0n\0s\0l\0a\0t\0i\0o\0n\0\0\0", 24));
        QVERIFY(translation > 0);
        const qsizetype value = (translation + 24 + 3) & ~qsizetype(3);
        QCOMPARE(u16(d, value), 0x409u);
        QCOMPARE(u16(d, value + 2), 1200u);
    }
};

// The class is defined in a .cpp file, so the moc output for its Q_OBJECT has to be included after
// it.
QTEST_MAIN(WindowsResourcesTest)
#include "WindowsResourcesTest.moc"
