// The Windows start-up rules: the data folder that --data-folder works in is the user's local
// application data folder.
#include "QtTestPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class ApplicationWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    // BACKUP goes under twinfold in the known folder Local AppData, not into the folder the program
    // was started from. Windows reads that folder from the user's profile, not from the environment,
    // so the run uses this user's own folder; the test runs only where it is not there yet, and
    // removes what the run made.
    void dataFolderOptionWorksInTheLocalApplicationDataFolder()
    {
        // Qt's own look-up of Local AppData, apart from the program's.
        const QDir local(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        const QString data = local.filePath(QStringLiteral("twinfold"));
        if (QFileInfo::exists(data))
            QSKIP("This user's data folder holds a twinfold folder already, which the test leaves alone.");
        QTemporaryDir startedHere;
        QProcess program;
        const auto cleanUp = qScopeGuard([&] {
            program.kill();
            program.waitForFinished();
            QDir(data).removeRecursively();
        });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setWorkingDirectory(startedHere.path());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TWINFOLD_EXECUTABLE), {QStringLiteral("--data-folder")});
        QVERIFY(program.waitForStarted());
        // The first start's box about the new folder waits for a person; the folder is made before it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data + QStringLiteral("/BACKUP")).isDir(), 30000);
        QVERIFY(!QDir(startedHere.path()).exists(QStringLiteral("BACKUP")));
    }
};

TWINFOLD_QTEST_ALSO(ApplicationWindowsTest);
#include "ApplicationTest_win32.moc"
