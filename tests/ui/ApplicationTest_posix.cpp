// The Linux start-up rules: a display to open the window on (none, one without a server), Wayland's
// preference for XWayland, the desktop menu's data folder under $XDG_DATA_HOME, and an error log
// that a planted symbolic link cannot redirect.
#include "ApplicationRun.h"
#include "QtTestPrograms.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"

#include "ui/base/ErrorReport.h"
#include "ui/base/GuardedApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

using namespace twinfold;
using twinfold::test::displaylessEnvironment;
using twinfold::test::Run;
using twinfold::test::runExecutable;
using twinfold::test::ScopedVariable;

namespace {

// "-" in a table: the variable is not set.
std::optional<std::string> variable(const QString& value)
{
    if (value == QLatin1String("-"))
        return std::nullopt;
    return value.toStdString();
}

// A symbolic link planted at link, pointing at target (which need not exist).
bool plantLink(const std::string& target, const std::string& link)
{
    std::error_code error;
    std::filesystem::create_symlink(test::nativePath(target), test::nativePath(link), error);
    return !error;
}

// A display number no X server listens on.
QString deadDisplay()
{
    for (int n = 990; n < 1100; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    return QStringLiteral(":1099");
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class ApplicationPosixTest : public QObject
{
    Q_OBJECT

private slots:
    void waylandPrefersXcb_data()
    {
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Wayland with XWayland") << "wayland-0" << ":0" << "-" << "xcb";
        QTest::newRow("Wayland alone") << "wayland-0" << "-" << "-" << "-";
        QTest::newRow("X11 alone") << "-" << ":0" << "-" << "-";
        QTest::newRow("the user's own choice stays") << "wayland-0" << ":0" << "wayland" << "wayland";
    }
    void waylandPrefersXcb()
    {
        QFETCH(QString, wayland);
        QFETCH(QString, display);
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        ScopedVariable w("WAYLAND_DISPLAY", variable(wayland));
        ScopedVariable d("DISPLAY", variable(display));
        ScopedVariable p("QT_QPA_PLATFORM", variable(chosen));
        GuardedApplication::preferXcbUnderWayland();
        const std::optional<std::string> now = qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
                                                   ? std::optional(qgetenv("QT_QPA_PLATFORM").toStdString())
                                                   : std::nullopt;
        QCOMPARE(now, variable(expected));
    }

    // Only Twinfold itself runs on the platform it prefers; what it starts gets the user's environment.
    void ownPlatformChoiceIsNotPassedOn()
    {
        ScopedVariable w("WAYLAND_DISPLAY", std::string("wayland-0"));
        ScopedVariable d("DISPLAY", std::string(":0"));
        ScopedVariable p("QT_QPA_PLATFORM", std::nullopt);
        GuardedApplication::preferXcbUnderWayland();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));
        GuardedApplication::forgetOwnPlatformChoice();
        QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));

        ScopedVariable own("QT_QPA_PLATFORM", std::string("wayland"));
        GuardedApplication::preferXcbUnderWayland();
        GuardedApplication::forgetOwnPlatformChoice();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland"));
    }

    // Where no window can be opened, one line that names DISPLAY and xvfb-run, code 1, and nothing
    // left behind: no lock, no work table, no BACKUP folder.
    void displayFailureGivesOneLineNamingIt_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("err");
        QTest::newRow("DISPLAY not set") << "-"
                                         << "twinfold: cannot open a window: no display (DISPLAY is not set); start "
                                            "it on the desktop, or on a virtual display: xvfb-run -a twinfold\n";
        const QString dead = deadDisplay();
        QTest::newRow("no server on the display")
            << dead
            << QStringLiteral("twinfold: cannot open a window on the display DISPLAY=%1; start it on the desktop, "
                              "or on a virtual display: xvfb-run -a twinfold\n")
                   .arg(dead);
    }
    void displayFailureGivesOneLineNamingIt()
    {
        QFETCH(QString, display);
        QFETCH(QString, err);
        QTemporaryDir work, runtime;
        QProcessEnvironment env = displaylessEnvironment(runtime.path());
        if (display != QLatin1String("-"))
            env.insert(QStringLiteral("DISPLAY"), display);
        const Run run = runExecutable({}, env, work.path());
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, err);
        QCOMPARE(entriesOf(work.path()), QStringList());
        QCOMPARE(entriesOf(runtime.path()), QStringList());
    }

    // The menu entry starts the program with --data-folder: BACKUP goes under $XDG_DATA_HOME/twinfold,
    // not into the folder it was started from (the home folder, for a menu).
    void dataFolderOptionWorksInTheUsersDataFolder()
    {
        QTemporaryDir home;
        QDir root(home.path());
        root.mkpath(QStringLiteral("started-here"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("started-here")));
        QProcess program;
        program.setWorkingDirectory(root.filePath(QStringLiteral("started-here")));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TWINFOLD_EXECUTABLE), {QStringLiteral("--data-folder")});
        QVERIFY(program.waitForStarted());
        // The first start's box about the new folder waits for a person; the folder is made before it.
        QTRY_VERIFY_WITH_TIMEOUT(root.exists(QStringLiteral("data/twinfold/BACKUP")), 30000);
        QVERIFY(!root.exists(QStringLiteral("started-here/BACKUP")));
        program.kill();
        program.waitForFinished();
    }

    // A link in the log's place: what it points to is neither quoted into the log nor written.
    void errorLogIsNeverReadOrWrittenThroughALink()
    {
        QTemporaryDir dir;
        const std::string log = dir.path().toStdString() + "/ErrorLog.htm";
        const std::string secret = dir.path().toStdString() + "/secret.txt";
        test::writeBytes(secret, "password=hunter2\n");
        QVERIFY(plantLink(secret, log));
        QVERIFY(ErrorReport::appendToLog(log, "failure one"));
        QCOMPARE(test::readBytes(secret), std::string("password=hunter2\n"));
        QVERIFY(!QFileInfo(QString::fromStdString(log)).isSymLink());
        const std::string written = test::readBytes(log);
        QVERIFY(written.find("failure one") != std::string::npos);
        QVERIFY(written.find("hunter2") == std::string::npos);

        const std::string nowhere = dir.path().toStdString() + "/made-through-the-link.htm";
        QVERIFY(std::filesystem::remove(test::nativePath(log)));
        QVERIFY(plantLink(nowhere, log));
        QVERIFY(ErrorReport::appendToLog(log, "failure two"));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(nowhere)));
        QVERIFY(test::readBytes(log).find("failure two") != std::string::npos);
        QCOMPARE(entriesOf(dir.path()), (QStringList{QStringLiteral("ErrorLog.htm"), QStringLiteral("secret.txt")}));
    }
};

TWINFOLD_QTEST_ALSO(ApplicationPosixTest);
#include "ApplicationTest_posix.moc"
