// The built executable and the services around its start: the command line, Qt's standard texts,
// the boxes, the pause, the wait pointer, the super-header's click and the error log. The start-up
// rules of one system lie in ApplicationTest_posix.cpp and ApplicationTest_win32.cpp.
#include "ApplicationRun.h"
#include "BarButtons.h"
#include "QtTestPrograms.h"
#include "support/TempFolder.h"
#include "WindowFixture.h"

#include "core/WorkTable.h"
#include "ui/base/ErrorReport.h"
#include "ui/base/GuardedApplication.h"
#include "ui/base/Pause.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/grid/GridBands.h"
#include "ui/widgets/IconButton.h"
#include "ui/window/ButtonBar.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QtTest>

using namespace twinfold;
using twinfold::test::displaylessEnvironment;
using twinfold::test::press;
using twinfold::test::Run;
using twinfold::test::runExecutable;
using twinfold::test::WindowFixture;

namespace {

constexpr std::int64_t kOld = 1459500000;
constexpr std::int64_t kNew = kOld + 3600;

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
        // Windows hands main() the ANSI code page's form of the command line, which holds neither
        // Cyrillic letters beside Western ones nor the reverse: the line arrives whole all the same.
        QTest::newRow("letters of two code pages") << QStringList{QStringLiteral("--Übung-Жук")} << 2 << ""
                                                   << QStringLiteral("twinfold: unknown option --Übung-Жук");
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

    void standardTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QList<int>>("languages");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("open");
        QTest::newRow("Russian") << QList<int>{1} << "Отмена" << "Открыть";
        QTest::newRow("Russian twice") << QList<int>{1, 1} << "Отмена" << "Открыть";
        for (int language : {2, 3, 4, 5, 0})
            QTest::newRow(qPrintable(QStringLiteral("language %1").arg(language)))
                << QList<int>{language} << "Cancel" << "Open";
        QTest::newRow("Russian, then English") << QList<int>{1, 2} << "Cancel" << "Open";
        QTest::newRow("English, then Russian") << QList<int>{2, 1} << "Отмена" << "Открыть";
    }
    void standardTextsFollowTheLanguage()
    {
        QFETCH(QList<int>, languages);
        QFETCH(QString, cancel);
        QFETCH(QString, open);
        for (int language : languages)
            GuardedApplication::followLanguageInStandardTexts(language);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Open)->text(), open);
        GuardedApplication::followLanguageInStandardTexts(2);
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
            // The middle of the band in sight: the columns under it are as wide as their texts in the
            // font in use, and may reach past the grid's right edge.
            QTest::mouseClick(band, Qt::LeftButton, {}, {band->width() / 2, 20});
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

    // The log is read by a conforming XML reader: it must stay well-formed UTF-8 whatever bytes a
    // report quotes.
    void errorLogTakesAnyBytes()
    {
        QTemporaryDir dir;
        const std::string log = dir.path().toStdString() + "/ErrorLog.htm";
        // A Windows-1251 file name as a Linux disk may hold it, and control characters.
        QVERIFY(ErrorReport::appendToLog(log, "cannot open /tmp/\xcf\xf0\xe8\xe2\xe5\xf2.prg\x01\x1b[0m end"));
        const QByteArray bytes = QByteArray::fromStdString(test::readBytes(log));
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        QVERIFY(!utf8.hasError());
        QXmlStreamReader reader(text);
        QString pre;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("pre") &&
                pre.isNull())
                pre = reader.readElementText();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QVERIFY2(pre.startsWith(QStringLiteral("cannot open /tmp/")), qPrintable(pre));
        QVERIFY2(pre.endsWith(QStringLiteral(".prg[0m end")), qPrintable(pre));
    }
};

TWINFOLD_QTEST_MAIN(ApplicationTest)
#include "ApplicationTest.moc"
