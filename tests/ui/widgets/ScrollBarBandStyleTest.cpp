// The log box's scroll bar, painted in bands: every pixel must come out as the application's own
// style draws it, whatever the bar's length (shorter than a band, a band and one pixel, many bands),
// where its slider stands and which part is pressed or under the mouse; a horizontal bar is drawn
// as the style draws it.
#include "ui/widgets/ScrollBarBandStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QtTest>

#include <memory>

using namespace twinfold;

namespace {

QImage drawn(QStyle* style, const QStyleOptionSlider& option)
{
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 30, 90));
    QPainter painter(&image);
    style->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
    return image;
}

} // namespace

class ScrollBarBandStyleTest : public QObject
{
    Q_OBJECT

private slots:
    void paintsWhatTheStyleItselfPaints_data();
    void paintsWhatTheStyleItselfPaints();
    void keptBandsFollowTheSliderAndTheState();
    void aBarGivenTheStyleLooksAsBefore();
};

void ScrollBarBandStyleTest::paintsWhatTheStyleItselfPaints_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("active");
    QTest::addColumn<bool>("sunken");
    const int vertical = Qt::Vertical, horizontal = Qt::Horizontal;
    QTest::newRow("shorter than a band") << vertical << 40 << 50 << int(QStyle::SC_None) << false;
    QTest::newRow("one band exactly") << vertical << 64 << 0 << int(QStyle::SC_None) << false;
    QTest::newRow("a band and a pixel") << vertical << 65 << 100 << int(QStyle::SC_None) << false;
    QTest::newRow("log box height, top") << vertical << 880 << 0 << int(QStyle::SC_None) << false;
    QTest::newRow("log box height, middle") << vertical << 880 << 37 << int(QStyle::SC_None) << false;
    QTest::newRow("log box height, end") << vertical << 880 << 100 << int(QStyle::SC_None) << false;
    QTest::newRow("slider under the mouse") << vertical << 700 << 60 << int(QStyle::SC_ScrollBarSlider) << false;
    QTest::newRow("slider pressed") << vertical << 700 << 60 << int(QStyle::SC_ScrollBarSlider) << true;
    QTest::newRow("down arrow pressed") << vertical << 333 << 90 << int(QStyle::SC_ScrollBarAddLine) << true;
    QTest::newRow("page above pressed") << vertical << 333 << 90 << int(QStyle::SC_ScrollBarSubPage) << true;
    QTest::newRow("horizontal, long") << horizontal << 1300 << 25 << int(QStyle::SC_None) << false;
    QTest::newRow("horizontal, right arrow pressed")
        << horizontal << 200 << 75 << int(QStyle::SC_ScrollBarAddLine) << true;
}

void ScrollBarBandStyleTest::paintsWhatTheStyleItselfPaints()
{
    QFETCH(int, orientation);
    QFETCH(int, length);
    QFETCH(int, value);
    QFETCH(int, active);
    QFETCH(bool, sunken);
    // The style the bands are made for, whichever the platform would pick by itself.
    const std::unique_ptr<QStyle> own(QStyleFactory::create(QStringLiteral("fusion")));
    ScrollBarBandStyle banded(QStyleFactory::create(QStringLiteral("fusion")));

    QStyleOptionSlider option;
    option.orientation = Qt::Orientation(orientation);
    const int thickness = own->pixelMetric(QStyle::PM_ScrollBarExtent);
    option.rect = option.orientation == Qt::Vertical ? QRect(0, 0, thickness, length) : QRect(0, 0, length, thickness);
    option.minimum = 0;
    option.maximum = 100;
    option.sliderPosition = option.sliderValue = value;
    option.pageStep = 20;
    option.singleStep = 1;
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SubControl(active);
    option.state = QStyle::State_Enabled;
    if (option.orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    if (active != QStyle::SC_None)
        option.state |= sunken ? QStyle::State_Sunken : QStyle::State_MouseOver;
    option.palette = QApplication::palette();

    const QImage plain = drawn(own.get(), option);
    // The fixture draws something: the bar is not the background it was drawn on.
    QVERIFY(plain != drawn(own.get(), QStyleOptionSlider()));
    QCOMPARE(drawn(&banded, option), plain);
}

void ScrollBarBandStyleTest::keptBandsFollowTheSliderAndTheState()
{
    // One style through a whole run of slider positions, as the log box moves it file by file, with
    // the mouse over the slider and on an arrow in between: the bands kept from earlier paints must
    // never show a slider that has moved on, nor a state that has changed.
    const std::unique_ptr<QStyle> own(QStyleFactory::create(QStringLiteral("fusion")));
    ScrollBarBandStyle banded(QStyleFactory::create(QStringLiteral("fusion")));
    QStyleOptionSlider option;
    option.orientation = Qt::Vertical;
    option.rect = QRect(0, 0, own->pixelMetric(QStyle::PM_ScrollBarExtent), 880);
    option.minimum = 0;
    option.maximum = 400;
    option.pageStep = 30;
    option.singleStep = 1;
    option.subControls = QStyle::SC_All;
    option.palette = QApplication::palette();
    for (int value = 0; value <= option.maximum; value += 3) {
        option.sliderPosition = option.sliderValue = value;
        option.state = QStyle::State_Enabled;
        option.activeSubControls = QStyle::SC_None;
        if (value % 51 == 0) {
            option.state |= QStyle::State_MouseOver;
            option.activeSubControls = QStyle::SC_ScrollBarSlider;
        } else if (value % 37 == 0) {
            option.state |= QStyle::State_Sunken;
            option.activeSubControls = QStyle::SC_ScrollBarAddLine;
        }
        QVERIFY2(drawn(&banded, option) == drawn(own.get(), option), qPrintable(QString::number(value)));
    }
    // A palette of another colour is another picture.
    option.palette.setColor(QPalette::Button, QColor(40, 120, 40));
    QCOMPARE(drawn(&banded, option), drawn(own.get(), option));
}

void ScrollBarBandStyleTest::aBarGivenTheStyleLooksAsBefore()
{
    // Two bars alike but for the style, the way the log box has it: one grab each, with the slider
    // moved between them as the copy moves it.
    QScrollBar plain(Qt::Vertical), banded(Qt::Vertical);
    banded.setStyle(scrollBarBandStyle());
    for (QScrollBar* bar : {&plain, &banded}) {
        bar->resize(bar->sizeHint().width(), 777);
        bar->setRange(0, 5000);
        bar->setPageStep(40);
    }
    for (int value : {0, 1234, 4999, 5000}) {
        plain.setValue(value);
        banded.setValue(value);
        QCOMPARE(banded.grab().toImage(), plain.grab().toImage());
    }
}

QTEST_MAIN(ScrollBarBandStyleTest)
#include "ScrollBarBandStyleTest.moc"
