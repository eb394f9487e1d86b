// Cases that need Linux: the demo's bash script, python3 reading the error log, and a working folder
// whose name holds characters ("<", ">", '"') that a Windows file name cannot.
#include "BarButtons.h"
#include "ChildRun.h"
#include "QtTestPrograms.h"
#include "WindowFixture.h"
#include "config/Configuration.h"
#include "core/Text.h"
#include "core/WorkTable.h"
#include "support/SmallFileSystem_posix.h"
#include "ui/base/ErrorReport.h"
#include "ui/grid/ComparisonGrid.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <vector>

using namespace twinfold;
using twinfold::test::press;
using twinfold::test::ChildResult;
using twinfold::test::runChild;
using twinfold::test::WindowFixture;

class WindowsPosixTest : public QObject
{
    Q_OBJECT

private slots:
    // The README's demo: the folder pair that scripts/make-demo.sh makes, compared through the
    // configuration it writes, shows every kind of row it promises.
    void demoPairShowsEveryKindOfRow()
    {
        QTemporaryDir build;
        const QString app = build.path() + QStringLiteral("/app");
        QVERIFY(QDir().mkpath(app));
        QVERIFY(QFile::link(QStringLiteral(TWINFOLD_DEMO_CONFIG), app + QStringLiteral("/twinfold_demo_config")));
        // The script only needs the program to be there; MAIN below runs in this process under its path.
        QFile program(app + QStringLiteral("/twinfold"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);

        QProcess script;
        script.start(QStringLiteral("bash"), {QStringLiteral(TWINFOLD_SOURCE_DIR "/scripts/make-demo.sh"), build.path()});
        QVERIFY(script.waitForFinished(60000));
        QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());

        const std::string executable = (app + QStringLiteral("/twinfold")).toStdString();
        const std::string demo = (build.path() + QStringLiteral("/demo")).toStdString();
        // Ready to start: the archive folder is there, so the first start asks nothing.
        QVERIFY(QFileInfo(QString::fromStdString(demo + "/BACKUP")).isDir());
        const QString cnfg = QString::fromStdString(Configuration(executable).filePath());
        QFile file(cnfg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY(written.startsWith("[Information]\r\n"));
        QVERIFY(written.contains("\r\nPath1=" + QByteArray::fromStdString(demo) + "/folder1/\r\n"));

        std::map<std::string, std::pair<std::string, std::string>> statuses; // file -> side 1, side 2
        int code = WindowFixture::runMain(executable, demo, [&](TableWindow& w) {
            press(w, "oBut_Comp");
            for (int k = 1; k <= w.table().count(); ++k) {
                const WorkRow row = w.table().row(k);
                const std::string name = trimmed(row.side1.file.empty() ? row.side2.file : row.side1.file);
                statuses[name] = {trimmed(row.side1.status()), trimmed(row.side2.status())};
            }
            press(w, "oBut_Exit");
        });
        QCOMPARE(code, 0);
        const std::map<std::string, std::pair<std::string, std::string>> expected = {
            {"main.prg", {"new", ""}},          // newer in 1
            {"report.prg", {"", "new"}},        // newer in 2, named with a "\\"
            {"utils.prg", {"", ""}},            // equal
            {"only1.prg", {"new", ""}},         // only in 1
            {"demo.rc", {"", "new"}},           // only in 2
            {"??? - missing.prg", {"? .hbp", "? .hbp"}},
            {"привет.prg", {"new", ""}},
            {"items.dbf", {"new", ""}},
        };
        QCOMPARE(statuses, expected);
        // The .dbf row opens in Tablefold: both sides are dBase III tables whose size is what their
        // header says (header, records, end mark).
        for (const char* side : {"/folder1/data/items.dbf", "/folder2/data/items.dbf"}) {
            QFile table(QString::fromStdString(demo) + QLatin1String(side));
            QVERIFY(table.open(QIODevice::ReadOnly));
            const QByteArray bytes = table.readAll();
            QVERIFY(bytes.size() > 32);
            const auto at = [&bytes](int i) { return static_cast<unsigned char>(bytes[i]); };
            QCOMPARE(at(0), 0x03u);
            const int records = at(4) | at(5) << 8, header = at(8) | at(9) << 8, length = at(10) | at(11) << 8;
            QCOMPARE(bytes.size(), header + records * length + 1);
        }

        // A second run keeps the configuration the user may have changed since.
        QVERIFY(file.remove());
        QVERIFY(QFile(cnfg).open(QIODevice::WriteOnly));
        script.start(QStringLiteral("bash"), {QStringLiteral(TWINFOLD_SOURCE_DIR "/scripts/make-demo.sh"), build.path()});
        QVERIFY(script.waitForFinished(60000));
        QCOMPARE(script.exitCode(), 0);
        QCOMPARE(QFileInfo(cnfg).size(), qint64(0));
    }

    void heldTableEndsInProgramErrorReport()
    {
        // A folder name with characters that HTML must quote, so the report has to escape them.
        WindowFixture f;
        std::string odd = f.path("work/<b>&\"x\"");
        QDir().mkpath(QString::fromStdString(odd + "/BACKUP"));
        WorkTable holder;
        holder.open(odd + "/BACKUP/", "twinfold.dbf");

        const ChildResult child = runChild(f.executable(), odd);
        QVERIFY(child.finished);
        QString out = child.out;
        QCOMPARE(child.exitCode, ErrorReport::kExitCode);
        QVERIFY2(out.startsWith(QStringLiteral("BOX|0|Program Error|")), qPrintable(out));

        std::string log = f.readFile("app/ErrorLog.htm");
        QVERIFY(!log.empty());
        QVERIFY2(log.find("<b>&") == std::string::npos, log.c_str());
        QVERIFY(log.find("&lt;b&gt;&amp;&quot;x&quot;") != std::string::npos);
        // The first holder is untouched.
        QVERIFY(holder.isOpen());
        QCOMPARE(holder.count(), WorkTable::kBlankRowsAtOpen);
    }

    // BACKUP on a full disk (a real tmpfs of a few pages, filled to its last byte): Compare and Filter
    // name the file and the cause in a stop box and the program goes on with the table as it was;
    // the copy still copies, says that its log could not be written and keeps it on the screen; Exit
    // leaves nothing of the program's behind.
    void fullBackupFolderNeverEndsTheProgram()
    {
        WindowFixture f;
        test::SmallFileSystem disk(f.path("work/BACKUP"), 256 * 1024);
        if (!disk.mounted())
            QSKIP(disk.whyNotMounted().c_str());
        f.writeFile("p1/a.prg", "newer", 1700000000);
        f.writeProject({"a.prg"});
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));
        QtMessageBoxes::setRecording(true);
        QtMessageBoxes::clearShownBoxes();
        const QString backup = QString::fromStdString(f.path("work/BACKUP/"));
        QStringList texts;
        auto nextBox = [&] {
            const QList<QtMessageBoxes::ShownBox> boxes = QtMessageBoxes::shownBoxes();
            QtMessageBoxes::clearShownBoxes();
            if (boxes.size() != 1)
                return QStringLiteral("%1 boxes").arg(boxes.size());
            return boxes[0].title + QLatin1Char('|') + boxes[0].text;
        };
        const int code = f.runMain([&](TableWindow& w) {
            press(w, "oBut_Comp");
            QCOMPARE(w.table().count(), 1);
            std::vector<std::string> many;
            // Appended, not a chain of +: GCC 12 at -O3 takes that for overlapping copies (-Wrestrict).
            for (int i = 0; i < 300; ++i)
                many.push_back(std::to_string(i).insert(0, 1, 'f').append(".prg"));
            f.writeProject(many);
            QVERIFY(disk.fill());

            press(w, "oBut_Comp");
            texts << nextBox();
            QCOMPARE(w.table().count(), 1);
            QCOMPARE(w.table().row(1).entryName(), std::string("a.prg"));
            QVERIFY(w.bar()->button(QStringLiteral("oBut_1to2"))->isVisible());

            press(w, "oBut_1to2");
            texts << nextBox();
            QCOMPARE(w.table().activeView(), CopyView::None);
            QVERIFY(w.bar()->button(QStringLiteral("oBut_1to2"))->isVisible());
            QVERIFY(!w.bar()->button(QStringLiteral("oBut_Copy1to2"))->isVisible());
            QVERIFY(w.grid()->isEnabled());

            disk.free();
            press(w, "oBut_1to2");
            QCOMPARE(w.table().count(), 1);
            QVERIFY(disk.fill());
            press(w, "oBut_Copy1to2");
            texts << nextBox();
            QVERIFY(w.memo()->isVisible());
            QVERIFY(w.memo()->toPlainText().contains(QStringLiteral(" >> End of processing <<")));
            press(w, "oBut_Exit");
        });
        QCOMPARE(code, 0);
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0],
                 QStringLiteral("Stop|Cannot write the table file:\n%1twinfold.dbf\n\nthe disk is full ( DOS "
                                "error 112 )\n\nThe table stays as it was.")
                     .arg(backup));
        QCOMPARE(texts[1],
                 QStringLiteral("Stop|Cannot write the table file:\n%1twinfold.dbf.cdx\n\nthe disk is full "
                                "( DOS error 112 )\n\nThe table stays as it was.")
                     .arg(backup));
        QVERIFY2(texts[2].startsWith(QStringLiteral("Stop|Cannot write the copy log:\n%1copy").arg(backup)),
                 qPrintable(texts[2]));
        QVERIFY(texts[2].endsWith(
            QStringLiteral("\n\nthe disk is full ( DOS error 112 )\n\nThe log stays on the screen.")));
        QCOMPARE(f.readFile("p2/a.prg"), std::string("newer"));
        QCOMPARE(QDir(backup).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("filler")});
        QtMessageBoxes::setRecording(false);
    }

    // Started with BACKUP on a full disk, the program cannot write its work table: a stop box names
    // the file and the cause, and the program ends before any window with a code that says it did
    // not run, without the general error report and with nothing of its own left in BACKUP.
    void fullBackupFolderAtStartEndsWithItsStopBox()
    {
        WindowFixture f;
        test::SmallFileSystem disk(f.path("work/BACKUP"), 256 * 1024);
        if (!disk.mounted())
            QSKIP(disk.whyNotMounted().c_str());
        QVERIFY(disk.fill());

        const ChildResult child = runChild(f.executable(), f.work());
        QVERIFY(child.finished);
        QCOMPARE(child.exitCode, 1);
        QCOMPARE(child.out, QStringLiteral("BOX|0|Stop|Cannot write the work table:\\n%1twinfold.dbf\\n\\nthe "
                                           "disk is full ( DOS error 112 )\\n\\nThe program cannot run "
                                           "without it and ends.\n")
                                .arg(QString::fromStdString(f.path("work/BACKUP/"))));
        QVERIFY(!f.exists("app/ErrorLog.htm"));
        QCOMPARE(QDir(QString::fromStdString(f.path("work/BACKUP")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("filler")});
    }

    void errorLogStaysOneValidDocument()
    {
        QTemporaryDir dir;
        std::string log = dir.path().toStdString() + "/ErrorLog.htm";
        QVERIFY(ErrorReport::appendToLog(log, "first <failure> & \"quotes\""));
        QVERIFY(ErrorReport::appendToLog(log, "second\r\nline 2 </pre><script>"));
        // A standard reader takes the whole file as one well-formed document with two reports.
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, xml.dom.minidom as m\n"
                                     "d = m.parse(sys.argv[1])\n"
                                     "pre = [p.firstChild.data for p in d.getElementsByTagName('pre')]\n"
                                     "print(len(d.getElementsByTagName('section')))\n"
                                     "print('|'.join(pre))\n"),
                      QString::fromStdString(log)});
        QVERIFY(python.waitForFinished(30000));
        QString out = QString::fromUtf8(python.readAllStandardOutput());
        QVERIFY2(python.exitCode() == 0, qPrintable(QString::fromUtf8(python.readAllStandardError())));
        QCOMPARE(out, QStringLiteral("2\nfirst <failure> & \"quotes\"|second\nline 2 </pre><script>\n"));
    }
};

TWINFOLD_QTEST_ALSO(WindowsPosixTest);

#include "WindowsTest_posix.moc"
