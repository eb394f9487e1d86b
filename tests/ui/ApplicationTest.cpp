#include "BarButtons.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"
#include "WindowFixture.h"

#include "core/WorkTable.h"
#include "ui/ButtonBar.h"
#include "ui/ComparisonGrid.h"
#include "ui/ErrorReport.h"
#include "ui/GridBands.h"
#include "ui/GuardedApplication.h"
#include "ui/IconButton.h"
#include "ui/Pause.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

using namespace twinfold;
using twinfold::test::press;
using twinfold::test::ScopedVariable;
using twinfold::test::WindowFixture;

namespace {

constexpr std::int64_t kOld = 1459500000;
constexpr std::int64_t kNew = kOld + 3600;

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

// One run of the built executable in a folder of its own, with the environment given; what it printed
// and how it ended.
struct Run
{
    int exitCode = -1;
    QString out, err;
    bool finished = false;
};

Run runExecutable(const QStringList& arguments, const QProcessEnvironment& env, const QString& folder,
                  int timeoutMs = 30000)
{
    QProcess program;
    program.setWorkingDirectory(folder);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TWINFOLD_EXECUTABLE), arguments);
    Run run;
    if (!program.waitForStarted())
        return run;
    run.finished = program.waitForFinished(timeoutMs);
    if (!run.finished) {
        program.kill();
        program.waitForFinished();
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

// An environment without any display, the runtime folder (where the instance lock lies) in a folder
// of the test's own.
QProcessEnvironment displaylessEnvironment(const QString& runtimeFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    return env;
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

} // namespace

class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QtMessageBoxes::setRecording(true);
        QtMessageBoxes::clearShownBoxes();
    }

    void executableRunsTheStartUp()
    {
        // A copy of its own, so that its configuration lands beside it and not in the build folder.
        QTemporaryDir dir;
        QDir root(dir.path());
        root.mkpath(QStringLiteral("app"));
        // Not the first start, whose box about the new BACKUP folder would wait for a person.
        root.mkpath(QStringLiteral("work/BACKUP"));
        const QString exe = root.filePath(QStringLiteral("app/twinfold"));
        QVERIFY(QFile::copy(QStringLiteral(TWINFOLD_EXECUTABLE), exe));

        QProcess program;
        program.setWorkingDirectory(root.filePath(QStringLiteral("work")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(exe, {});
        QVERIFY(program.waitForStarted());
        // Work table in BACKUP under the current folder, configuration beside the executable, and
        // still running: the table window is up.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root.filePath(QStringLiteral("work/BACKUP/twinfold.dbf"))) &&
                                     QFile::exists(root.filePath(QStringLiteral("app/twinfold.cnfg"))),
                                 30000);
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
        program.kill();
        program.waitForFinished();
    }

    void waylandPrefersXcb_data()
    {
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        // "-": the variable is not set.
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

    // --help and --version answer on the standard output and end at once: no display is needed, and
    // no lock, work table or BACKUP folder is left behind. A wrong line gets one line and code 2.
    void commandLineAnswersWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << "Usage: twinfold" << "";
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0 << "twinfold 0." << "";
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << 2 << ""
                                        << "twinfold: unknown option --bogus";
        QTest::newRow("one folder") << QStringList{QStringLiteral("a")} << 2 << "" << "twinfold: FOLDER2";
        QTest::newRow("no display") << QStringList{} << 1 << ""
                                    << "twinfold: cannot open a window: no display (DISPLAY is not set); start it "
                                       "on the desktop, or on a virtual display: xvfb-run -a twinfold";
    }
    void commandLineAnswersWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir work, runtime;
        const Run run = runExecutable(arguments, displaylessEnvironment(runtime.path()), work.path());
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out), qPrintable(run.out));
        QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.startsWith(err), qPrintable(run.err));
        if (!err.isEmpty()) {
            QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
            QVERIFY(run.err.endsWith(QLatin1Char('\n')));
        }
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void unreachableDisplayGivesOneLineNamingIt()
    {
        QTemporaryDir work, runtime;
        QProcessEnvironment env = displaylessEnvironment(runtime.path());
        const QString display = deadDisplay();
        env.insert(QStringLiteral("DISPLAY"), display);
        const Run run = runExecutable({}, env, work.path());
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QStringLiteral("twinfold: cannot open a window on the display DISPLAY=%1; start it on the "
                                         "desktop, or on a virtual display: xvfb-run -a twinfold\n")
                              .arg(display));
        QVERIFY(!QDir(work.path()).exists(QStringLiteral("BACKUP")));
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

    void standardTextsAreRussian()
    {
        GuardedApplication::loadRussianStandardTexts();
        GuardedApplication::loadRussianStandardTexts();
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        QCOMPARE(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("Открыть"));
    }

    void boxesStayOnTop_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stop") << true;
        QTest::newRow("information") << false;
    }
    void boxesStayOnTop()
    {
        QFETCH(bool, stop);
        QtMessageBoxes::setRecording(false);
        struct Seen
        {
            bool found = false, onTop = false;
            QString title, text;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
        } seen;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            seen.found = true;
            seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        QtMessageBoxes boxes;
        if (stop)
            boxes.stop("Stop", "first\r\nsecond");
        else
            boxes.information("Information", "first\r\nsecond");
        QtMessageBoxes::setRecording(true);
        QVERIFY(seen.found);
        QVERIFY(seen.onTop);
        QCOMPARE(seen.title, stop ? QStringLiteral("Stop") : QStringLiteral("Information"));
        QCOMPARE(seen.text, QStringLiteral("first\nsecond"));
        QCOMPARE(seen.icon, stop ? QMessageBox::Critical : QMessageBox::Information);
    }

    void pauseEndsAtAKeyAndConsumesIt()
    {
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        bool timerRan = false;
        QTimer::singleShot(10, [&] { timerRan = true; });
        QTimer::singleShot(50, [&] { QTest::keyClick(&edit, Qt::Key_A); });
        QElapsedTimer clock;
        clock.start();
        pauseWithEvents(20000);
        // Far below the twenty seconds asked for: the key ended it.
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(timerRan);
        QCOMPARE(edit.text(), QString());
        // Without a pause the same key reaches the box.
        QTest::keyClick(&edit, Qt::Key_B);
        QCOMPARE(edit.text(), QStringLiteral("b"));
    }

    void copyShowsTheWaitPointerOverTheWholeWindow()
    {
        WindowFixture f;
        f.writeFile("p1/a.prg", "new", kNew);
        f.writeFile("p2/a.prg", "old", kOld);
        f.writeFile("p1/b.prg", "alone", kOld);
        f.writeProject({"a.prg", "b.prg"});
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));
        QList<Qt::CursorShape> seenDuringCopy;
        bool overrideLeftAfterCopy = true;
        int code = f.runMain([&](TableWindow& w) {
            press(w, "oBut_Comp");
            press(w, "oBut_1to2");
            // The copy pauses after each file; this timer looks at the pointer in those pauses.
            QTimer sampler;
            QObject::connect(&sampler, &QTimer::timeout, [&] {
                if (QCursor* cursor = QApplication::overrideCursor())
                    seenDuringCopy.append(cursor->shape());
            });
            sampler.start(5);
            press(w, "oBut_Copy1to2");
            sampler.stop();
            overrideLeftAfterCopy = QApplication::overrideCursor() != nullptr;
            press(w, "oBut_Exit");
        });
        QCOMPARE(code, 0);
        QVERIFY(!seenDuringCopy.isEmpty());
        QVERIFY(!seenDuringCopy.contains(Qt::ArrowCursor));
        QCOMPARE(seenDuringCopy.first(), Qt::WaitCursor);
        QVERIFY(!overrideLeftAfterCopy);
        QCOMPARE(f.readFile("p2/a.prg"), std::string("new"));
    }

    void superHeaderClickOpensTheSettingsDialog()
    {
        WindowFixture f;
        f.writeFile("p1/a.prg", "new", kNew);
        f.writeProject({"a.prg"});
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));
        struct Seen
        {
            bool dialogOpen = false, modal = false;
            QString before, after;
        } seen;
        int code = f.runMain([&](TableWindow& w) {
            seen.before = w.grid()->superHeaderText();
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr || dialog->objectName() != QLatin1String("Form_Cnfg"))
                    return;
                seen.dialogOpen = true;
                seen.modal = dialog->isModal();
                // Whatever the dialog ends with, the band shows the settings as they are stored now.
                f.configure(f.path("elsewhere/"), f.folder2(), f.path("p1/demo.hbp"));
                dialog->reject();
            });
            GridBands* band = nullptr;
            for (GridBands* b : w.grid()->findChildren<GridBands*>())
                if (b->y() == 0)
                    band = b;
            QVERIFY(band != nullptr);
            QTest::mouseClick(band, Qt::LeftButton, {}, {w.grid()->columnLeft(5) + 5, 20});
            seen.after = w.grid()->superHeaderText();
            press(w, "oBut_Exit");
        });
        QCOMPARE(code, 0);
        QVERIFY(seen.dialogOpen);
        QVERIFY(seen.modal);
        QVERIFY(!seen.before.contains(QStringLiteral("elsewhere")));
        QVERIFY2(seen.after.contains(QString::fromStdString(" Folder 1 - " + f.path("elsewhere/"))),
                 qPrintable(seen.after));
    }

    void errorLogTooLargeToReadKeepsItsReports()
    {
        QTemporaryDir dir;
        const std::string log = dir.path().toStdString() + "/ErrorLog.htm";
        QFile big(QString::fromStdString(log));
        QVERIFY(big.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 65; ++i)
            big.write(block);
        big.close();
        QVERIFY(ErrorReport::appendToLog(log, "late <failure>"));
        QVERIFY(big.open(QIODevice::ReadOnly));
        QVERIFY(big.size() > qint64(65) << 20);
        QCOMPARE(big.read(1 << 20), block);
        big.seek(qint64(65) << 20);
        const QByteArray added = big.readAll();
        QVERIFY2(added.contains("late &lt;failure&gt;"), added.constData());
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
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral("ErrorLog.htm"), QStringLiteral("secret.txt")}));
    }

    void errorLogTakesAnyBytes()
    {
        QTemporaryDir dir;
        const std::string log = dir.path().toStdString() + "/ErrorLog.htm";
        // A Windows-1251 file name as a Linux disk may hold it, and control characters.
        QVERIFY(ErrorReport::appendToLog(log, "cannot open /tmp/\xcf\xf0\xe8\xe2\xe5\xf2.prg\x01\x1b[0m end"));
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, xml.dom.minidom as m\n"
                                     "d = m.parse(sys.argv[1])\n"
                                     "print(d.getElementsByTagName('pre')[0].firstChild.data)\n"),
                      QString::fromStdString(log)});
        QVERIFY(python.waitForFinished(30000));
        QVERIFY2(python.exitCode() == 0, qPrintable(QString::fromUtf8(python.readAllStandardError())));
        const QString out = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
        QVERIFY2(out.startsWith(QStringLiteral("cannot open /tmp/")), qPrintable(out));
        QVERIFY(out.endsWith(QStringLiteral(".prg[0m end")));
    }
};

QTEST_MAIN(ApplicationTest)
#include "ApplicationTest.moc"
