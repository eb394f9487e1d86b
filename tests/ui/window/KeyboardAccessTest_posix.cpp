// The backup dialog driven by its keys, its archive checked by Info-ZIP's unzip: a Linux program that
// a Windows program under Wine cannot start.
#include "QtRecordingBoxes.h"
#include "QtTestPrograms.h"

#include "core/DateTime.h"
#include "platform/FileSystem.h"
#include "ui/dialogs/BackupDialog.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace twinfold;
using twinfold::test::QtRecordingBoxes;

class KeyboardAccessPosixTest : public QObject
{
    Q_OBJECT

private slots:
    void backupDialogWritesTheArchiveOnEnter()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/BACKUP/");
        QDir().mkpath(folder);
        const std::string source = (dir.path() + QStringLiteral("/main.prg")).toStdString();
        platform::writeFile(source, "function main\n");
        QtRecordingBoxes boxes;
        BackupDialog dialog(nullptr, folder.toStdString(), {source}, 2, boxes, LocalDateTime{2026, 12, 31, 23, 59, 58});
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Return);
        const QStringList zips = QDir(folder).entryList({QStringLiteral("TwinfoldZip*.zip")}, QDir::Files);
        QCOMPARE(zips.size(), 1);
        QProcess unzip;
        unzip.setWorkingDirectory(folder);
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), zips[0]});
        QVERIFY(unzip.waitForFinished());
        QVERIFY2(unzip.exitCode() == 0, unzip.readAllStandardOutput().constData());
    }
};

TWINFOLD_QTEST_ALSO(KeyboardAccessPosixTest);

#include "KeyboardAccessTest_posix.moc"
