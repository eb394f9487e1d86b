#include "config/Configuration.h"
#include "config/HelpText.h"
#include "ui/dialogs/SettingsDialog.h"
#include "Controls.h"
#include "QtRecordingBoxes.h"
#include "Screenshots.h"
#include "WindowFixture.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/grid/GridBands.h"
#include "ui/widgets/IconButton.h"
#include "ui/base/Metrics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace twinfold;
using twinfold::test::control;
using twinfold::test::QtRecordingBoxes;
using twinfold::test::screenshotFolder;

namespace {

// What the pickers were asked and what they answer.
struct PickerScript
{
    QString folderAnswer;
    QStringList filesAnswer;
    QString title, start;
    QStringList filters;
} g_script;

QString answerFolder(QWidget*, const QString& title, const QString& start)
{
    g_script.title = title;
    g_script.start = start;
    return g_script.folderAnswer;
}

QStringList answerFiles(QWidget*, const QString& title, const QString& start, const QStringList& filters)
{
    g_script.title = title;
    g_script.start = start;
    g_script.filters = filters;
    return g_script.filesAnswer;
}

// The dialog as the user gets it: shown and the active window, so the focus it hands out is the
// application's focus.
bool shownActive(QDialog& dialog)
{
    dialog.show();
    return QTest::qWaitForWindowActive(&dialog);
}

// Runs act on the standard file dialog as soon as the picker has opened it.
void answerStandardDialog(std::function<void(QFileDialog&)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (picker == nullptr || !picker->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(*picker);
        // A check that failed inside act leaves the picker open; close it so the test goes on.
        if (picker->isVisible())
            picker->reject();
    });
    poll->start(10);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class SettingsDialogTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Configuration> m_configuration;
    QtRecordingBoxes m_boxes;

    // As the program writes paths: with the system's separator ("\\" on Windows), where Qt uses "/".
    QString path(const QString& name) const { return QDir::toNativeSeparators(m_dir->path() + "/" + name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir(m_dir->path()).mkpath("tools/app");
        m_configuration = std::make_unique<Configuration>(path("tools/app/twinfold").toStdString());
        m_configuration->INIFILEYES({});
        m_boxes.boxes.clear();
        g_script = {};
        SettingsDialog::setFolderPicker(answerFolder);
        SettingsDialog::setFilesPicker(answerFiles);
    }

    void bottomRowFollowsTheClientWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("help");
        QTest::addColumn<int>("save");
        QTest::addColumn<int>("exit");
        QTest::addColumn<int>("rightMargin");
        // g = 48.5 and 46: fractions are cut.
        QTest::newRow("754") << 754 << 48 << 177 << 465 << 49;
        QTest::newRow("744") << 744 << 46 << 172 << 458 << 46;
    }
    void bottomRowFollowsTheClientWidth()
    {
        QFETCH(int, width);
        QFETCH(int, help);
        QFETCH(int, save);
        QFETCH(int, exit);
        QFETCH(int, rightMargin);
        const SettingsGeometry g = settingsGeometry(QSize(width, 620), 14, {30, 30, 30, 30, 30, 30, 30});
        QCOMPARE(g.help, QRect(help, 520, 80, 80));
        QCOMPARE(g.save, QRect(save, 520, 240, 80));
        QCOMPARE(g.exit, QRect(exit, 520, 240, 80));

        // The dialog itself places its controls from the client size it has been given.
        SettingsDialog dialog(nullptr, *m_configuration, 1, m_boxes);
        QVERIFY(shownActive(dialog));
        dialog.setFixedSize(width, 620);
        QTRY_COMPARE(dialog.size(), QSize(width, 620));
        const int fs = MODESIZEFONT();
        QCOMPARE(control<IconButton>(dialog, "BUTTON_Help")->geometry(), QRect(help, 520, 80, 80));
        QCOMPARE(control<IconButton>(dialog, "BUTTON_Save")->geometry(), QRect(save, 520, 240, 80));
        QCOMPARE(control<IconButton>(dialog, "BUTTON_Exit")->geometry(), QRect(exit, 520, 240, 80));
        QCOMPARE(width - control<IconButton>(dialog, "BUTTON_Exit")->geometry().right() - 1, rightMargin);
        QCOMPARE(control<QGroupBox>(dialog, "Frame_4")->geometry(), QRect(20, 380, width - 40, 100));
        QCOMPARE(control<QLineEdit>(dialog, "TextBox_3")->geometry(), QRect(100, 300, width - 140, 2 * fs));
        QCOMPARE(control<IconButton>(dialog, "BUTTON_2")->geometry(), QRect(30, 170, 60, 60));
        const int firstCheckWidth = GETTXTWIDTH(QString(".prg"), fs, QString("Tahoma")) + 20;
        QCOMPARE(control<QCheckBox>(dialog, "Check_1")->geometry(), QRect(40, 410, firstCheckWidth, 2 * fs));
        QCOMPARE(control<QCheckBox>(dialog, "Check_2")->x(), 40 + firstCheckWidth + 15);
    }

    void frameBoxAndCheckRows()
    {
        const SettingsGeometry g = settingsGeometry(QSize(744, 620), 14, {30, 20, 10, 20, 25, 30, 30});
        const QList<int> frameRows = {20, 140, 260, 380};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(g.frames[i], QRect(20, frameRows[i], 704, 100));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(g.pickers[i], QRect(30, frameRows[i] + 30, 60, 60));
            QCOMPARE(g.textBoxes[i], QRect(100, frameRows[i] + 40, 604, 28));
        }
        // A caption 30 pixels wide gives a box of 50; the next one starts 65 pixels further.
        QCOMPARE(g.checks[0], QRect(40, 410, 50, 28));
        QCOMPARE(g.checks[1], QRect(105, 410, 40, 28));
        QCOMPARE(g.checks[2].x(), 160);
        QCOMPARE(g.buff, QRect(0, 0, 10, 10));
    }

    void dialogShowsTheSettingsInRussian()
    {
        SettingsRecord record;
        record.folder1 = "/w/one/";
        record.folder2 = "/w/two/";
        record.projectFile = "/w/p.hbp";
        record.switches = {true, false, true, true, true, true, false};
        m_configuration->MYCONFIGSAVE(record, m_boxes);

        SettingsDialog dialog(nullptr, *m_configuration, 1, m_boxes);
        QVERIFY(shownActive(dialog));
        QCOMPARE(dialog.objectName(), QString("Form_Cnfg"));
        QCOMPARE(dialog.windowTitle(), QString("Настройка"));
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(231, 178, 30));
        const QRect screen = dialog.screen()->geometry();
        QCOMPARE(dialog.pos(), QPoint(screen.x() + (screen.width() - 760) / 2, screen.y() + (screen.height() - 650) / 2));
        QCOMPARE(control<QLineEdit>(dialog, "TextBox_1")->text(), QString("/w/one/"));
        QCOMPARE(control<QLineEdit>(dialog, "TextBox_2")->text(), QString("/w/two/"));
        QCOMPARE(control<QLineEdit>(dialog, "TextBox_3")->text(), QString("/w/p.hbp"));
        QCOMPARE(control<QLineEdit>(dialog, "TextBox_1")->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(control<QLineEdit>(dialog, "TextBox_3")->palette().color(QPalette::Text), QColor(0, 0, 255));
        QVERIFY(!control<QCheckBox>(dialog, "Check_2")->isChecked());
        QVERIFY(control<QCheckBox>(dialog, "Check_3")->isChecked());
        QCOMPARE(control<QGroupBox>(dialog, "Frame_1")->title(), QString(" Путь к папке (1) "));
        QCOMPARE(control<QGroupBox>(dialog, "Frame_4")->title(), QString(" Обработка типов файлов внутри проекта "));
        QCOMPARE(control<IconButton>(dialog, "BUTTON_Save")->captionLines(), QStringList({"Сохранить", "настройки"}));
        QCOMPARE(control<IconButton>(dialog, "BUTTON_Exit")->caption(), QString("Отмена"));

        // The controls stand where the client size puts them.
        const int fs = MODESIZEFONT();
        std::array<int, 7> widths{};
        for (int i = 0; i < 7; ++i)
            widths[i] = GETTXTWIDTH(control<QCheckBox>(dialog, qPrintable(QString("Check_%1").arg(i + 1)))->text(), fs,
                                    QString("Tahoma"));
        const SettingsGeometry g = settingsGeometry(dialog.size(), fs, widths);
        QCOMPARE(control<QLineEdit>(dialog, "TextBox_2")->geometry(), g.textBoxes[1]);
        QCOMPARE(control<IconButton>(dialog, "BUTTON_3")->geometry(), g.pickers[2]);
        QCOMPARE(control<QCheckBox>(dialog, "Check_7")->geometry(), g.checks[6]);
        QCOMPARE(control<IconButton>(dialog, "BUTTON_Exit")->geometry(), g.exit);
        QCOMPARE(control<IconButton>(dialog, "BUTTON_Save")->fillColour(), std::optional<QColor>(QColor(35, 179, 15)));
        QCOMPARE(control<IconButton>(dialog, "BUTTON_Save")->captionFont().bold(), true);
        // Check boxes stand on the dialog's colour, not on the grey of a button.
        const QImage check = control<QCheckBox>(dialog, "Check_1")->grab().toImage();
        QCOMPARE(check.pixelColor(check.width() - 2, 1), QColor(231, 178, 30));
    }

    void tabVisitsTheBoxesAndChecksButNoButton()
    {
        SettingsDialog dialog(nullptr, *m_configuration, 1, m_boxes);
        QVERIFY(shownActive(dialog));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("TextBox_1"));
        QStringList visited;
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, QStringList({"TextBox_2", "TextBox_3", "Check_1", "Check_2", "Check_3", "Check_4",
                                       "Check_5", "Check_6", "Check_7", "TextBox_1"}));
    }

    void bottomButtonsHoverAndPickersDoNot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("hoverIcon");
        QTest::addColumn<QColor>("hoverCaption");
        QTest::newRow("help") << "BUTTON_Help" << "iHelp48x1" << "iHelp48x2" << QColor(0, 0, 0);
        QTest::newRow("save") << "BUTTON_Save" << "iFloppy48x1" << "iFloppy48x2" << QColor(0, 0, 0);
        QTest::newRow("exit") << "BUTTON_Exit" << "iCancel48x1" << "iCancel48x2" << QColor(0, 0, 0);
        QTest::newRow("folder 1") << "BUTTON_1" << "iFolder48" << "iFolder48" << QColor();
        QTest::newRow("project") << "BUTTON_3" << "iProjct48" << "iProjct48" << QColor();
    }
    void bottomButtonsHoverAndPickersDoNot()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(QString, hoverIcon);
        QFETCH(QColor, hoverCaption);
        SettingsDialog dialog(nullptr, *m_configuration, 1, m_boxes);
        QVERIFY(shownActive(dialog));
        auto* button = control<IconButton>(dialog, qPrintable(name));
        QCOMPARE(button->currentIconName(), icon);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(button, &enter);
        QCOMPARE(button->currentIconName(), hoverIcon);
        // The pickers carry no caption whose colour could change.
        if (hoverCaption.isValid())
            QCOMPARE(button->currentCaptionColour(), hoverCaption);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QCOMPARE(button->currentIconName(), icon);
        QCOMPARE(button->cursor().shape(), Qt::BitmapCursor);
        QVERIFY(!(button->focusPolicy() & Qt::TabFocus));
    }

    void englishCaptionsUnderLanguage2()
    {
        SettingsDialog dialog(nullptr, *m_configuration, 2, m_boxes);
        QCOMPARE(dialog.windowTitle(), QString("Настройка"));
        QCOMPARE(control<QGroupBox>(dialog, "Frame_1")->title(), QString("The path to the folder (1)"));
        QCOMPARE(control<QGroupBox>(dialog, "Frame_2")->title(), QString("The path to the folder (2)"));
        QCOMPARE(control<QGroupBox>(dialog, "Frame_3")->title(), QString("File or project list-file"));
        QCOMPARE(control<QGroupBox>(dialog, "Frame_4")->title(), QString("Handling of file types within the project"));
        QCOMPARE(control<IconButton>(dialog, "BUTTON_Save")->captionLines(), QStringList({"Save", "configuration"}));
        QCOMPARE(control<IconButton>(dialog, "BUTTON_Exit")->caption(), QString("Cancel"));

        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_3"), Qt::LeftButton);
        QCOMPARE(g_script.title, QString("Open File(s)"));
        QCOMPARE(g_script.filters, QStringList({"Projects (hbp,hbc) (*.hbp *.hbc)", "Projects (.bc) (*.bc)",
                                                "Listing files (.lst) (*.lst)", "All files (*)"}));
        QCOMPARE(SettingsDialog::projectFilters(1).first(), QString("Проекты (hbp,hbc) (*.hbp *.hbc)"));
        QCOMPARE(SettingsDialog::projectFilters(1).last(), QString("Все файлы (*)"));
    }

    void saveWritesTheControls()
    {
        SettingsDialog dialog(nullptr, *m_configuration, 1, m_boxes);
        QVERIFY(shownActive(dialog));
        auto* box1 = control<QLineEdit>(dialog, "TextBox_1");
        box1->clear();
        // keyClicks maps each character to a key through Latin-1, which has no Cyrillic: send the
        // typed text itself, as a keyboard with a Russian layout does.
        for (QChar typed : QString("/work/Путь/"))
            QTest::sendKeyEvent(QTest::Click, box1, Qt::Key_unknown, QString(typed), Qt::NoModifier);
        control<QLineEdit>(dialog, "TextBox_2")->setText("/work/two/");
        control<QLineEdit>(dialog, "TextBox_3")->setText("/work/p.hbp ");
        QTest::mouseClick(control<QCheckBox>(dialog, "Check_7"), Qt::LeftButton);
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_Save"), Qt::LeftButton);

        QVERIFY(dialog.saved());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(m_boxes.boxes.isEmpty());
        const SettingsRecord back = m_configuration->MYCONFIGLOAD();
        QCOMPARE(QString::fromStdString(back.folder1), QString("/work/Путь/"));
        QCOMPARE(QString::fromStdString(back.folder2), QString("/work/two/"));
        QCOMPARE(QString::fromStdString(back.projectFile), QString("/work/p.hbp"));
        const std::array<bool, 7> expected = {true, true, true, true, true, true, false};
        QVERIFY(back.switches == expected);
    }

    void escapeAndCancelLeaveTheFileUntouched()
    {
        const QString file = QString::fromStdString(m_configuration->filePath());
        const QByteArray before = fileBytes(file);
        for (const bool useEscape : {true, false}) {
            SettingsDialog dialog(nullptr, *m_configuration, 2, m_boxes);
            QVERIFY(shownActive(dialog));
            control<QLineEdit>(dialog, "TextBox_1")->setText("/changed/");
            if (useEscape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(control<IconButton>(dialog, "BUTTON_Exit"), Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
            QVERIFY(!dialog.saved());
            QCOMPARE(fileBytes(file), before);
        }
    }

    void folderPickerStartsFromTheTypedTextAndACancelEmptiesTheBox()
    {
        SettingsDialog dialog(nullptr, *m_configuration, 1, m_boxes);
        QVERIFY(shownActive(dialog));
        auto* box2 = control<QLineEdit>(dialog, "TextBox_2");
        box2->clear();
        QTest::keyClicks(box2, "/typed");
        g_script.folderAnswer = "/picked/two";
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_2"), Qt::LeftButton);
        QCOMPARE(g_script.title, QString("Open folder (2)"));
        QCOMPARE(g_script.start, QString("/typed"));
        QCOMPARE(box2->text(), QString("/picked/two"));

        auto* box1 = control<QLineEdit>(dialog, "TextBox_1");
        g_script.folderAnswer.clear();
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_1"), Qt::LeftButton);
        QCOMPARE(g_script.title, QString("Open folder (1)"));
        QCOMPARE(box1->text(), QString());
        QCOMPARE(QApplication::focusWidget(), box1);
    }

    void projectPickerPutsEachPathWithABlank()
    {
        SettingsDialog dialog(nullptr, *m_configuration, 1, m_boxes);
        QVERIFY(shownActive(dialog));
        auto* box3 = control<QLineEdit>(dialog, "TextBox_3");
        g_script.filesAnswer = QStringList{"/w/a.hbp", "/w/b.lst"};
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_3"), Qt::LeftButton);
        QCOMPARE(box3->text(), QString("/w/a.hbp /w/b.lst "));
        QCOMPARE(QApplication::focusWidget(), box3);
        g_script.filesAnswer.clear();
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_3"), Qt::LeftButton);
        QCOMPARE(box3->text(), QString());

        QStringList many;
        for (int i = 0; i < 300; ++i)
            many << QString("/f%1").arg(i, 3, 10, QChar('0'));
        QCOMPARE(SettingsDialog::projectTextFromSelection(many).count(' '), 255);
        QCOMPARE(SettingsDialog::projectTextFromSelection({QString(40000, 'x')}), QString());
    }

    void typingStopsAt255CharactersButAPickedTextIsNotCut()
    {
        SettingsDialog dialog(nullptr, *m_configuration, 1, m_boxes);
        QVERIFY(shownActive(dialog));
        auto* box = control<QLineEdit>(dialog, "TextBox_1");
        box->clear();
        QTest::keyClicks(box, QString(300, 'a'));
        QCOMPARE(box->text().size(), 255);
        g_script.folderAnswer = "/" + QString(400, 'b');
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_1"), Qt::LeftButton);
        QCOMPARE(box->text().size(), 401);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text().size(), 400);
    }

    void pathOutsideWindows1251IsRefused()
    {
        const QString file = QString::fromStdString(m_configuration->filePath());
        const QByteArray before = fileBytes(file);
        SettingsDialog dialog(nullptr, *m_configuration, 2, m_boxes);
        QVERIFY(shownActive(dialog));
        control<QLineEdit>(dialog, "TextBox_2")->setText("/home/日本/");
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_Save"), Qt::LeftButton);
        QCOMPARE(m_boxes.boxes.size(), 1);
        QCOMPARE(m_boxes.boxes[0].kind, QString("stop"));
        QCOMPARE(m_boxes.boxes[0].text, QString("The path holds characters that Windows-1251 lacks:\r\n/home/日本/\r\n\r\n"
                                                "The settings are not saved!"));
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.saved());
        QCOMPARE(fileBytes(file), before);
    }

    // A folder name on Linux may hold a line break, which would split the stored line and lose the
    // rest of the path.
    void pathWithALineBreakIsRefused()
    {
        const QString file = QString::fromStdString(m_configuration->filePath());
        const QByteArray before = fileBytes(file);
        SettingsDialog dialog(nullptr, *m_configuration, 1, m_boxes);
        QVERIFY(shownActive(dialog));
        g_script.folderAnswer = "/home/two\nlines";
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_1"), Qt::LeftButton);
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_Save"), Qt::LeftButton);
        QCOMPARE(m_boxes.boxes.size(), 1);
        QCOMPARE(m_boxes.boxes[0].kind, QString("stop"));
        QVERIFY2(m_boxes.boxes[0].text.startsWith("Путь содержит перевод строки"), qPrintable(m_boxes.boxes[0].text));
        QVERIFY(!dialog.saved());
        QCOMPARE(fileBytes(file), before);
    }

    void helpInBothLanguages()
    {
        const QString ruler = QString("-._.").repeated(22);
        const QString english = ruler + "\r\n\r\n" + " \"Folder 1\" - the main folder of the project\r\n\r\n" +
                                " \"Folder 2\" - the selective part of the project\r\n\r\n" +
                                " \"The project file or list-file\" - project file which compares the contents "
                                "between folders.\r\n\r\n" +
                                "You can create a file and MyProject.lst it simply enumerate a list of .prg, .ch, "
                                ".c, .bak, .dbf, ... through CRLF\r\n\r\n" +
                                ruler + "\r\n\r\n";
        const QString russian = ruler + "\r\n\r\n" + " \"Папка 1\" - основная папка проекта \r\n\r\n" +
                                " \"Папка 2\" - выборочная часть проекта \r\n\r\n" +
                                " \"Файл проекта или list-файл\" - файл проекта содержание которого сравнивается "
                                "между папками.\r\n\r\n" +
                                "Можно создать файл MyProject.lst и в нем просто перечислить список .prg, .ch, .c, "
                                ".bak, .dbf, ...  через CRLF\r\n\r\n" +
                                ruler + "\r\n\r\n";
        QCOMPARE(ruler.size(), 88);
        for (const int lang : {1, 2}) {
            SettingsDialog dialog(nullptr, *m_configuration, lang, m_boxes);
            QVERIFY(shownActive(dialog));
            QTest::mouseClick(control<IconButton>(dialog, "BUTTON_Help"), Qt::LeftButton);
            QCOMPARE(m_boxes.boxes.size(), 1);
            QCOMPARE(m_boxes.boxes[0].kind, QString("information"));
            QCOMPARE(m_boxes.boxes[0].title, QString(lang == 1 ? "Помощь" : "Help"));
            QCOMPARE(m_boxes.boxes[0].text, lang == 1 ? russian : english);
            QCOMPARE(QApplication::focusWidget(), control<QWidget>(dialog, "Buff"));
            m_boxes.boxes.clear();
        }
    }

    void modalDialogReturnsTrueOnlyAfterSave()
    {
        for (const char* button : {"BUTTON_Save", "BUTTON_Exit"}) {
            QTimer::singleShot(0, [button] {
                QWidget* dialog = QApplication::activeModalWidget();
                QVERIFY(dialog);
                QTest::mouseClick(dialog->findChild<IconButton*>(button), Qt::LeftButton);
            });
            const bool result = MYEDITSUPERHEADER(nullptr, *m_configuration, 1, m_boxes);
            QCOMPARE(result, QByteArray(button) == "BUTTON_Save");
        }
    }

    // Leaving by Esc in a text box, where the user types, or by the close box gives no result, which
    // callers take as false; the file stays as it was.
    void escapeInABoxAndTheCloseBoxGiveFalse_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Esc in a box") << false;
        QTest::newRow("close box") << true;
    }
    void escapeInABoxAndTheCloseBoxGiveFalse()
    {
        QFETCH(bool, closeBox);
        const QString file = QString::fromStdString(m_configuration->filePath());
        const QByteArray before = fileBytes(file);
        bool reached = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* box = dialog->findChild<QLineEdit*>("TextBox_3");
            reached = QTest::qWaitForWindowActive(dialog);
            box->setFocus();
            box->setText("/changed.hbp");
            if (closeBox)
                dialog->close();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        // Should the dialog not close, this ends the wait rather than hang the test.
        bool stuck = false;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [&stuck] {
            if (QWidget* open = QApplication::activeModalWidget()) {
                stuck = true;
                open->close();
            }
        });
        guard.start(5000);
        QVERIFY(!MYEDITSUPERHEADER(nullptr, *m_configuration, 2, m_boxes));
        QVERIFY(!stuck);
        QVERIFY(reached);
        QCOMPARE(fileBytes(file), before);
    }

    void saveIntoAVanishedFileWarnsThenWritesIt()
    {
        const QString file = QString::fromStdString(m_configuration->filePath());
        SettingsDialog dialog(nullptr, *m_configuration, 2, m_boxes);
        QVERIFY(shownActive(dialog));
        QVERIFY(QFile::remove(file));
        control<QLineEdit>(dialog, "TextBox_1")->setText("/after/");
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_Save"), Qt::LeftButton);
        QCOMPARE(m_boxes.boxes.size(), 1);
        QCOMPARE(m_boxes.boxes[0].kind, QString("stop"));
        QCOMPARE(m_boxes.boxes[0].title, QString("Error"));
        QCOMPARE(m_boxes.boxes[0].text, "Can`t open " + file);
        QVERIFY(dialog.saved());
        QVERIFY(!fileBytes(file).contains("[Information]"));
        QCOMPARE(QString::fromStdString(m_configuration->MYCONFIGLOAD().folder1), QString("/after/"));
    }

    void standardFolderPickerChoosesAndCancels()
    {
        SettingsDialog::setFolderPicker(nullptr);
        QDir(m_dir->path()).mkpath("pick/sub");
        SettingsRecord record;
        record.folder1 = path("pick").toStdString();
        m_configuration->MYCONFIGSAVE(record, m_boxes);

        SettingsDialog dialog(nullptr, *m_configuration, 1, m_boxes);
        QVERIFY(shownActive(dialog));
        auto* box1 = control<QLineEdit>(dialog, "TextBox_1");
        struct Asked
        {
            QString title, folder;
            QFileDialog::FileMode mode = QFileDialog::AnyFile;
            bool dirsOnly = false;
        } asked;
        answerStandardDialog([&](QFileDialog& picker) {
            asked = {picker.windowTitle(), picker.directory().absolutePath(), picker.fileMode(),
                     picker.testOption(QFileDialog::ShowDirsOnly)};
            // The user opens the folder and takes it. A name selected in the listing instead is
            // dropped again whenever the picker's background read of the folder lands after it.
            picker.setDirectory(path("pick/sub"));
            QMetaObject::invokeMethod(&picker, "accept");
        });
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_1"), Qt::LeftButton);
        QCOMPARE(asked.title, QString("Open folder (1)"));
        QCOMPARE(QDir::toNativeSeparators(asked.folder), path("pick")); // Qt tells it with "/"
        QCOMPARE(asked.mode, QFileDialog::Directory);
        QVERIFY(asked.dirsOnly);
        QCOMPARE(box1->text(), path("pick/sub"));

        answerStandardDialog([&](QFileDialog& picker) {
            asked.title = picker.windowTitle();
            picker.reject();
        });
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_2"), Qt::LeftButton);
        QCOMPARE(asked.title, QString("Open folder (2)"));
        QCOMPARE(control<QLineEdit>(dialog, "TextBox_2")->text(), QString());
        // The offscreen platform activates no window when a modal picker closes, as a window manager
        // does: the dialog's own focus child is what gets the focus then.
        QCOMPARE(dialog.focusWidget(), control<QWidget>(dialog, "TextBox_2"));
    }

    void standardProjectPickerTakesSeveralExistingFiles()
    {
        SettingsDialog::setFilesPicker(nullptr);
        QDir(m_dir->path()).mkpath("proj");
        for (const char* name : {"proj/a.hbp", "proj/b.lst"}) {
            QFile file(path(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SettingsRecord record;
        record.projectFile = path("proj").toStdString();
        m_configuration->MYCONFIGSAVE(record, m_boxes);
        const QString currentBefore = QDir::currentPath();

        SettingsDialog dialog(nullptr, *m_configuration, 2, m_boxes);
        QVERIFY(shownActive(dialog));
        struct Asked
        {
            QString title, folder, selectedFilter;
            QStringList filters;
            QFileDialog::FileMode mode = QFileDialog::AnyFile;
        } asked;
        answerStandardDialog([&](QFileDialog& picker) {
            asked = {picker.windowTitle(), picker.directory().absolutePath(), picker.selectedNameFilter(),
                     picker.nameFilters(), picker.fileMode()};
            // Both files show under "All files" only. The typed names pick their rows in the listing,
            // which the dialog reads in the background.
            picker.selectNameFilter(asked.filters.last());
            auto* listing = picker.findChild<QFileSystemModel*>();
            QVERIFY(listing);
            QVERIFY(QTest::qWaitFor([&] { return listing->rowCount(listing->index(path("proj"))) == 2; }));
            auto* names = picker.findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(names);
            names->setText("\"a.hbp\" \"b.lst\"");
            QMetaObject::invokeMethod(&picker, "accept");
        });
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_3"), Qt::LeftButton);
        QCOMPARE(asked.title, QString("Open File(s)"));
        QCOMPARE(QDir::toNativeSeparators(asked.folder), path("proj"));
        QCOMPARE(asked.mode, QFileDialog::ExistingFiles);
        QCOMPARE(asked.filters, QStringList({"Projects (hbp,hbc) (*.hbp *.hbc)", "Projects (.bc) (*.bc)",
                                             "Listing files (.lst) (*.lst)", "All files (*)"}));
        // The first filter is chosen; with the patterns hidden, Qt names it by its caption.
        QCOMPARE(asked.selectedFilter, QString("Projects (hbp,hbc)"));
        auto* box3 = control<QLineEdit>(dialog, "TextBox_3");
        QCOMPARE(box3->text(), path("proj/a.hbp") + " " + path("proj/b.lst") + " ");
        QCOMPARE(QDir::currentPath(), currentBefore);

        answerStandardDialog([](QFileDialog& picker) { picker.reject(); });
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_3"), Qt::LeftButton);
        QCOMPARE(box3->text(), QString());
        QCOMPARE(dialog.focusWidget(), box3);
    }

    void projectPickerShowsTheCaptionsAsWritten_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("Russian") << 1
                                 << QStringList({"Проекты (hbp,hbc)", "Проекты (.bc)", "Листинг файлов (.lst)",
                                                 "Все файлы"});
        QTest::newRow("English") << 2
                                 << QStringList({"Projects (hbp,hbc)", "Projects (.bc)", "Listing files (.lst)",
                                                 "All files"});
    }
    void projectPickerShowsTheCaptionsAsWritten()
    {
        QFETCH(int, language);
        QFETCH(QStringList, captions);
        SettingsDialog::setFilesPicker(nullptr);
        QDir(m_dir->path()).mkpath("proj");
        for (const char* name : {"proj/a.hbp", "proj/b.lst", "proj/c.txt"}) {
            QFile file(path(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SettingsRecord record;
        record.projectFile = path("proj").toStdString();
        m_configuration->MYCONFIGSAVE(record, m_boxes);

        SettingsDialog dialog(nullptr, *m_configuration, language, m_boxes);
        QVERIFY(shownActive(dialog));
        struct Seen
        {
            QStringList shown;
            QString current;
            QStringList listed;
        } seen;
        answerStandardDialog([&](QFileDialog& picker) {
            // What the user reads in the picker's file-type box.
            auto* types = picker.findChild<QComboBox*>("fileTypeCombo");
            QVERIFY(types);
            for (int i = 0; i < types->count(); ++i)
                seen.shown << types->itemText(i);
            seen.current = types->currentText();
            // The caption alone, yet its patterns still choose the files shown.
            auto* listing = picker.findChild<QFileSystemModel*>();
            QVERIFY(listing);
            const QModelIndex folder = listing->index(path("proj"));
            QVERIFY(QTest::qWaitFor([&] { return listing->rowCount(folder) >= 1; }));
            for (int row = 0; row < listing->rowCount(folder); ++row)
                if (listing->flags(listing->index(row, 0, folder)) & Qt::ItemIsEnabled)
                    seen.listed << listing->fileName(listing->index(row, 0, folder));
            picker.reject();
        });
        QTest::mouseClick(control<IconButton>(dialog, "BUTTON_3"), Qt::LeftButton);
        QCOMPARE(seen.shown, captions);
        QCOMPARE(seen.current, captions.first());
        QCOMPARE(seen.listed, QStringList({"a.hbp"}));
    }

    void superHeaderClickOpensTheDialogAndRebuildsTheText()
    {
        QtMessageBoxes::setRecording(true);
        test::WindowFixture f;
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));
        struct Seen
        {
            QString title, superAfter;
            bool modal = false;
        } seen;
        const int code = f.runMain([&](TableWindow& w) {
            GridBands* top = nullptr;
            for (GridBands* band : w.grid()->findChildren<GridBands*>())
                if (band->y() == 0)
                    top = band;
            QVERIFY(top);
            auto* poll = new QTimer(&w);
            connect(poll, &QTimer::timeout, poll, [&, poll] {
                auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr || !dialog->isVisible())
                    return;
                poll->stop();
                seen.title = dialog->windowTitle();
                seen.modal = dialog->isModal() && dialog->objectName() == "Form_Cnfg";
                dialog->findChild<QLineEdit*>("TextBox_2")->setText("/chosen/two/");
                QTest::mouseClick(dialog->findChild<IconButton*>("BUTTON_Save"), Qt::LeftButton);
            });
            poll->start(10);
            QTest::mouseClick(top, Qt::LeftButton, {}, {200, 20});
            seen.superAfter = w.grid()->superHeaderText();
        });
        QCOMPARE(code, 0);
        QCOMPARE(seen.title, QString("Настройка"));
        QVERIFY(seen.modal);
        QVERIFY2(seen.superAfter.contains(" Folder 2 - /chosen/two/"), qPrintable(seen.superAfter));
        QCOMPARE(QString::fromStdString(f.configuration().MYCONFIGLOAD().folder2), QString("/chosen/two/"));
    }

    void screenshot()
    {
        const QString folder = screenshotFolder();
        if (folder.isEmpty())
            QSKIP("TWINFOLD_SCREENSHOT_DIR names no folder");
        QDir().mkpath(folder);
        SettingsRecord record;
        record.folder1 = "/home/dev/myapp/";
        record.folder2 = "/home/dev/myapp-work/";
        record.projectFile = "/home/dev/myapp/myapp.hbp ";
        record.switches = {true, true, true, true, false, false, true};
        m_configuration->MYCONFIGSAVE(record, m_boxes);
        for (const int lang : {1, 2}) {
            SettingsDialog dialog(nullptr, *m_configuration, lang, m_boxes);
            QVERIFY(shownActive(dialog));
            QVERIFY(dialog.grab().save(folder + (lang == 1 ? "/settings-dialog-ru.png" : "/settings-dialog.png")));
        }
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
