#include "ui/base/Metrics.h"
#include "ui/base/TableFonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QtTest>

using namespace twinfold;

class MetricsTest : public QObject
{
    Q_OBJECT
private slots:
    void baseFontSizeFollowsScreenHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("normal");
        QTest::addColumn<int>("large");
        QTest::newRow("600") << 600 << 12 << 10;
        QTest::newRow("599") << 599 << 14 << 14;
        QTest::newRow("720") << 720 << 14 << 14;
        QTest::newRow("768") << 768 << 14 << 12;
        QTest::newRow("800") << 800 << 16 << 14;
        QTest::newRow("900") << 900 << 14 << 14;
        QTest::newRow("1024") << 1024 << 14 << 14;
        QTest::newRow("1049") << 1049 << 14 << 14;
        QTest::newRow("1050") << 1050 << 18 << 15;
        QTest::newRow("1080") << 1080 << 18 << 15;
        QTest::newRow("1081") << 1081 << 14 << 14;
        QTest::newRow("1152") << 1152 << 20 << 18;
        QTest::newRow("1199") << 1199 << 14 << 14;
        QTest::newRow("1200") << 1200 << 24 << 22;
        QTest::newRow("1440") << 1440 << 24 << 22;
        QTest::newRow("0") << 0 << 14 << 14;
    }
    void baseFontSizeFollowsScreenHeight()
    {
        QFETCH(int, height);
        QFETCH(int, normal);
        QFETCH(int, large);
        QCOMPARE(modeSizeFont(height, false), normal);
        QCOMPARE(modeSizeFont(height, true), large);
    }

    void primaryScreenGivesTheRule()
    {
        QCOMPARE(MODESIZEFONT(), modeSizeFont(screenHeight(), LARGEFONTS()));
        QCOMPARE(LARGEFONTS(), logicalDpiX() == 120);
        QVERIFY(taskbarHeight() >= 0);
        QVERIFY(horizontalScrollBarHeight() > 0);
        QVERIFY(verticalScrollBarWidth() > 0);
    }

    void fontsAreMadeAtPointsTimesDpiOver72()
    {
        const QFont font = makeFont("Arial", 12, true, false, true, false);
        QCOMPARE(font.pixelSize(), int(std::lround(12 * logicalDpiY() / 72.0)));
        QVERIFY(font.bold());
        QVERIFY(font.underline());
        QVERIFY(!font.italic());
        for (int points = 5; points <= 30; ++points)
            QCOMPARE(pixelsToPoints(pointsToPixels(points)), points);
    }

    void textWidthOfLettersAndOfNothing()
    {
        QCOMPARE(GETTXTWIDTH(3, 14, QString("Arial")), GETTXTWIDTH(QString("AAA"), 14, QString("Arial")));
        QCOMPARE(GETTXTWIDTH(QString("AAA"), 14, QString("Arial")),
                 QFontMetrics(makeFont("Arial", 14)).horizontalAdvance("AAA"));
        QVERIFY(GETTXTWIDTH(3, 14, QString("Arial")) > GETTXTWIDTH(2, 14, QString("Arial")));
        QVERIFY(GETTXTWIDTH(3, 24, QString("Arial")) > GETTXTWIDTH(3, 12, QString("Arial")));
        QCOMPARE(GETTXTWIDTH(0), 0);

        setDefaultFont("Tahona", 14);
        QCOMPARE(defaultFontFace(), QString("Tahona"));
        QCOMPARE(defaultFontSize(), 14);
        QCOMPARE(GETTXTWIDTH(), QFontMetrics(makeFont("Tahona", 14)).horizontalAdvance("AA"));
        QCOMPARE(GETTXTWIDTH(QString("AA")), GETTXTWIDTH());
        QCOMPARE(GETTXTWIDTH(QString("AA"), 20), QFontMetrics(makeFont("Tahona", 20)).horizontalAdvance("AA"));
        QCOMPARE(QApplication::font().pixelSize(), pointsToPixels(14));
    }

    void tableFontsOfTheGrid()
    {
        const TableFonts f = TableFonts::make(16);
        struct Expected
        {
            const QFont& font;
            const char* face;
            int size;
            bool bold, italic;
        };
        const Expected expected[] = {{f.cells, "Times New Roman", 14, false, false},
                                     {f.headers, "Comic Sans MS", 16, true, false},
                                     {f.footers, "Comic Sans MS", 16, true, false},
                                     {f.superHeader, "Arial", 13, false, true},
                                     {f.fifth, "Arial", 16, false, true},
                                     {f.sizeAndStatusFooters, "Tahona", 11, false, false}};
        for (const Expected& e : expected) {
            const FontDescription d = describeFont(e.font);
            QCOMPARE(d.face, QString(e.face));
            QCOMPARE(d.size, e.size);
            QCOMPARE(d.bold, e.bold);
            QCOMPARE(d.italic, e.italic);
            QVERIFY(!d.underline && !d.strikeOut);
            QCOMPARE(e.font.pixelSize(), pointsToPixels(e.size));
        }
    }

    void gridFontListReadsAsText()
    {
        setDefaultFont("Tahona", 16);
        QStringList texts;
        for (const FontDescription& d : LOADTBRWFONTS(TableFonts::make(16)))
            texts.append(fontDescriptionText(d));
        QCOMPARE(texts, QStringList({"{\"Times New Roman\", 14, .F., .F., .F., .F., 0}",
                                     "{\"Comic Sans MS\", 16, .T., .F., .F., .F., 0}",
                                     "{\"Comic Sans MS\", 16, .T., .F., .F., .F., 0}",
                                     "{\"Tahona\", 16, .F., .F., .F., .F., 0}"}));
    }
};

QTEST_MAIN(MetricsTest)
#include "MetricsTest.moc"
