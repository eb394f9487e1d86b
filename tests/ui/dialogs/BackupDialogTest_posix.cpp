// The archives read back by Python's zipfile: a Linux program that a Windows program under Wine
// cannot start.
#include "BackupDialogFixture.h"
#include "QtRecordingBoxes.h"
#include "QtTestPrograms.h"
#include "WindowFixture.h"

#include "core/WorkTable.h"
#include "platform/FileSystem.h"
#include "ui/dialogs/BackupDialog.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/widgets/AnimationBox.h"
#include "ui/widgets/BlockProgressBar.h"
#include "ui/widgets/IconButton.h"
#include "ui/window/ButtonBar.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace twinfold;
using namespace twinfold::test;

class BackupDialogPosixTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QtMessageBoxes::setRecording(true); }

    void createWritesTheListedFilesInRowOrder_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("oneGone");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("exitCaption");
        QTest::addColumn<QString>("box");
        QTest::newRow("Russian") << 1 << false << "Архив файлов успешно создан !" << "Выход" << "";
        QTest::newRow("English") << 2 << false << "Archive file is successfully created !" << "Exit" << "";
        // A file deleted since the comparison is left out, and the dialog says so.
        QTest::newRow("Russian, one gone") << 1 << true << "Не вошли в архив файлы: 1 из 4 !" << "Выход"
                                           << "Не вошли в архив файлы: 1 из 4\r\n%1 - не найден";
        QTest::newRow("English, one gone") << 2 << true << "Files left out of the archive: 1 of 4 !" << "Exit"
                                           << "Files left out of the archive: 1 of 4\r\n%1 - not found";
    }

    void createWritesTheListedFilesInRowOrder()
    {
        QFETCH(int, language);
        QFETCH(bool, oneGone);
        QFETCH(QString, success);
        QFETCH(QString, exitCaption);
        QFETCH(QString, box);
        Fixture f;
        // Two backups within one second: the older archive of the same name gives way.
        platform::writeFile(f.archive(), "not an archive");
        const std::vector<std::string> files = {
            f.write("p2/main.c", "side two of row 3"),
            f.write("p1/src/привет.prg", "side one of row 7"),
            oneGone ? f.path("p1/gone.prg") : f.write("p1/here.prg", "here"),
            f.write("p1/Build.BAT", "last"),
        };
        QtRecordingBoxes boxes;
        BackupDialog dialog(nullptr, f.backup(), files, language, boxes, kOpened);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QColor standardBackground = dialog.palette().color(QPalette::Window);
        pressCreate(dialog);

        QCOMPARE(dialog.result(), std::optional<ZipResult>(ZipResult::Written));
        if (box.isEmpty()) {
            QVERIFY(boxes.boxes.isEmpty());
        } else {
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].kind, QStringLiteral("information"));
            QCOMPARE(boxes.boxes[0].text, box.arg(QString::fromStdString(files[2])));
        }
        QStringList expected{"ok", entryName(files[0]) + "\tside two of row 3",
                             entryName(files[1]) + "\tside one of row 7"};
        if (!oneGone)
            expected.append(entryName(files[2]) + "\there");
        expected.append(entryName(files[3]) + "\tlast");
        QCOMPARE(readWithZipfile(f.archive()), expected);
        QCOMPARE(f.backupListing(), QStringList{kArchiveFile});

        // The success display.
        QVERIFY(dialog.isVisible());
        QVERIFY(standardBackground != QColor(231, 178, 30));
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(231, 178, 30));
        QVERIFY(dialog.autoFillBackground());
        auto* l1 = control<QLabel>(dialog, "Label_1");
        QCOMPARE(l1->text(), success);
        QCOMPARE(textColour(l1), QColor(255, 0, 0));
        QVERIFY(!control<AnimationBox>(dialog, "Avi_1")->isVisible());
        QVERIFY(control<QLabel>(dialog, "Label_S1")->isVisible());
        QVERIFY(control<QLabel>(dialog, "Label_S2")->isVisible());
        auto* bar = control<BlockProgressBar>(dialog, "ProgressBar_1");
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->minimum(), 1);
        QCOMPARE(bar->maximum(), 4);
        QCOMPARE(bar->value(), 4);
        QVERIFY(!control<IconButton>(dialog, "BUTTON_Save")->isVisible());
        QCOMPARE(control<IconButton>(dialog, "BUTTON_Exit")->captionLines(), QStringList{exitCaption});

        // Once made, the archive is not made again.
        const auto madeAt = platform::fileStatus(f.archive());
        QMetaObject::invokeMethod(control<IconButton>(dialog, "BUTTON_Save"), "click");
        QCOMPARE(platform::fileStatus(f.archive()).size, madeAt.size);

        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_Exit"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.QDialog::result(), int(QDialog::Rejected));
    }

    void leavingInTheSecondAfterTheLastFileKeepsTheArchive_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "cancel";
        QTest::newRow("Esc") << "escape";
    }

    void leavingInTheSecondAfterTheLastFileKeepsTheArchive()
    {
        QFETCH(QString, how);
        Fixture f;
        const std::vector<std::string> files = {f.write(QStringLiteral("src/a.prg"), "a"),
                                                f.write(QStringLiteral("src/b.prg"), "b")};
        QtRecordingBoxes boxes;
        BackupDialog dialog(nullptr, f.backup(), files, 2, boxes, kOpened);
        auto* label1 = control<QLabel>(dialog, "Label_1");
        QString labelWhenLeft;
        // The red label marks the second's pause after the writing.
        auto* poll = new QTimer(&dialog);
        connect(poll, &QTimer::timeout, &dialog, [&] {
            if (textColour(label1) != QColor(255, 0, 0) || !dialog.isVisible())
                return;
            poll->stop();
            labelWhenLeft = label1->text();
            if (how == "cancel")
                QTest::mouseClick(control<IconButton>(dialog, "BUTTON_Exit"), Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        poll->start(5);
        // Should the key go unseen, the success display would wait for a person: end it then.
        QTimer::singleShot(5000, &dialog, &QDialog::close);
        QTimer::singleShot(0, &dialog, [&] { pressCreate(dialog); });
        QElapsedTimer clock;
        clock.start();
        const int code = dialog.exec();

        QCOMPARE(code, int(QDialog::Rejected));
        QVERIFY2(clock.elapsed() < 4000, "the dialog stayed open after the key");
        QCOMPARE(labelWhenLeft, QStringLiteral("b.prg   100%"));
        // Left before the success display, with the archive whole.
        QCOMPARE(label1->text(), labelWhenLeft);
        QCOMPARE(dialog.result(), std::optional<ZipResult>(ZipResult::Written));
        QCOMPARE(readWithZipfile(f.archive()).value(0), QStringLiteral("ok"));
    }

    void backupButtonPacksTheNewerFilesOfTheComparedTable()
    {
        test::WindowFixture f;
        f.writeFile("p1/a.prg", "a newer in 1", kNew);
        f.writeFile("p2/a.prg", "a older in 2", kOld);
        f.writeFile("p1/b.prg", "b older in 1", kOld);
        f.writeFile("p2/b.prg", "b newer in 2", kNew);
        f.writeFile("p1/c.prg", "c equal", kOld);
        f.writeFile("p2/c.prg", "c equal", kOld);
        f.writeFile("p2/d.prg", "d only in 2", kOld);
        f.writeProject({"a.prg", "b.prg", "c.prg", "d.prg"});
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));

        struct Seen
        {
            QStringList barWhileOpen, barAfter;
            QString label2, done, recnoAfter;
            bool dialogFound = false;
            int cursorBefore = 0, cursorAfter = 0, rows = 0, columnBefore = 0, columnAfter = 0;
        } seen;
        const int code = f.runMain([&](TableWindow& w) {
            QTest::mouseClick(w.bar()->button("oBut_Comp"), Qt::LeftButton);
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<BackupDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                seen.dialogFound = dialog->objectName() == QLatin1String("Form_Zip");
                seen.barWhileOpen = w.bar()->visibleButtons();
                seen.label2 = control<QLabel>(*dialog, "Label_2")->text();
                pressCreate(*dialog);
                seen.done = control<QLabel>(*dialog, "Label_1")->text();
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            seen.cursorBefore = w.grid()->cursorRow();
            seen.columnBefore = w.grid()->cursorColumn();
            QTest::mouseClick(w.bar()->button("oBut_Zip"), Qt::LeftButton);
            seen.barAfter = w.bar()->visibleButtons();
            // The walk over the rows leaves the cursor on the last one.
            seen.rows = w.table().count();
            seen.cursorAfter = w.grid()->cursorRow();
            seen.columnAfter = w.grid()->cursorColumn();
            seen.recnoAfter = w.grid()->footer(4);
            QTest::mouseClick(w.bar()->button("oBut_Exit"), Qt::LeftButton);
        });
        QCOMPARE(code, 0);
        QVERIFY(seen.dialogFound);
        QVERIFY(seen.barWhileOpen.isEmpty());
        QCOMPARE(seen.barAfter, (QStringList{"oBut_Comp", "oBut_1to2", "oBut_2to1", "oBut_Zip", "oBut_Exit"}));
        QVERIFY2(QRegularExpression("^TwinfoldZip\\d{8}-\\d\\d-\\d\\d-\\d\\d\\.zip$").match(seen.label2).hasMatch(),
                 qPrintable(seen.label2));
        QCOMPARE(seen.done, QStringLiteral("Archive file is successfully created !"));
        QCOMPARE(seen.cursorBefore, 1);
        QCOMPARE(seen.rows, 4);
        QCOMPARE(seen.cursorAfter, 4);
        QCOMPARE(seen.columnAfter, seen.columnBefore);
        QCOMPARE(seen.recnoAfter, QStringLiteral(" Recno: 4/4"));

        const std::string archive = f.path("work/BACKUP/") + seen.label2.toStdString();
        QCOMPARE(readWithZipfile(archive),
                 (QStringList{"ok", entryName(f.path("p1/a.prg")) + "\ta newer in 1",
                              entryName(f.path("p2/b.prg")) + "\tb newer in 2",
                              entryName(f.path("p2/d.prg")) + "\td only in 2"}));
    }
};

TWINFOLD_QTEST_ALSO(BackupDialogPosixTest);

#include "BackupDialogTest_posix.moc"
