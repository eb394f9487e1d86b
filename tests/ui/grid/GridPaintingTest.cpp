#include "ui/grid/GridPainting.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace twinfold;

namespace {

// The left and right ends of the dark pixels in the rows [top, bottom) of the picture; -1 when none.
QPair<int, int> inkSpan(const QImage& image, int top, int bottom)
{
    int left = -1, right = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (left < 0 || x < left)
                    left = x;
                right = qMax(right, x);
            }
    return {left, right};
}

} // namespace

class GridPaintingTest : public QObject
{
    Q_OBJECT

private slots:
    // A two-line cell shows folder 1 over folder 2: the same text must stand at the same place on
    // both lines, whatever the column's alignment, trailing blanks of the fields included.
    void bothLinesOfACellLineUp_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("line");
        QTest::newRow("time, right") << int(Qt::AlignRight) << QStringLiteral("09:40:00  ");
        QTest::newRow("empty date, centred") << int(Qt::AlignHCenter) << QStringLiteral("  .  .  ");
        QTest::newRow("status, centred") << int(Qt::AlignHCenter) << QStringLiteral("new   ");
        QTest::newRow("size, right") << int(Qt::AlignRight) << QStringLiteral("      1 234");
        QTest::newRow("file, left") << int(Qt::AlignLeft) << QStringLiteral(" 1: main.prg");
    }
    void bothLinesOfACellLineUp()
    {
        QFETCH(int, alignment);
        QFETCH(QString, line);
        QImage image(240, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(18);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            drawAreaText(painter, image.rect(), line + QStringLiteral("\r\n") + line, Qt::Alignment(alignment));
        }
        const int half = QFontMetrics(font).lineSpacing();
        const QPair<int, int> first = inkSpan(image, 0, half);
        const QPair<int, int> second = inkSpan(image, half, image.height());
        QVERIFY(first.first >= 0 && second.first >= 0);
        QCOMPARE(second, first);
    }
};

QTEST_MAIN(GridPaintingTest)
#include "GridPaintingTest.moc"
