#include "ui/base/Images.h"
#include "ui/widgets/IconButton.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QtTest>

using namespace twinfold;

namespace {

const QColor kBackground(0, 155, 173);

// A bar button: 210 x 60, icon pair, white caption turning black.
std::unique_ptr<IconButton> barButton()
{
    auto button = std::make_unique<IconButton>();
    button->setIconNames("iComp48x1", "iComp48x2");
    button->setCaption("Compare");
    button->setCaptionFont("Tahona", 12, true);
    button->setBackground(kBackground);
    button->resize(210, 60);
    return button;
}

void enter(QWidget* w)
{
    QEnterEvent event(QPointF(20, 20), QPointF(20, 20), w->mapToGlobal(QPointF(20, 20)));
    QApplication::sendEvent(w, &event);
}

void leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// A point of the fill that neither icon nor caption covers.
QColor fillPixel(QWidget* w)
{
    return QColor(w->grab().toImage().pixel(w->width() - 6, 4));
}

} // namespace

class IconButtonTest : public QObject
{
    Q_OBJECT
private slots:
    void hoverSwapsIconAndCaptionColour()
    {
        auto button = barButton();
        QCOMPARE(button->currentIconName(), QString("iComp48x1"));
        QCOMPARE(button->currentCaptionColour(), QColor(255, 255, 255));
        const QImage before = button->grab().toImage();

        enter(button.get());
        QVERIFY(button->isHovered());
        QCOMPARE(button->currentIconName(), QString("iComp48x2"));
        QCOMPARE(button->currentCaptionColour(), QColor(0, 0, 0));
        const QImage hovered = button->grab().toImage();
        QCOMPARE(QColor(hovered.pixel(0, 0)), QColor(Qt::black)); // the outline along the edge
        QCOMPARE(QColor(hovered.pixel(209, 30)), QColor(Qt::black));
        QVERIFY(hovered != before);

        leave(button.get());
        QCOMPARE(button->currentIconName(), QString("iComp48x1"));
        QCOMPARE(button->currentCaptionColour(), QColor(255, 255, 255));
        QCOMPARE(button->grab().toImage(), before);
    }

    // A frame drag through the window manager holds the pointer: the button may come under it and go
    // again without a leave reaching it. Its hover look follows where the pointer really is.
    void hoverFollowsThePointerWithoutALeave_data()
    {
        QTest::addColumn<QPoint>("pointerMovesTo"); // in the window, after the enter
        QTest::addColumn<QPoint>("buttonMovesTo");
        QTest::addColumn<bool>("hoveredAfter");
        QTest::newRow("pointer stays over it") << QPoint(60, 40) << QPoint(20, 20) << true;
        QTest::newRow("pointer gone, no leave") << QPoint(350, 250) << QPoint(20, 20) << false;
        QTest::newRow("button moved from under it") << QPoint(60, 40) << QPoint(150, 200) << false;
        QTest::newRow("button moved, still under it") << QPoint(60, 40) << QPoint(10, 10) << true;
    }
    void hoverFollowsThePointerWithoutALeave()
    {
        QFETCH(QPoint, pointerMovesTo);
        QFETCH(QPoint, buttonMovesTo);
        QFETCH(bool, hoveredAfter);
        QWidget window;
        window.resize(400, 300);
        auto* button = new IconButton(&window);
        button->setIconNames("iExit48x1", "iExit48x2");
        button->setCaption("Exit");
        button->setGeometry(20, 20, 210, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCursor::setPos(window.mapToGlobal(QPoint(60, 40)));
        enter(button);
        QVERIFY(button->isHovered());

        QCursor::setPos(window.mapToGlobal(pointerMovesTo));
        button->move(buttonMovesTo);
        if (hoveredAfter) {
            QTest::qWait(1000); // several looks at the pointer
            QVERIFY(button->isHovered());
            QCOMPARE(button->currentIconName(), QString("iExit48x2"));
        } else {
            QTRY_VERIFY(!button->isHovered());
            QCOMPARE(button->currentIconName(), QString("iExit48x1"));
            QCOMPARE(button->currentCaptionColour(), QColor(255, 255, 255));
        }
    }

    void fillIsInsetAndDarkensWhilePressed()
    {
        auto button = barButton();
        QCOMPARE(fillPixel(button.get()), kBackground);
        const QImage image = button->grab().toImage();
        QCOMPARE(QColor(image.pixel(2, 2)), kBackground);
        QCOMPARE(QColor(image.pixel(206, 56)), kBackground);
        QVERIFY(QColor(image.pixel(207, 57)) != kBackground); // 3 pixels kept at right and bottom
        QVERIFY(QColor(image.pixel(1, 1)) != kBackground);

        QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
        QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(100, 30));
        QVERIFY(button->isDown());
        QCOMPARE(button->fillColour(), std::optional<QColor>(QColor(0, 150, 168)));
        QCOMPARE(fillPixel(button.get()), QColor(0, 150, 168));
        QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(fillPixel(button.get()), kBackground);
    }

    void pressedColourRoundsEachComponent()
    {
        QCOMPARE(IconButton::pressedColour(QColor(255, 0, 0)), QColor(247, 0, 0));       // 247.35
        QCOMPARE(IconButton::pressedColour(QColor(35, 179, 15)), QColor(34, 174, 15));   // 33.95, 173.63, 14.55
        QCOMPARE(IconButton::pressedColour(QColor(240, 240, 240)), QColor(233, 233, 233)); // 232.8
    }

    void disabledButtonHasNoFillAndNoHover()
    {
        auto button = barButton();
        button->setEnabled(false);
        QVERIFY(!button->fillColour());
        QVERIFY(fillPixel(button.get()) != kBackground);
        enter(button.get());
        QVERIFY(!button->isHovered());
        QCOMPARE(button->currentIconName(), QString("iComp48x1"));

        auto noBackground = barButton();
        noBackground->setBackground(std::nullopt);
        QVERIFY(!noBackground->fillColour());
        QVERIFY(fillPixel(noBackground.get()) != kBackground);
    }

    void iconPlacement_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("left");
        QTest::newRow("bar 210x60") << QSize(210, 60) << 5;
        QTest::newRow("settings 240x80") << QSize(240, 80) << 21;
        QTest::newRow("backup 190x56") << QSize(190, 56) << 5;
        QTest::newRow("109 wide") << QSize(109, 80) << 5;
        QTest::newRow("110 wide, 64 high") << QSize(110, 64) << 5;
        QTest::newRow("110 wide, 65 high") << QSize(110, 65) << 21;
    }
    void iconPlacement()
    {
        QFETCH(QSize, size);
        QFETCH(int, left);
        auto button = barButton();
        button->resize(size);
        QCOMPARE(button->iconRect(), QRect(left, (size.height() - 48) / 2, 48, 48));
        // The caption lies between the icon's right edge and 2 pixels before the button's.
        QCOMPARE(button->captionRect(), QRect(left + 48, 0, size.width() - 2 - left - 48, size.height()));
    }

    void buttonWithoutCaptionCentresItsIcon()
    {
        IconButton button;
        button.setIconNames("iFolder48");
        button.setBackground(QColor(240, 240, 240));
        button.resize(60, 60);
        QCOMPARE(button.iconRect(), QRect(6, 6, 48, 48));
        enter(&button);
        QCOMPARE(button.currentIconName(), QString("iFolder48")); // no hover icon: the normal one stays
    }

    void missingIconShowsNothing()
    {
        auto button = barButton();
        button->setIconNames("4x1", "4x2");
        QVERIFY(button->iconRect().isNull());
        QCOMPARE(button->captionRect(), QRect(0, 0, 208, 60));
        enter(button.get());
        QCOMPARE(button->currentIconName(), QString("4x2"));
        QVERIFY(!button->grab().isNull());
    }

    void captionLinesBreakAtSemicolonAndCrLf()
    {
        IconButton button;
        button.setCaption("Сохранить;настройки");
        QCOMPARE(button.captionLines(), QStringList({"Сохранить", "настройки"}));
        button.setCaption("Create\r\narchive");
        QCOMPARE(button.captionLines(), QStringList({"Create", "archive"}));
        button.setCaption("");
        QVERIFY(button.captionLines().isEmpty());
    }

    void handCursorAndTabOrder()
    {
        auto button = barButton();
        QCOMPARE(button->cursor().hotSpot(), QPoint(6, 0));
        QCOMPARE(button->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
        button->setInTabOrder(false);
        QVERIFY(!(button->focusPolicy() & Qt::TabFocus));
        QVERIFY(button->focusPolicy() & Qt::ClickFocus);
    }
};

QTEST_MAIN(IconButtonTest)
#include "IconButtonTest.moc"
