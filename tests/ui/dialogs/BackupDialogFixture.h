#pragma once
// The backup dialog's test fixture: a working folder BACKUP beside the source files, and the looks of
// the dialog's controls.
#include "Controls.h"

#include "core/DateTime.h"
#include "platform/FileSystem.h"
#include "ui/dialogs/BackupDialog.h"
#include "ui/widgets/BlockProgressBar.h"
#include "ui/widgets/IconButton.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <string>

namespace twinfold::test {

// Label_1 as shown for file number index.
using ShownTexts = QMap<int, QString>;

inline constexpr std::int64_t kOld = 1459500000; // 1 April 2016
inline constexpr std::int64_t kNew = kOld + 3600;
inline const LocalDateTime kOpened{2026, 12, 31, 23, 59, 58};
inline const QString kArchiveFile = QStringLiteral("TwinfoldZip20261231-23-59-58.zip");

// A working folder BACKUP and source files in one temporary folder.
class Fixture
{
public:
    Fixture() { QDir(m_dir.path()).mkpath(QStringLiteral("BACKUP")); }
    std::string path(const QString& relative) const { return (m_dir.path() + "/" + relative).toStdString(); }
    std::string backup() const { return path(QStringLiteral("BACKUP/")); }
    std::string archive() const { return backup() + kArchiveFile.toStdString(); }
    std::string write(const QString& relative, const std::string& content) const
    {
        const std::string full = path(relative);
        QDir().mkpath(QString::fromStdString(platform::folderOf(full)));
        platform::writeFile(full, content);
        return full;
    }
    QStringList backupListing() const
    {
        return QDir(QString::fromStdString(backup())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private:
    QTemporaryDir m_dir;
};

// What Python's zipfile reads back: "ok" when every CRC checks, then "name<TAB>content" per entry in
// archive order, names decoded from CP866 (or UTF-8 when flagged).
inline QStringList readWithZipfile(const std::string& archive)
{
    const char* script = "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                         "    print('ok' if z.testzip() is None else 'bad')\n"
                         "    for i in z.infolist():\n"
                         "        utf8 = i.flag_bits & 0x800\n"
                         "        name = i.orig_filename.encode('utf-8' if utf8 else 'cp437')"
                         ".decode('utf-8' if utf8 else 'cp866')\n"
                         "        print(name + '\\t' + z.read(i).decode('utf-8'))\n";
    QProcess python;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    python.setProcessEnvironment(environment);
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), QString::fromStdString(archive)});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError())};
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline QString entryName(const std::string& path)
{
    return QString::fromStdString(path).mid(1); // the full path without its leading "/"
}

inline QColor textColour(QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// Share of the bar's middle row painted in the block colour: blocks and their gaps, so a full bar
// gives about 0.9 and an empty one 0.
inline double filledShare(BlockProgressBar* bar)
{
    const QImage image = bar->grab().toImage();
    const QRgb block = bar->palette().color(QPalette::Highlight).rgb();
    int painted = 0;
    for (int x = 0; x < image.width(); ++x)
        painted += (image.pixel(x, image.height() / 2) & RGB_MASK) == (block & RGB_MASK);
    return double(painted) / image.width();
}

inline void pressCreate(BackupDialog& dialog)
{
    QTest::mouseClick(control<IconButton>(dialog, "BUTTON_Save"), Qt::LeftButton);
}


} // namespace twinfold::test
