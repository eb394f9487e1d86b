#include "BackupDialogFixture.h"
#include "Controls.h"
#include "QtTestPrograms.h"
#include "QtRecordingBoxes.h"
#include "Screenshots.h"
#include "WindowFixture.h"

#include "core/WorkTable.h"
#include "platform/FileSystem.h"
#include "ui/base/Metrics.h"
#include "ui/dialogs/BackupDialog.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/widgets/AnimationBox.h"
#include "ui/widgets/BlockProgressBar.h"
#include "ui/widgets/IconButton.h"
#include "ui/window/ButtonBar.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <random>

using namespace twinfold;
using twinfold::test::control;
using twinfold::test::QtRecordingBoxes;
using twinfold::test::screenshotFolder;
using namespace twinfold::test;

class BackupDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QtMessageBoxes::setRecording(true); }

    void controlsStandWhereTheClientSizePutsThem_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // 500 x 330: no frame (offscreen); 495 x 301: a frame of 5 x 29, and (W - 380) / 2 is cut.
        const QList<std::pair<QString, QRect>> at500 = {
            {"Label_S1", {0, 20, 500, 30}},     {"Label_S2", {0, 50, 500, 30}},
            {"Label_1", {20, 90, 460, 35}},     {"ProgressBar_1", {20, 120, 460, 55}},
            {"Label_2", {20, 180, 460, 35}},    {"BUTTON_Save", {50, 254, 190, 56}},
            {"BUTTON_Exit", {260, 254, 190, 56}}};
        const QList<std::pair<QString, QRect>> at495 = {
            {"Label_S1", {0, 20, 495, 30}},     {"Label_S2", {0, 50, 495, 30}},
            {"Label_1", {20, 90, 455, 35}},     {"ProgressBar_1", {20, 120, 455, 55}},
            {"Label_2", {20, 180, 455, 35}},    {"BUTTON_Save", {47, 225, 190, 56}},
            {"BUTTON_Exit", {257, 225, 190, 56}}};
        for (const auto& [name, place] : at500)
            QTest::newRow(qPrintable("500 " + name)) << QSize(500, 330) << name << place;
        for (const auto& [name, place] : at495)
            QTest::newRow(qPrintable("495 " + name)) << QSize(495, 301) << name << place;
    }
    void controlsStandWhereTheClientSizePutsThem()
    {
        QFETCH(QSize, client);
        QFETCH(QString, name);
        QFETCH(QRect, place);
        const BackupGeometry g = backupGeometry(client);
        const QMap<QString, QRect> computed = {{"Label_S1", g.labelS1}, {"Label_S2", g.labelS2},
                                               {"Label_1", g.label1},   {"ProgressBar_1", g.progress},
                                               {"Label_2", g.label2},   {"BUTTON_Save", g.save},
                                               {"BUTTON_Exit", g.exit}};
        QCOMPARE(computed.value(name), place);

        // The dialog itself places its controls by its client size.
        Fixture f;
        QtRecordingBoxes boxes;
        BackupDialog dialog(nullptr, f.backup(), {}, 2, boxes, kOpened);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (dialog.size() == client)
            QCOMPARE(control<QWidget>(dialog, qPrintable(name))->geometry(), place);
        // The clip keeps the place it was created at and takes the size of its frames.
        QCOMPARE(control<QWidget>(dialog, "Avi_1")->geometry(), QRect(110, 30, 260, 40));
    }

    void controlsCarryTheirTextsAndLooks_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("labelS1");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QStringList>("save");
        QTest::addColumn<QStringList>("exit");
        QTest::newRow("Russian") << 1 << "Архив файлов" << "Файл - " + kArchiveFile << "Добавление файла:"
                                 << QStringList{"Создать", "архив"} << QStringList{"Отмена"};
        QTest::newRow("English") << 2 << "Archive file" << "File - " + kArchiveFile << "Add file:"
                                 << QStringList{"Create", "archive"} << QStringList{"Cancel"};
        QTest::newRow("Kazakh is English") << 5 << "Archive file" << "File - " + kArchiveFile << "Add file:"
                                           << QStringList{"Create", "archive"} << QStringList{"Cancel"};
    }
    void controlsCarryTheirTextsAndLooks()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, labelS1);
        QFETCH(QString, label1);
        QFETCH(QStringList, save);
        QFETCH(QStringList, exit);
        Fixture f;
        QtRecordingBoxes boxes;
        BackupDialog dialog(nullptr, f.backup(), {}, language, boxes, kOpened);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int fz = MODESIZEFONT() - 4;

        QCOMPARE(dialog.objectName(), QStringLiteral("Form_Zip"));
        QCOMPARE(dialog.windowTitle(), title);
        QVERIFY(dialog.isModal());
        QVERIFY(!dialog.windowIcon().isNull());
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.archiveName(), f.archive());

        auto* s1 = control<QLabel>(dialog, "Label_S1");
        auto* s2 = control<QLabel>(dialog, "Label_S2");
        auto* l1 = control<QLabel>(dialog, "Label_1");
        auto* l2 = control<QLabel>(dialog, "Label_2");
        QVERIFY(!s1->isVisible() && !s2->isVisible());
        QCOMPARE(s1->text(), labelS1);
        QCOMPARE(s2->text(), QString::fromStdString(f.backup()));
        QCOMPARE(l1->text(), label1);
        QCOMPARE(l2->text(), kArchiveFile);
        for (QLabel* label : {s1, s2, l2}) {
            QCOMPARE(label->font().family(), QStringLiteral("Tahoma"));
            QCOMPARE(label->font().pixelSize(), pointsToPixels(fz - 2));
            QVERIFY(label->font().bold());
            QVERIFY(!label->autoFillBackground());
        }
        QCOMPARE(s1->alignment(), Qt::AlignCenter);
        QCOMPARE(l1->font().pixelSize(), pointsToPixels(fz + 2));
        QVERIFY(!l1->font().bold());
        QVERIFY(l1->alignment() & Qt::AlignHCenter);

        auto* bar = control<BlockProgressBar>(dialog, "ProgressBar_1");
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->orientation(), Qt::Horizontal);
        QCOMPARE(bar->background(), QColor(239, 71, 38));
        QCOMPARE(filledShare(bar), 0.0);

        const struct
        {
            const char* name;
            QStringList caption;
            QColor background;
            QString icon, hoverIcon;
        } buttons[] = {{"BUTTON_Save", save, QColor(0, 128, 0), "iFloppy48x1", "iFloppy48x2"},
                       {"BUTTON_Exit", exit, QColor(255, 0, 0), "iCancel48x1", "iCancel48x2"}};
        for (const auto& expected : buttons) {
            auto* button = control<IconButton>(dialog, expected.name);
            QCOMPARE(button->captionLines(), expected.caption);
            QCOMPARE(button->fillColour(), std::optional<QColor>(expected.background));
            QCOMPARE(button->currentIconName(), expected.icon);
            QCOMPARE(button->captionFont().family(), QStringLiteral("Tahona"));
            QCOMPARE(button->captionFont().pixelSize(), pointsToPixels(fz - 2));
            QVERIFY(button->captionFont().bold());
            QCOMPARE(button->currentCaptionColour(), QColor(255, 255, 255));
            QCOMPARE(button->focusPolicy(), Qt::ClickFocus);
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QApplication::sendEvent(button, &enter);
            QCOMPARE(button->currentIconName(), expected.hoverIcon);
            QCOMPARE(button->currentCaptionColour(), QColor(0, 0, 0));
        }
    }

    void animationPlaysTheClipInALoopOverTheDialog()
    {
        Fixture f;
        QtRecordingBoxes boxes;
        BackupDialog dialog(nullptr, f.backup(), {}, 2, boxes, kOpened);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* avi = control<AnimationBox>(dialog, "Avi_1");
        QCOMPARE(avi->frameCount(), 26);
        QCOMPARE(avi->frameInterval(), 100); // 10 frames a second
        QVERIFY(avi->isPlaying());

        // Known pixels of the decoded clip: the background (drawn transparent), a flap of the box and
        // the box's label, which no flying page ever covers.
        for (int i : {0, 13, 25}) {
            const QImage frame = avi->frame(i);
            QCOMPARE(frame.size(), QSize(260, 40));
            QCOMPARE(qAlpha(frame.pixel(0, 0)), 0);
            QCOMPARE(QColor(frame.pixel(250, 13)), QColor(150, 95, 40));
            QCOMPARE(QColor(frame.pixel(228, 31)), QColor(255, 200, 0));
        }
        int differing = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 260; ++x)
                differing += avi->frame(0).pixel(x, y) != avi->frame(5).pixel(x, y);
        QVERIFY(differing > 100);

        // On screen the dialog's own background shows where the clip has its background colour.
        const QImage shot = dialog.grab().toImage();
        QCOMPARE(QColor(shot.pixel(110, 30)), dialog.palette().color(QPalette::Window));
        QCOMPARE(QColor(shot.pixel(110 + 228, 30 + 31)), QColor(255, 200, 0));

        // It runs on and starts again after its last frame.
        QTRY_VERIFY_WITH_TIMEOUT(avi->currentFrame() >= 20, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(avi->currentFrame() < 20, 5000);
    }

    void labelShowsEachFilesShareBeforeItIsStored_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<ShownTexts>("shown");
        QTest::newRow("four") << 4
                              << ShownTexts{{1, "f1.prg   25%"}, {2, "f2.prg   50%"},
                                                    {3, "f3.prg   75%"}, {4, "f4.prg   100%"}};
        QTest::newRow("one") << 1 << ShownTexts{{1, "f1.prg   100%"}};
        // 29 / 100 * 100 falls just below 29 in double precision, and is cut.
        QTest::newRow("hundred") << 100
                                 << ShownTexts{{1, "f1.prg   1%"},
                                                       {29, "f29.prg   28%"},
                                                       {57, "f57.prg   56%"},
                                                       {58, "f58.prg   57%"},
                                                       {100, "f100.prg   100%"}};
    }
    void labelShowsEachFilesShareBeforeItIsStored()
    {
        QFETCH(int, count);
        QFETCH(ShownTexts, shown);
        Fixture f;
        std::vector<std::string> files;
        for (int i = 1; i <= count; ++i)
            files.push_back(f.write(QStringLiteral("src/f%1.prg").arg(i), "x"));
        QtRecordingBoxes boxes;
        BackupDialog dialog(nullptr, f.backup(), files, 2, boxes, kOpened);
        dialog.show();
        QMap<int, QString> seen;
        QList<int> values;
        auto* l1 = control<QLabel>(dialog, "Label_1");
        auto* bar = control<BlockProgressBar>(dialog, "ProgressBar_1");
        connect(&dialog, &BackupDialog::progressShown, this, [&](int index, int of) {
            QCOMPARE(of, count);
            QCOMPARE(bar->minimum(), 1);
            QCOMPARE(bar->maximum(), count);
            QCOMPARE(textColour(l1), QColor(0, 0, 0));
            values.append(bar->value());
            if (shown.contains(index))
                seen.insert(index, l1->text());
        });
        pressCreate(dialog);
        QCOMPARE(seen, shown);
        // n of n is a full bar, one file too (its range is 1 to 1).
        QVERIFY2(filledShare(bar) > 0.75, qPrintable(QString::number(filledShare(bar))));
        QCOMPARE(values.size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(values[i], i + 1);
        QCOMPARE(BackupDialog::progressPercent(29, 100), 28);
    }

    void nothingToPackLeavesTheDialogAsItIs()
    {
        Fixture f;
        QtRecordingBoxes boxes;
        BackupDialog dialog(nullptr, f.backup(), {}, 2, boxes, kOpened);
        dialog.show();
        pressCreate(dialog);
        QVERIFY(!dialog.result());
        QVERIFY(control<IconButton>(dialog, "BUTTON_Save")->isVisible());
        QCOMPARE(control<QLabel>(dialog, "Label_1")->text(), QStringLiteral("Add file:"));
        QCOMPARE(control<BlockProgressBar>(dialog, "ProgressBar_1")->maximum(), 100);
        QVERIFY(f.backupListing().isEmpty());
    }

    void archiveThatCannotBeCreatedIsReportedAndLeftOut_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("no working folder") << "missing" << 1 << "Не могу создать архив !";
        QTest::newRow("working folder is a file") << "file" << 2 << "Can not create the archive !";
        QTest::newRow("archive name is a folder") << "folder" << 2 << "Can not create the archive !";
    }
    void archiveThatCannotBeCreatedIsReportedAndLeftOut()
    {
        QFETCH(QString, obstacle);
        QFETCH(int, language);
        QFETCH(QString, message);
        Fixture f;
        const std::vector<std::string> files = {f.write("p1/a.prg", "a"), f.write("p1/b.prg", "b")};
        std::string folder = f.backup();
        if (obstacle == "missing")
            folder = f.path("nowhere/BACKUP/");
        if (obstacle == "file") {
            folder = f.path("plain/");
            f.write("plain", "a file where the folder should be");
        }
        if (obstacle == "folder")
            QDir().mkpath(QString::fromStdString(f.archive()));
        QtRecordingBoxes boxes;
        BackupDialog dialog(nullptr, folder, files, language, boxes, kOpened);
        dialog.show();
        pressCreate(dialog);

        QCOMPARE(dialog.result(), std::optional<ZipResult>(ZipResult::CannotCreate));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, QStringLiteral("stop"));
        QCOMPARE(boxes.boxes[0].text, QString::fromStdString(dialog.archiveName()) + "\r\n" + message);
        QVERIFY(!platform::fileStatus(dialog.archiveName()).exists || obstacle == "folder");
        QVERIFY(platform::fileStatus(dialog.archiveName()).isFolder || obstacle != "folder");
        QCOMPARE(f.backupListing(), obstacle == "folder" ? QStringList{kArchiveFile} : QStringList{});
        // No success display: the dialog stays as the failure left it, and Cancel leaves it.
        auto* l1 = control<QLabel>(dialog, "Label_1");
        QCOMPARE(l1->text(), message);
        QVERIFY(dialog.palette().color(QPalette::Window) != QColor(231, 178, 30));
        QVERIFY(!control<QLabel>(dialog, "Label_S1")->isVisible());
        QCOMPARE(control<IconButton>(dialog, "BUTTON_Exit")->captionLines(),
                 QStringList{language == 1 ? "Отмена" : "Cancel"});
    }

    void closingWhileWritingStopsAndLeavesNoArchive_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("insideLargeFile");
        QTest::newRow("Cancel button between files") << "cancel" << false;
        QTest::newRow("close box between files") << "close" << false;
        // Events flow between the blocks of a file, so a click there is seen before the file ends.
        QTest::newRow("Cancel button inside a large file") << "cancel" << true;
        // The 10 ms pause after each file takes the key presses for itself; Esc must still stop.
        QTest::newRow("Esc in the pause between files") << "escape" << false;
        QTest::newRow("Esc inside a large file") << "escape" << true;
    }
    void closingWhileWritingStopsAndLeavesNoArchive()
    {
        QFETCH(QString, how);
        QFETCH(bool, insideLargeFile);
        Fixture f;
        std::vector<std::string> files;
        if (insideLargeFile) {
            // Random bytes do not compress, so deflating 16 MiB takes far longer than the click's delay.
            std::mt19937 random(5);
            std::string bytes(16 << 20, '\0');
            for (char& byte : bytes)
                byte = static_cast<char>(random());
            files.push_back(f.write(QStringLiteral("data/big.dbf"), bytes));
        } else {
            for (int i = 1; i <= 30; ++i)
                files.push_back(f.write(QStringLiteral("src/f%1.prg").arg(i), std::string(20000, 'a' + i % 26)));
        }
        const int closeAt = insideLargeFile ? 1 : 3;
        QtRecordingBoxes boxes;
        BackupDialog dialog(nullptr, f.backup(), files, 2, boxes, kOpened);
        int shown = 0;
        QStringList writing;
        bool underItsName = true;
        const auto closeDialog = [&] {
            if (how == "cancel")
                QTest::mouseClick(control<IconButton>(dialog, "BUTTON_Exit"), Qt::LeftButton);
            else if (how == "escape")
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
        };
        connect(&dialog, &BackupDialog::progressShown, this, [&](int index, int) {
            shown = index;
            // A close that went unseen: end the dialog all the same, so the check below fails
            // rather than the dialog waiting for a person.
            if (index > closeAt + 2)
                dialog.close();
            if (index != closeAt)
                return;
            // The archive is open by now, under a hidden temporary name until it is complete.
            writing = f.backupListing();
            underItsName = platform::fileStatus(f.archive()).exists;
            if (insideLargeFile)
                QTimer::singleShot(60, &dialog, closeDialog); // after the pause, while the file is stored
            else if (how == "escape")
                QTimer::singleShot(0, &dialog, closeDialog); // pressed while the pause runs
            else
                closeDialog();
        });
        QTimer::singleShot(0, &dialog, [&] { pressCreate(dialog); });
        const int code = dialog.exec();

        QCOMPARE(code, int(QDialog::Rejected));
        QCOMPARE(shown, closeAt);
        QVERIFY(!underItsName);
        QCOMPARE(writing.size(), 1);
        QVERIFY2(writing.front().startsWith(QStringLiteral(".~")), qPrintable(writing.front()));
        QCOMPARE(dialog.result(), std::optional<ZipResult>(ZipResult::Stopped));
        QVERIFY(f.backupListing().isEmpty());
        QVERIFY(boxes.boxes.isEmpty());
    }

    void screenshots()
    {
        const QString folder = screenshotFolder();
        if (folder.isEmpty())
            QSKIP("no screenshot folder named");
        QDir().mkpath(folder);
        Fixture f;
        const std::vector<std::string> files = {f.write("Proj1/main.prg", "main"), f.write("Proj2/lib.c", "lib")};
        QtRecordingBoxes boxes;
        BackupDialog dialog(nullptr, f.backup(), files, 2, boxes, kOpened);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(450);
        QVERIFY(dialog.grab().save(folder + "/backup-dialog-before.png"));
        pressCreate(dialog);
        QVERIFY(dialog.grab().save(folder + "/backup-dialog-after.png"));

        // The same with a file gone since the comparison, in the language with the longer text.
        const std::vector<std::string> withGone = {files[0], f.path("Proj1/gone.prg"), files[1]};
        BackupDialog leftOut(nullptr, f.backup(), withGone, 1, boxes, kOpened);
        leftOut.show();
        QVERIFY(QTest::qWaitForWindowExposed(&leftOut));
        pressCreate(leftOut);
        QVERIFY(leftOut.grab().save(folder + "/backup-dialog-left-out.png"));
    }
};

TWINFOLD_QTEST_MAIN(BackupDialogTest)
#include "BackupDialogTest.moc"
