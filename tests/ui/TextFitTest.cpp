// The boxes and the language list are sized from their texts, at the base font size of the screen the
// test runs on: TWINFOLD_TEST_SCREEN ("1920x1080@96") gives the offscreen screen's size and dpi, so one
// run sees S = 18 and another the smallest S.

#include "WindowFixture.h"
#include "ui/base/Metrics.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/menus/InfoDialogs.h"
#include "ui/window/LanguageCombo.h"
#include "ui/window/LauncherWindow.h"
#include "ui/window/TableWindow.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace twinfold;
using twinfold::test::WindowFixture;

namespace {

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

struct BoxLook
{
    bool found = false;
    bool wraps = true;
    QString text;
    QRect outer;
    QRect labelRect;
    QFont labelFont;
};

// Runs show, which opens a message box modally, and notes how the box looks once it is up.
BoxLook lookAtBox(const std::function<void()>& show)
{
    BoxLook look;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [&look, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        poll->stop();
        // Let the box settle: a layout request after the first sizing must not wrap it again.
        QApplication::postEvent(box, new QEvent(QEvent::LayoutRequest));
        QApplication::processEvents();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        look.found = label != nullptr;
        if (label != nullptr) {
            look.wraps = label->wordWrap();
            look.text = label->text();
            look.labelRect = label->contentsRect();
            look.labelFont = label->font();
        }
        look.outer = box->frameGeometry();
        box->button(QMessageBox::Ok)->click();
    });
    poll->start(10);
    show();
    delete poll;
    return look;
}

// Every line of the text lies whole inside the label: no wrap, no cut.
void verifyLinesWhole(const BoxLook& look)
{
    QVERIFY(look.found);
    QVERIFY(!look.wraps);
    const QFontMetrics metrics(look.labelFont);
    const QStringList lines = look.text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= look.labelRect.width(),
                 qPrintable(QStringLiteral("%1 px > %2 px: %3")
                                .arg(metrics.horizontalAdvance(line))
                                .arg(look.labelRect.width())
                                .arg(line)));
    QVERIFY(lines.size() * metrics.lineSpacing() <= look.labelRect.height() + metrics.leading());
    QVERIFY2(availableArea().contains(look.outer), qPrintable(QStringLiteral("box %1,%2 %3x%4")
                                                                  .arg(look.outer.x())
                                                                  .arg(look.outer.y())
                                                                  .arg(look.outer.width())
                                                                  .arg(look.outer.height())));
}

struct ListLook
{
    bool shown = false;
    QRect box;  // the selector, in screen coordinates
    QRect list; // its open list
    QStringList texts;
    QList<QRect> rows;     // each entry's place in the list's viewport
    QList<int> needed;     // what each entry's painter asks for
    QList<int> textWidths; // text and flag, measured in the list's font
    QRect viewport;
};

ListLook lookAtOpenList(TableWindow& window)
{
    ListLook look;
    auto* combo = window.findChild<LanguageCombo*>(QStringLiteral("ComboEx_1"));
    auto* flag = window.findChild<QLabel*>(QStringLiteral("Image_1"));
    if (combo == nullptr || flag == nullptr)
        return look;
    QTest::mouseClick(flag, Qt::LeftButton);
    QApplication::processEvents();
    QAbstractItemView* list = combo->view();
    look.shown = list->isVisible();
    look.box = QRect(combo->mapToGlobal(QPoint(0, 0)), combo->size());
    // A popup has no frame under a window manager; the offscreen platform gives it one.
    look.list = list->window()->geometry();
    look.viewport = list->viewport()->rect();
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < combo->count(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        look.texts << combo->itemText(row);
        look.rows << list->visualRect(index);
        look.needed << list->sizeHintForIndex(index).width();
        look.textWidths << metrics.horizontalAdvance(combo->itemText(row)) + combo->iconSize().width();
    }
    combo->hidePopup();
    return look;
}

} // namespace

class TextFitTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without any font the platform draws boxes for characters, and no text measures as it would.
        QVERIFY2(!QFontDatabase::families().isEmpty(), "the platform has no fonts");
    }

    void init()
    {
        QtMessageBoxes::setRecording(false);
        // The boxes are made under the table window's default font, "Tahona" at S.
        setDefaultFont(QStringLiteral("Tahona"), MODESIZEFONT());
    }

    void aboutBoxShowsEachLineWhole()
    {
        const BoxLook look = lookAtBox([] { MSGABOUT(true); });
        verifyLinesWhole(look);
        // The system line in one piece, as the platform reports it.
        QVERIFY(look.text.split(QLatin1Char('\n')).contains(QString::fromStdString(MSGABOUT(false)[3])));
    }

    void aboutBoxFromTheNoticeStandsOverTheTableWindow()
    {
        WindowFixture f;
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));
        QDir().mkpath(QString::fromStdString(f.work() + "/BACKUP"));
        BoxLook look;
        QRect window;
        const int code = f.runMain([&](TableWindow& w) {
            window = w.frameGeometry();
            auto* notice = w.findChild<QLabel*>(QStringLiteral("Label_3"));
            QVERIFY(notice);
            look = lookAtBox([notice] { QTest::mouseClick(notice, Qt::LeftButton); });
        });
        QCOMPARE(code, 0);
        verifyLinesWhole(look);
        // Centred over the window it was opened from, as far as the screen lets it.
        QVERIFY(qAbs(look.outer.center().x() - window.center().x()) <= 1 ||
                look.outer.left() == availableArea().left() || look.outer.right() == availableArea().right());
    }

    void informationBoxesKeepTheirLines_data()
    {
        QTest::addColumn<QString>("text");
        QList<FontDescription> fonts(
            4, FontDescription{QStringLiteral("Times New Roman"), 16, false, false, false, false, 0});
        QTest::newRow("fonts dialog") << fontsInfoText(QStringLiteral("Фонт: Tahona  размер: 18"), fonts);
        QTest::newRow("column widths") << columnWidthInfoText(
            {QStringLiteral("№№"), QString(), QString(), QStringLiteral(" Files")}, {60, 48, 48, 300});
        QTest::newRow("hyphenated path")
            << QStringLiteral("/home/user/projects/twinfold-7.3.0-fc-v793/backup-2016-04-01/archive.zip\r\n"
                              "Can not create the archive !");
    }
    void informationBoxesKeepTheirLines()
    {
        QFETCH(QString, text);
        const BoxLook look =
            lookAtBox([&] { QtMessageBoxes::showInformation(nullptr, QStringLiteral("Info"), text); });
        verifyLinesWhole(look);
    }

    void aLineWiderThanTheScreenWrapsInsideIt()
    {
        // No box may leave the screen: past its width wrapping is the only way to show the text.
        const QString words = QStringLiteral("word ").repeated(availableArea().width() / 8);
        const BoxLook look =
            lookAtBox([&] { QtMessageBoxes::showStop(nullptr, QStringLiteral("Stop"), words); });
        QVERIFY(look.found);
        QVERIFY(look.wraps);
        QVERIFY(availableArea().contains(look.outer));
    }

    void titleLinesLieWholeBesideTheFlag_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("width"); // client width; 0: the narrowest the window may be
        for (int language : {1, 2}) {
            const char* name = language == 1 ? "Russian" : "English";
            QTest::newRow(qPrintable(QStringLiteral("%1, narrowest").arg(QLatin1String(name)))) << language << 0;
            QTest::newRow(qPrintable(QStringLiteral("%1, 1022 wide").arg(QLatin1String(name)))) << language << 1022;
            QTest::newRow(qPrintable(QStringLiteral("%1, 1900 wide").arg(QLatin1String(name)))) << language << 1900;
        }
    }
    void titleLinesLieWholeBesideTheFlag()
    {
        // The two title lines are centred over the whole width right of the icon, and the flag stands
        // 30 pixels from the right edge: a line wider than the room left of the flag would run under
        // it and be cut at both ends in a narrow window.
        QFETCH(int, language);
        QFETCH(int, width);
        WindowFixture f;
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"), language);
        QDir().mkpath(QString::fromStdString(f.work() + "/BACKUP"));
        const int code = f.runMain([&](TableWindow& w) {
            w.resize(width == 0 ? w.minimumWidth() : width, w.height());
            QApplication::processEvents();
            const int flagLeft = w.findChild<QLabel*>(QStringLiteral("Image_1"))->x();
            const QFont full = makeFont(QStringLiteral("Comic Sans MS"), MODESIZEFONT() * 13 / 10, true);
            auto* line1 = w.findChild<QLabel*>(QStringLiteral("Label_1"));
            auto* line2 = w.findChild<QLabel*>(QStringLiteral("Label_2"));
            QVERIFY(line1 && line2);
            // Where the text ends in a font: centred in its label.
            auto end = [](const QLabel* label, const QFont& font) {
                return label->x() + (label->width() + QFontMetrics(font).horizontalAdvance(label->text())) / 2;
            };
            for (const QLabel* label : {line1, line2})
                QVERIFY2(end(label, label->font()) <= flagLeft,
                         qPrintable(QStringLiteral("%1 at %2 px ends at %3, the flag at %4")
                                        .arg(label->text())
                                        .arg(label->font().pixelSize())
                                        .arg(end(label, label->font()))
                                        .arg(flagLeft)));
            // Both lines in one size, as one title; their own size wherever they fit in it.
            QCOMPARE(line1->font(), line2->font());
            if (end(line1, full) <= flagLeft && end(line2, full) <= flagLeft)
                QCOMPARE(line1->font().pixelSize(), full.pixelSize());
            else
                QVERIFY(line1->font().pixelSize() < full.pixelSize());
        });
        QCOMPARE(code, 0);
    }

    void languageListShowsEveryNameWhole_data()
    {
        QTest::addColumn<bool>("windowLow");
        QTest::newRow("window at the top: list below") << false;
        QTest::newRow("selector near the screen's bottom: list above") << true;
    }
    void languageListShowsEveryNameWhole()
    {
        QFETCH(bool, windowLow);
        WindowFixture f;
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"), 4);
        QDir().mkpath(QString::fromStdString(f.work() + "/BACKUP"));
        ListLook look;
        const int code = f.runMain([&](TableWindow& w) {
            if (windowLow) {
                // Only the title area above the bottom of the screen.
                w.move(w.x(), availableArea().bottom() - 60);
                QApplication::processEvents();
            }
            look = lookAtOpenList(w);
        });
        QCOMPARE(code, 0);
        QVERIFY(look.shown);
        QCOMPARE(look.texts.size(), 5);
        QVERIFY(availableArea().contains(look.list));
        if (windowLow)
            QVERIFY2(look.list.bottom() < look.box.top(),
                     qPrintable(QStringLiteral("list %1..%2, box from %3")
                                    .arg(look.list.top())
                                    .arg(look.list.bottom())
                                    .arg(look.box.top())));
        else
            QVERIFY2(
                look.list.top() > look.box.bottom(),
                qPrintable(
                    QStringLiteral("list from %1, box to %2").arg(look.list.top()).arg(look.box.bottom())));
        for (int row = 0; row < look.texts.size(); ++row) {
            const QString why = QStringLiteral("%1: %2 px for %3 and %4 px; row %5,%6 %7x%8 in %9x%10")
                                    .arg(look.texts[row])
                                    .arg(look.rows[row].width())
                                    .arg(look.needed[row])
                                    .arg(look.textWidths[row])
                                    .arg(look.rows[row].x())
                                    .arg(look.rows[row].y())
                                    .arg(look.rows[row].width())
                                    .arg(look.rows[row].height())
                                    .arg(look.viewport.width())
                                    .arg(look.viewport.height());
            QVERIFY2(look.rows[row].width() >= look.needed[row], qPrintable(why));
            QVERIFY2(look.rows[row].width() > look.textWidths[row], qPrintable(why));
            // Every entry in sight, none behind a scroll.
            QVERIFY2(look.viewport.contains(look.rows[row]), qPrintable(why));
        }
    }
};

int main(int argc, char** argv)
{
    // The offscreen platform reads its screens from a file; the screen is the one named in the
    // environment, like "1366x768@96". The base dpi is the screen's own, so Qt scales nothing and the
    // program sees the dpi, as on a display set to large fonts.
    const QString wanted = qEnvironmentVariable("TWINFOLD_TEST_SCREEN", QStringLiteral("1920x1080@96"));
    const QRegularExpressionMatch parts =
        QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)@(\\d+)$")).match(wanted);
    if (!parts.hasMatch())
        qFatal("TWINFOLD_TEST_SCREEN must read WIDTHxHEIGHT@DPI");
    // The platform's options are split at every ':', so the file goes by a path relative to the
    // current folder: a Windows drive ("C:") would cut an absolute one in two.
    QTemporaryDir folder(QDir::current().filePath(QStringLiteral("text-fit-screen-XXXXXX")));
    const QString config = QDir::current().relativeFilePath(folder.filePath(QStringLiteral("screen.json")));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen description");
    file.write(
        QStringLiteral("{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": "
                       "%2, \"logicalDpi\": %3, \"logicalBaseDpi\": %3, \"dpr\": 1}]}")
            .arg(parts.captured(1), parts.captured(2), parts.captured(3))
            .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    QApplication application(argc, argv);
    TextFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TextFitTest.moc"
