#include "ui/base/Metrics.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/widgets/IconButton.h"
#include "ui/window/ButtonBar.h"

#include <QEnterEvent>
#include <QtTest>

#include <memory>
#include <optional>

using namespace twinfold;

namespace {

struct Expected
{
    const char* name;
    int slot; // 0-based
    const char* russian;
    const char* english;
    const char* icon;
    const char* hover;
    std::optional<QColor> background;
    bool bold;
    bool hidden;
    const char* tooltip;
};

const Expected kButtons[] = {
    {"oBut_Comp", 0, "Сравнить", "Compare", "iComp48x1", "iComp48x2", QColor(0, 155, 173), true, false,
     "Сравнить файлы из папки 1 и папки 2"},
    {"oBut_1to2", 1, "Фильтр", "Filter", "iCopy12x48x1", "iCopy12x48x2", QColor(151, 0, 160), true, true,
     "Проверка копирования для файлов из папки 1 в папку 2"},
    {"oBut_2to1", 2, "Фильтр", "Filter", "iCopy21x48x1", "iCopy21x48x2", QColor(231, 178, 30), true, true,
     "Проверка копирования для файлов из папки 2 в папку 1"},
    {"oBut_Zip", 3, "Архив", "Backup", "iZip48x1", "iZip48x2", QColor(0, 145, 0), true, true,
     "Сделать архив файлов из папок: 1 и 2"},
    {"oBut_Exit", 4, "Выход", "Exit", "iExit48x1", "iExit48x2", QColor(189, 30, 73), true, false, ""},
    {"oBut_Not2x1", 0, "", "", "4x1", "4x2", QColor(0, 155, 173), false, true, ""},
    {"oBut_Copy1to2", 1, "Копировать", "Copy", "iCopy12x48x1", "iCopy12x48x2", QColor(35, 179, 15), true, true,
     "Копировать файлы из папки 1 в папку 2"},
    {"oBut_Copy2to1", 2, "Копировать", "Copy", "iCopy21x48x1", "iCopy21x48x2", QColor(35, 179, 15), true, true,
     "Копировать файлы из папки 2 в папку 1"},
    {"oBut_Cancel", 3, "Отмена", "Cancel", "iCancel48x1", "iCancel48x2", QColor(254, 73, 83), true, true, ""},
    {"oBut_Not4x1", 4, "", "", "4x1", "4x2", std::nullopt, false, true, ""},
};

struct Bar
{
    std::unique_ptr<QWidget> window;
    ButtonBar* bar = nullptr;
    QStringList ran;

    explicit Bar(int language)
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 700);
        ButtonBar::Actions actions;
        actions.compare = [this] { ran << "compare"; };
        actions.exit = [this] { ran << "exit"; };
        bar = new ButtonBar(window.get(), language, 14, std::move(actions));
        bar->MYBUTTONBAR(false);
    }
};

} // namespace

class ButtonBarTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QtMessageBoxes::setRecording(true);
        QtMessageBoxes::clearShownBoxes();
    }

    void tenButtonsFromTheirDescriptors_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("index");
        for (int language : {1, 3})
            for (int i = 0; i < 10; ++i)
                QTest::addRow("%s, language %d", kButtons[i].name, language) << language << i;
    }
    void tenButtonsFromTheirDescriptors()
    {
        QFETCH(int, language);
        QFETCH(int, index);
        const Expected& e = kButtons[index];
        Bar b(language);
        IconButton* button = b.bar->button(QLatin1String(e.name));
        QVERIFY(button != nullptr);
        QCOMPARE(button->caption(), QString::fromUtf8(language == 1 ? e.russian : e.english));
        // The tooltips exist in Russian only.
        QCOMPARE(button->toolTip(), QString::fromUtf8(e.tooltip));
        QCOMPARE(button->currentIconName(), QLatin1String(e.icon));
        QCOMPARE(button->fillColour(), e.background);
        QCOMPARE(button->captionFont().bold(), e.bold);
        QCOMPARE(button->captionFont().family(), QStringLiteral("Tahona"));
        QCOMPARE(button->captionFont().pixelSize(), pointsToPixels(14 - 2));
        QCOMPARE(button->isVisibleTo(b.window.get()), !e.hidden);
        const BarLayout layout = barLayout(1200, 700);
        QCOMPARE(button->geometry(), QRect(layout.left[e.slot], 635, 210, 60));

        QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
        QApplication::sendEvent(button, &enter);
        QCOMPARE(button->currentIconName(), QLatin1String(e.hover));
        QCOMPARE(button->currentCaptionColour(), QColor(0, 0, 0));
    }

    void reservedButtonsOnlyReport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rezerv");
        QTest::newRow("slot 1") << "oBut_Not2x1" << false;
        QTest::newRow("slot 5") << "oBut_Not4x1" << true;
    }
    void reservedButtonsOnlyReport()
    {
        QFETCH(QString, name);
        QFETCH(bool, rezerv);
        Bar b(2);
        IconButton* button = b.bar->button(name);
        button->show();
        button->click();
        QCOMPARE(QtMessageBoxes::shownBoxes().size(), 1);
        QCOMPARE(QtMessageBoxes::shownBoxes()[0].title, QStringLiteral("DEBUG INFO"));
        QVERIFY(QtMessageBoxes::shownBoxes()[0].text.contains(name));
        QCOMPARE(QtMessageBoxes::shownBoxes()[0].text.contains(QStringLiteral("Rezerv!")), rezerv);
        // No resource is named "4x1": the button has no icon to draw.
        QVERIFY(button->iconRect().isNull());
        QVERIFY(b.ran.isEmpty());
    }

    // A re-layout moves every button of both sets into its slot for the new client size; the
    // narrow sizes have negative gaps, so the outer buttons stand partly outside the window.
    void relayoutPutsEveryButtonInItsSlot_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<int>("top");
        QTest::newRow("1200") << 1200 << 700 << QList<int>{25, 260, 495, 730, 965} << 635;
        QTest::newRow("930") << 930 << 700 << QList<int>{-20, 170, 360, 550, 740} << 635;
        QTest::newRow("764") << 764 << 600 << QList<int>{-47, 116, 279, 442, 605} << 535;
    }
    void relayoutPutsEveryButtonInItsSlot()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QList<int>, lefts);
        QFETCH(int, top);
        Bar b(2);
        b.window->show();
        b.window->resize(width, height);
        QTRY_COMPARE(b.window->size(), QSize(width, height));
        b.bar->MYBUTTONBAR(true);
        for (const Expected& e : kButtons) {
            IconButton* button = b.bar->button(QLatin1String(e.name));
            QVERIFY(button != nullptr);
            QCOMPARE(button->geometry(), QRect(lefts[e.slot], top, 210, 60));
        }
    }

    void relayoutShowsOnlyWhatField17Allows()
    {
        Bar b(2);
        b.window->show();
        b.window->resize(930, 700);
        b.bar->MYBUTTONBAR(true);
        QCOMPARE(b.bar->visibleButtons(), QStringList({"oBut_Comp", "oBut_Exit"}));
        QCOMPARE(b.bar->button(QStringLiteral("oBut_Cancel"))->x(), 550);
        b.bar->setLastCompare(1);
        b.bar->MYBUTTONBAR(true);
        QCOMPARE(b.bar->visibleButtons(),
                 QStringList({"oBut_Comp", "oBut_1to2", "oBut_2to1", "oBut_Zip", "oBut_Exit"}));
        // A failed Compare later does not hide them again.
        b.bar->setLastCompare(0);
        b.bar->MYBUTTONBAR(true);
        QCOMPARE(b.bar->visibleButtons().size(), 5);
    }
};

QTEST_MAIN(ButtonBarTest)
#include "ButtonBarTest.moc"
