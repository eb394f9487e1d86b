#include "Controls.h"
#include "WindowFixture.h"

#include "ui/window/ButtonBar.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/widgets/IconButton.h"
#include "ui/base/Images.h"
#include "core/ProgramInfo.h"
#include "ui/window/LauncherWindow.h"
#include "ui/base/Metrics.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace twinfold;
using twinfold::test::control;
using twinfold::test::WindowFixture;

namespace {

struct Place
{
    const char* name;
    QRect rect;
};

// Where the title area, the grid and the flag stand for a client size.
QList<Place> placesFor(int cw, int ch)
{
    return {
        {"Label_0", {148, 0, cw - 148, 98}},
        {"Label_1", {148, 0, cw - 148, 49}},
        {"Label_2", {148, 49, cw - 148, 49}},
        {"Label_3", {148, 98, cw - 148, 49}},
        {"Image_1", {cw - 30, 10, 22, 20}},
        {"oBrw1", {0, 148, cw, ch - 148 - 70}},
    };
}

} // namespace

class TableWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QtMessageBoxes::setRecording(true);
        QtMessageBoxes::clearShownBoxes();
    }

    void controlsFollowTheClientSize_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::newRow("wide") << QSize(1300, 900);
        QTest::newRow("narrow") << QSize(800, 560);
    }
    void controlsFollowTheClientSize()
    {
        QFETCH(QSize, client);
        WindowFixture f;
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));
        struct Seen
        {
            QList<QRect> places;
            QRect memoBefore, memoAfter, stripBefore, stripAfter, comboBefore, comboAfter;
            int buttonTop = 0;
            QList<int> buttonLefts;
        } seen;
        int code = f.runMain([&](TableWindow& w) {
            seen.memoBefore = control<QWidget>(w, "Edit_Memo")->geometry();
            seen.stripBefore = control<QWidget>(w, "Label_StatusBar")->geometry();
            seen.comboBefore = control<QWidget>(w, "ComboEx_1")->geometry();
            w.resize(client);
            QApplication::processEvents();
            for (const Place& place : placesFor(client.width(), client.height()))
                seen.places << control<QWidget>(w, place.name)->geometry();
            seen.memoAfter = control<QWidget>(w, "Edit_Memo")->geometry();
            seen.stripAfter = control<QWidget>(w, "Label_StatusBar")->geometry();
            seen.comboAfter = control<QWidget>(w, "ComboEx_1")->geometry();
            for (const char* name : ButtonBar::kBrowseSet)
                seen.buttonLefts << w.bar()->button(QLatin1String(name))->x();
            seen.buttonTop = w.bar()->button(QStringLiteral("oBut_Exit"))->y();
        });
        QCOMPARE(code, 0);
        const QList<Place> expected = placesFor(client.width(), client.height());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(seen.places[i] == expected[i].rect,
                     qPrintable(QStringLiteral("%1: %2,%3 %4x%5").arg(QLatin1String(expected[i].name)).arg(seen.places[i].x()).arg(seen.places[i].y()).arg(seen.places[i].width()).arg(seen.places[i].height())));
        // The size handler leaves the log box, the status strip and the selector where they were made.
        QCOMPARE(seen.memoAfter, seen.memoBefore);
        QCOMPARE(seen.stripAfter, seen.stripBefore);
        QCOMPARE(seen.comboAfter, seen.comboBefore);
        const BarLayout layout = barLayout(client.width(), client.height());
        QCOMPARE(seen.buttonTop, layout.top);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(seen.buttonLefts[i], layout.left[i]);
    }

    void sizeRulesOfTheWindow()
    {
        WindowFixture f;
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));
        QSize after;
        QSize afterCancel;
        bool fixed = false, maximizeOff = false, minimizeOn = false, maximizeBack = false;
        bool sameWindow = false, stillFocused = false;
        bool exitDisabled = false, closed = false;
        int code = f.runMain([&](TableWindow& w) {
            w.resize(600, 400);
            QApplication::processEvents();
            // The minimum is the outer size, frame included.
            after = w.frameGeometry().size();
            // The copy views switch the sizable frame and the maximize button off, never minimize.
            QApplication::setActiveWindow(&w);
            w.grid()->setFocus();
            const WId native = w.winId();
            w.setResizable(false);
            fixed = w.minimumSize() == w.size() && w.maximumSize() == w.size();
            maximizeOff = !w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint) &&
                          !w.windowHandle()->flags().testFlag(Qt::WindowMaximizeButtonHint);
            minimizeOn = w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint) &&
                         w.windowHandle()->flags().testFlag(Qt::WindowMinimizeButtonHint);
            // The same native window, still visible, active and with the grid focused: a window
            // made anew comes back from a window manager without activation.
            QApplication::processEvents();
            sameWindow = w.winId() == native && w.isVisible();
            stillFocused = w.isActiveWindow() && w.grid()->hasFocus();
            // On again, with the same minimum.
            w.setResizable(true);
            maximizeBack = w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint) &&
                           w.windowHandle()->flags().testFlag(Qt::WindowMaximizeButtonHint);
            sameWindow = sameWindow && w.winId() == native;
            w.resize(500, 300);
            QApplication::processEvents();
            afterCancel = w.frameGeometry().size();
            // Exit is disabled before the window closes, so a second press does nothing.
            IconButton* exit = w.bar()->button(QStringLiteral("oBut_Exit"));
            QTest::mouseClick(exit, Qt::LeftButton);
            exitDisabled = !exit->isEnabled();
            closed = !w.isVisible();
        });
        QCOMPARE(code, 0);
        QCOMPARE(after, QSize(780, 500));
        QCOMPARE(afterCancel, QSize(780, 500));
        QVERIFY(fixed);
        QVERIFY(maximizeOff);
        QVERIFY(minimizeOn);
        QVERIFY(maximizeBack);
        QVERIFY(sameWindow);
        QVERIFY(stillFocused);
        QVERIFY(exitDisabled);
        QVERIFY(closed);
    }

    void selectorOffersTheFiveLanguagesWithTheirFlags()
    {
        WindowFixture f;
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"), 4);
        struct Seen
        {
            QStringList texts;
            QList<QImage> icons;
            int selected = -1, comboLeft = 0, clientWidth = 0;
            bool flagIsByelorussian = false, flagIsKazakhAfterPick = false;
            QString tooltip;
        } seen;
        int code = f.runMain([&](TableWindow& w) {
            auto* combo = w.findChild<QComboBox*>(QStringLiteral("ComboEx_1"));
            auto* flag = w.findChild<QLabel*>(QStringLiteral("Image_1"));
            for (int i = 0; i < combo->count(); ++i) {
                seen.texts << combo->itemText(i);
                seen.icons << combo->itemIcon(i).pixmap(16, 16).toImage();
            }
            seen.selected = combo->currentIndex();
            seen.tooltip = combo->toolTip();
            seen.flagIsByelorussian = flag->pixmap().toImage() == Images::pixmap(QStringLiteral("FLAG_BYR")).toImage();
            QTest::mouseClick(flag, Qt::LeftButton);
            seen.comboLeft = combo->x();
            seen.clientWidth = w.width();
            combo->hidePopup();
            w.pickLanguage(5);
            seen.flagIsKazakhAfterPick =
                flag->pixmap().toImage() == Images::pixmap(QStringLiteral("FLAG_KZN")).toImage();
        });
        QCOMPARE(code, 0);
        QCOMPARE(seen.texts, QStringList({"Русский (Russian)", "Английский (English)", "Украинский (Ukrainian)",
                                          "Белорусский (Byelorussian)", "Казахский (Kazakh)"}));
        const char* flags[] = {"FLAG_RU", "FLAG_EN", "FLAG_UK", "FLAG_BYR", "FLAG_KZN"};
        for (int i = 0; i < 5; ++i)
            QVERIFY2(seen.icons[i] == Images::pixmap(QLatin1String(flags[i])).toImage(), flags[i]);
        QCOMPARE(seen.selected, 3);
        QCOMPARE(seen.tooltip, QStringLiteral("Выбор языка / Select lang DBF"));
        QVERIFY(seen.flagIsByelorussian);
        QCOMPARE(seen.comboLeft, seen.clientWidth - 280);
        QVERIFY(seen.flagIsKazakhAfterPick);
        QCOMPARE(f.configuration().INIGETLANGPROG("", "SetLang"), 5);
    }

    // Qt's own texts (standard buttons, pickers, key names) are Russian in language 1 only, from the
    // start and after a pick in the language list.
    void standardTextsFollowTheWindowsLanguage_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("picked");
        QTest::addColumn<QString>("atStart");
        QTest::addColumn<QString>("afterPick");
        QTest::newRow("English, then Russian") << 2 << 1 << "Cancel" << "Отмена";
        QTest::newRow("Russian, then Kazakh") << 1 << 5 << "Отмена" << "Cancel";
        QTest::newRow("Ukrainian, then English") << 3 << 2 << "Cancel" << "Cancel";
    }
    void standardTextsFollowTheWindowsLanguage()
    {
        QFETCH(int, stored);
        QFETCH(int, picked);
        QFETCH(QString, atStart);
        QFETCH(QString, afterPick);
        WindowFixture f;
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"), stored);
        auto cancelText = [] {
            QDialogButtonBox buttons(QDialogButtonBox::Cancel);
            return buttons.button(QDialogButtonBox::Cancel)->text();
        };
        QString start, after;
        int code = f.runMain([&](TableWindow& w) {
            start = cancelText();
            w.pickLanguage(picked);
            after = cancelText();
        });
        QCOMPARE(code, 0);
        QCOMPARE(start, atStart);
        QCOMPARE(after, afterPick);
    }

    void noticeLightsUpUnderTheMouse()
    {
        WindowFixture f;
        f.configure(f.folder1(), f.folder2(), f.path("p1/demo.hbp"));
        struct Look
        {
            QColor colour;
            int pixels = 0;
        };
        Look over, away;
        QString text;
        int aboutBoxes = 0;
        int expectedOver = 0, expectedAway = 0;
        int code = f.runMain([&](TableWindow& w) {
            auto* notice = w.findChild<QLabel*>(QStringLiteral("Label_3"));
            text = notice->text();
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(notice, &enter);
            over = {notice->palette().color(QPalette::WindowText), notice->font().pixelSize()};
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(notice, &leave);
            away = {notice->palette().color(QPalette::WindowText), notice->font().pixelSize()};
            QtMessageBoxes::clearShownBoxes();
            QTest::mouseClick(notice, Qt::LeftButton);
            for (const QtMessageBoxes::ShownBox& box : QtMessageBoxes::shownBoxes())
                aboutBoxes += box.title == QLatin1String("About");
            expectedOver = makeFont(QStringLiteral("Comic Sans MS"), 14).pixelSize();
            expectedAway = makeFont(QStringLiteral("Comic Sans MS"), 12).pixelSize();
        });
        QCOMPARE(code, 0);
        QCOMPARE(text, QString::fromLatin1(kAuthorNotice));
        QCOMPARE(over.colour, QColor(255, 0, 0));
        QCOMPARE(over.pixels, expectedOver);
        QCOMPARE(away.colour, QColor(255, 255, 255));
        QCOMPARE(away.pixels, expectedAway);
        QCOMPARE(aboutBoxes, 1);
    }
};

QTEST_MAIN(TableWindowTest)
#include "TableWindowTest.moc"
