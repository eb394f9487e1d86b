// Tablefold's window offscreen: the model's two lines a pair and its marks, the filter, the
// difference keys, the key and the options that compare again, the structure panel, the memo panel,
// the clipboard, the search, the export, what it says of a table it cannot read, its languages, the
// progress strip, and that a large pair is read only where it is shown.
#include "tablefold/window/BackgroundRun.h"
#include "tablefold/window/KeyFieldsDialog.h"
#include "tablefold/window/MemoPanel.h"
#include "tablefold/window/ProgressStrip.h"
#include "tablefold/window/RecordGrid.h"
#include "tablefold/window/RecordModel.h"
#include "tablefold/window/StructurePanel.h"
#include "tablefold/window/TableHeaderBand.h"
#include "tablefold/window/TablefoldWindow.h"
#include "tablefold/window/WindowLanguage.h"
#include "tests/tablefold/window/WindowTables.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <memory>

using namespace twinfold;
using namespace twinfold::tablefold;
using test::TempFolder;
using test::window::person;

namespace {

constexpr int kLongWait = 20000;

std::unique_ptr<TablefoldWindow> openWindow(const std::string& one, const std::string& two,
                                            const std::vector<std::string>& key = {},
                                            DeletedRecords deleted = DeletedRecords::Show)
{
    Arguments arguments;
    arguments.table1 = one;
    arguments.table2 = two;
    arguments.compare.key = key;
    arguments.compare.deleted = deleted;
    auto window = std::make_unique<TablefoldWindow>(arguments);
    QSignalSpy shown(window.get(), &TablefoldWindow::comparisonShown);
    window->show();
    if (shown.isEmpty())
        shown.wait(kLongWait);
    return window;
}

// The window over the people pair (test::window::peoplePair) written into the folder.
std::unique_ptr<TablefoldWindow> openPeopleWindow(const test::TempFolder& folder)
{
    const auto pair = test::window::peoplePair(folder);
    return openWindow(pair.one, pair.two);
}

// Activates an entry of a combo box as a user does, by its data.
void choose(QComboBox* combo, const QVariant& data)
{
    const int index = combo->findData(data);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

bool waitForComparison(TablefoldWindow& window)
{
    QSignalSpy shown(&window, &TablefoldWindow::comparisonShown);
    return !shown.isEmpty() || shown.wait(kLongWait);
}

// Answers the key fields dialog, once it is open, with the keys typed into its list.
void answerKeyFieldsDialog(std::function<void(KeyFieldsDialog&)> keys)
{
    QTimer::singleShot(0, [keys] {
        auto* dialog = qobject_cast<KeyFieldsDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        keys(*dialog);
    });
}

int columnNamed(const RecordModel& model, const QString& name)
{
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.columnName(column) == name)
            return column;
    return -1;
}

} // namespace

class TablefoldWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { chooseRussian(false); }

    void eachPairShowsBothValuesItsStateAndWhatDiffers()
    {
        TempFolder folder;
        auto window = openPeopleWindow(folder);
        RecordModel& model = *window->records();
        QVERIFY(window->comparison()->byKey()); // the suggested key, ID
        QCOMPARE(model.columnCount(), 3);
        const int name = columnNamed(model, "NAME"), city = columnNamed(model, "CITY");
        // Differences only, by ID: 2 changed, 3 only in 1, 4 deleted in 2, 5 only in 2.
        QCOMPARE(model.rowCount(), 4);
        const struct
        {
            PairState state;
            QString one, two;
            int absent;
            bool nameChanged;
        } rows[] = {
            {PairState::Changed, "Boris", "Boris B", 0, true},
            {PairState::Only1, "Vera", "", 2, false},
            {PairState::Deleted2, "Gleb", "Gleb", 0, false},
            {PairState::Only2, "", "Dina", 1, false},
        };
        for (int row = 0; row < 4; ++row) {
            const QModelIndex cell = model.index(row, name);
            QCOMPARE(static_cast<PairState>(cell.data(RecordModel::StateRole).toInt()), rows[row].state);
            QCOMPARE(cell.data(RecordModel::LineOneRole).toString(), rows[row].one);
            QCOMPARE(cell.data(RecordModel::LineTwoRole).toString(), rows[row].two);
            QCOMPARE(cell.data(RecordModel::AbsentRole).toInt(), rows[row].absent);
            QCOMPARE(cell.data(RecordModel::ChangedRole).toBool(), rows[row].nameChanged);
            QVERIFY(!model.index(row, city).data(RecordModel::ChangedRole).toBool());
            QCOMPARE(cell.data().toString(), rows[row].one + "\n" + rows[row].two);
        }
        // The frozen column: the key, then the record numbers of each table.
        QCOMPARE(model.rowHeading(0), QStringLiteral("2\n2"));
        QCOMPARE(model.rowHeading(3), QStringLiteral("5\n\u2013 / 3"));
        QVERIFY(window->footerText().contains("changed 1"));
        QVERIFY(window->footerText().contains("by key ID"));
        // The header bands: version, code page, count, date, memo.
        QCOMPARE(window->headerBand(1)->factsText(),
                 QStringLiteral("dBase III (0x03)  \u00b7  cp1251  \u00b7  5 records  \u00b7  updated 2024-12-31  \u00b7  no memo"));
    }

    void theFilterChoosesThePairsAndTheCursorStaysOnItsPair()
    {
        TempFolder folder;
        auto window = openPeopleWindow(folder);
        auto* filter = window->findChild<QComboBox*>("FilterChoice");
        QVERIFY(filter);
        QCOMPARE(filter->currentData().toInt(), static_cast<int>(PairFilter::Differences));
        const struct
        {
            PairFilter filter;
            int rows;
        } cases[] = {{PairFilter::All, 6},   {PairFilter::Changed, 1}, {PairFilter::Only1, 1},
                     {PairFilter::Only2, 1}, {PairFilter::Deleted, 1}, {PairFilter::Differences, 4}};
        for (const auto& c : cases) {
            choose(filter, static_cast<int>(c.filter));
            QCOMPARE(window->records()->rowCount(), c.rows);
            QVERIFY(window->footerText().endsWith(QStringLiteral("shown %1").arg(c.rows)));
        }
        // On "Vera" (only in 1), the whole table keeps the cursor on her.
        window->grid()->goToRow(1);
        choose(filter, static_cast<int>(PairFilter::All));
        QCOMPARE(window->grid()->cursorRow(), 2);
    }

    void f7AndShiftF7GoToTheNextAndPreviousDifference()
    {
        TempFolder folder;
        auto window = openPeopleWindow(folder);
        window->setFilter(PairFilter::All);
        window->grid()->goToRow(0);
        window->grid()->setFocus();
        QTest::keyClick(window->grid(), Qt::Key_F7);
        QCOMPARE(window->grid()->cursorRow(), 1);
        for (int expected : {2, 3, 4, 4}) { // pair 6 is the same: the cursor stays on the last difference
            QTest::keyClick(window->grid(), Qt::Key_F7);
            QCOMPARE(window->grid()->cursorRow(), expected);
        }
        QTest::keyClick(window->grid(), Qt::Key_F7, Qt::ShiftModifier);
        QCOMPARE(window->grid()->cursorRow(), 3);
        window->findChild<QPushButton*>("PreviousDifference")->click();
        QCOMPARE(window->grid()->cursorRow(), 2);
        window->findChild<QPushButton*>("NextDifference")->click();
        QCOMPARE(window->grid()->cursorRow(), 3);
    }

    void theKeyChoiceComparesAgain()
    {
        TempFolder folder;
        auto window = openPeopleWindow(folder);
        auto* key = window->findChild<QComboBox*>("KeyChoice");
        QVERIFY(key);
        QCOMPARE(key->currentData().toStringList(), QStringList{"ID"});
        QVERIFY(key->currentText().contains("suggested"));
        choose(key, QStringList());
        QVERIFY(waitForComparison(*window));
        QVERIFY(!window->comparison()->byKey());
        QVERIFY(window->footerText().contains("by record number"));
        // By record number records 3 differ (Vera against Dina) and record 4 is deleted in table 2.
        QCOMPARE(window->comparison()->summary().changed, 2u);
        QCOMPARE(window->records()->rowHeading(0), QStringLiteral("2"));
        choose(key, QStringList{"NAME"});
        QVERIFY(waitForComparison(*window));
        QVERIFY(window->comparison()->byKey());
        QVERIFY(window->footerText().contains("by key NAME"));
        QCOMPARE(key->currentData().toStringList(), QStringList{"NAME"});
    }

    void severalFieldsMakeOneKeyChosenByKeyboard()
    {
        TempFolder folder;
        auto window = openPeopleWindow(folder);
        auto* key = window->findChild<QComboBox*>("KeyChoice");
        const int several = key->count() - 1;
        // Esc leaves the key as it was, and nothing is compared.
        answerKeyFieldsDialog([](KeyFieldsDialog& dialog) {
            QCOMPARE(dialog.chosenFields(), QStringList{"ID"});
            QTest::keyClick(dialog.list(), Qt::Key_Escape);
        });
        key->setCurrentIndex(several);
        emit key->activated(several);
        QVERIFY(!window->comparing());
        QCOMPARE(key->currentData().toStringList(), QStringList{"ID"});

        // ID out, NAME and CITY in, Enter: the records are matched by both.
        answerKeyFieldsDialog([](KeyFieldsDialog& dialog) {
            QListWidget* list = dialog.list();
            QCOMPARE(list->count(), 3);
            QTest::keyClick(list, Qt::Key_Space);
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Space);
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Space);
            QCOMPARE(dialog.chosenFields(), (QStringList{"NAME", "CITY"}));
            QTest::keyClick(list, Qt::Key_Return);
        });
        key->setCurrentIndex(several);
        emit key->activated(several);
        QVERIFY(waitForComparison(*window));
        QCOMPARE(window->comparison()->keyFields().size(), 2u);
        QVERIFY2(window->footerText().contains("by key NAME+CITY"), qPrintable(window->footerText()));
        QCOMPARE(key->currentText(), QStringLiteral("NAME+CITY"));
        // Boris and "Boris B" no longer match: each is on one side only; the others pair as by ID.
        QCOMPARE(window->comparison()->summary().changed, 0u);
        QCOMPARE(window->comparison()->summary().only1, 2u);
        QCOMPARE(window->comparison()->summary().only2, 2u);
        // An option changed keeps the key of two fields.
        window->findChild<QCheckBox*>("CaseCounts")->setChecked(false);
        QVERIFY(waitForComparison(*window));
        QCOMPARE(window->request().options.key, (std::vector<std::string>{"NAME", "CITY"}));
    }

    void theDeletedChoiceComparesAgainWithTheSameKey()
    {
        TempFolder folder;
        const auto pair = test::window::peoplePair(folder);
        // Record 4 (Gleb) is marked deleted in table 2 and the same in both otherwise.
        const struct
        {
            DeletedRecords choice;
            std::uint64_t same, only1, deleted2;
        } cases[] = {
            {DeletedRecords::Hide, 2, 2, 0},
            {DeletedRecords::Ignore, 3, 1, 0},
            {DeletedRecords::Show, 2, 1, 1},
        };
        auto window = openWindow(pair.one, pair.two);
        auto* deleted = window->findChild<QComboBox*>("DeletedChoice");
        QVERIFY(deleted);
        QCOMPARE(deleted->currentData().toInt(), static_cast<int>(DeletedRecords::Show));
        for (const auto& c : cases) {
            choose(deleted, static_cast<int>(c.choice));
            QVERIFY(waitForComparison(*window));
            QCOMPARE(window->request().options.deleted, c.choice);
            QVERIFY(window->comparison()->byKey());
            const Summary& summary = window->comparison()->summary();
            QCOMPARE(summary.same, c.same);
            QCOMPARE(summary.only1, c.only1);
            QCOMPARE(summary.deleted2, c.deleted2);
        }
        // The command line's --deleted is the window's first choice.
        auto hidden = openWindow(pair.one, pair.two, {}, DeletedRecords::Hide);
        QCOMPARE(hidden->findChild<QComboBox*>("DeletedChoice")->currentData().toInt(), static_cast<int>(DeletedRecords::Hide));
        QCOMPARE(hidden->comparison()->summary().deleted2, 0u);
    }

    void theOptionsAndTheCodePagesCompareAgainWithTheSameKey()
    {
        TempFolder folder;
        const std::string one = folder.write(
            "a.dbf", test::xbase::tableBytes(test::window::people({person(1, "Anna", "Omsk"), person(2, "boris", "Tver  ")})));
        const std::string two = folder.write(
            "b.dbf", test::xbase::tableBytes(test::window::people({person(1, "Anna", "Omsk"), person(2, "BORIS", "Tver")})));
        auto window = openWindow(one, two);
        QCOMPARE(window->comparison()->summary().changed, 1u);
        window->findChild<QCheckBox*>("CaseCounts")->setChecked(false);
        QVERIFY(waitForComparison(*window));
        QCOMPARE(window->comparison()->summary().changed, 0u);
        QVERIFY(window->comparison()->byKey());
        QVERIFY(!window->request().options.letterCaseCounts);
        window->headerBand(2)->setChosenCodePage(866);
        emit window->headerBand(2)->codePageChosen(866);
        QVERIFY(waitForComparison(*window));
        QCOMPARE(window->request().codePages[1], 866);
        QVERIFY(window->headerBand(2)->factsText().contains("cp866 (chosen)"));
        QVERIFY(window->headerBand(1)->factsText().contains("cp1251  "));
    }

    void theStructurePanelShowsBothTablesFieldsAndLeavesOutAField()
    {
        TempFolder folder;
        const auto pair = test::window::peoplePair(folder);
        {
            auto window = openWindow(pair.one, pair.two);
            QVERIFY(!window->structure()->isOpen()); // the same structure
            QCOMPARE(window->structure()->list()->topLevelItemCount(), 3);
        }
        test::xbase::TablePlan wider = test::window::people(
            {test::xbase::record({"   1", test::xbase::padded("Anna", 12), test::xbase::padded("Omsk", 8), "1"})});
        wider.fields = {{"ID", 'N', 4}, {"NAME", 'C', 12}, {"CITY", 'C', 8}, {"KIND", 'C', 1}};
        const std::string two = folder.write("wider.dbf", test::xbase::tableBytes(wider));
        auto window = openWindow(pair.one, two);
        StructurePanel& structure = *window->structure();
        QVERIFY(structure.isOpen());
        QCOMPARE(structure.differenceCount(), 2);
        QTreeWidget& list = *structure.list();
        QCOMPARE(list.topLevelItemCount(), 4);
        const QStringList row1{list.topLevelItem(1)->text(0), list.topLevelItem(1)->text(1),
                               list.topLevelItem(1)->text(2), list.topLevelItem(1)->text(3)};
        QCOMPARE(row1, (QStringList{"NAME", "C 10", "C 12", "resized"}));
        QCOMPARE(list.topLevelItem(3)->text(3), QStringLiteral("added in table 2"));
        QCOMPARE(list.topLevelItem(3)->text(1), QStringLiteral("-"));
        // The key's field cannot be left out; another one can.
        QVERIFY(!(list.topLevelItem(0)->flags() & Qt::ItemIsUserCheckable));
        list.topLevelItem(2)->setCheckState(0, Qt::Unchecked);
        QVERIFY(waitForComparison(*window));
        QCOMPARE(window->request().options.ignore, std::vector<std::string>{"CITY"});
        QCOMPARE(columnNamed(*window->records(), "CITY"), -1);
        QCOMPARE(structure.list()->topLevelItem(2)->checkState(0), Qt::Unchecked);
        QVERIFY(structure.list()->topLevelItem(2)->text(3).contains("left out"));
    }

    void aMemoCellOpensBothTextsWithTheChangedLinesMarked()
    {
        TempFolder folder;
        const std::string one = test::window::tableWithMemos(folder, "m1", {"same\r\ntext", "first\r\nsecond\r\nthird"});
        const std::string two = test::window::tableWithMemos(folder, "m2", {"same\r\ntext", "first\r\nSECOND\r\nthird\r\nfourth"});
        auto window = openWindow(one, two);
        RecordModel& model = *window->records();
        const int note = columnNamed(model, "NOTE");
        QVERIFY(model.isMemoColumn(note));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, note).data(RecordModel::LineOneRole).toString(), QStringLiteral("first \u21b5 second \u21b5 third"));
        QVERIFY(!window->memo()->isVisible());
        window->grid()->setCurrentIndex(model.index(0, note));
        window->grid()->setFocus();
        QTest::keyClick(window->grid(), Qt::Key_Return);
        QVERIFY(window->memo()->isVisible());
        QCOMPARE(window->memo()->side(1)->toPlainText(), QStringLiteral("first\nsecond\nthird"));
        QCOMPARE(window->memo()->side(2)->toPlainText(), QStringLiteral("first\nSECOND\nthird\nfourth"));
        QCOMPARE(window->memo()->markedLines(1), QList<int>{1});
        QCOMPARE(window->memo()->markedLines(2), (QList<int>{1, 3}));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(!window->memo()->isVisible());
    }

    void aCellOrARowGoesToTheClipboard()
    {
        TempFolder folder;
        auto window = openPeopleWindow(folder);
        RecordModel& model = *window->records();
        window->grid()->setCurrentIndex(model.index(0, columnNamed(model, "NAME")));
        window->grid()->setFocus();
        QTest::keyClick(window->grid(), Qt::Key_C, Qt::ControlModifier);
        // Whole values, trailing blanks as the field keeps them.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Boris     \nBoris B   "));
        QTest::keyClick(window->grid(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2\tBoris\tTver\n2\tBoris B\tTver"));
    }

    void ctrlFFindsAValueFromTheCursorOnAndSaysWhenNothingHoldsIt()
    {
        TempFolder folder;
        auto window = openPeopleWindow(folder);
        window->setFilter(PairFilter::All);
        window->grid()->goToRow(0);
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        auto* text = window->findChild<QLineEdit*>("FindText");
        QVERIFY(text->isVisible());
        QVERIFY(text->hasFocus());
        QSignalSpy ended(window.get(), &TablefoldWindow::searchEnded);
        QTest::keyClicks(text, "kazan");
        QTest::keyClick(text, Qt::Key_Return);
        QVERIFY(ended.wait(kLongWait));
        QCOMPARE(ended.takeFirst().at(0).toBool(), true);
        QCOMPARE(window->grid()->cursorRow(), 4);
        QCOMPARE(window->grid()->currentIndex().column(), columnNamed(*window->records(), "CITY"));
        window->find("Nobody");
        QVERIFY(ended.wait(kLongWait));
        QCOMPARE(ended.takeFirst().at(0).toBool(), false);
        QCOMPARE(window->findStatus(), QStringLiteral("not found"));
        QCOMPARE(window->grid()->cursorRow(), 4);
    }

    void theDifferencesAreExportedAsTheCommandLineWritesThem()
    {
        TempFolder folder;
        auto window = openPeopleWindow(folder);
        QSignalSpy ended(window.get(), &TablefoldWindow::exportEnded);
        const std::string json = folder.path("out/differences.json");
        std::filesystem::create_directories(folder.path("out"));
        window->exportTo(QString::fromStdString(json), ReportFormat::Json);
        QVERIFY(ended.wait(kLongWait));
        QCOMPARE(ended.takeFirst().at(0).toBool(), true);
        QFile file(QString::fromStdString(json));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(report["match"].toObject()["by"].toString(), QStringLiteral("key"));
        QStringList states;
        for (const QJsonValue& record : report["records"].toArray())
            states << record.toObject()["state"].toString();
        QCOMPARE(states, (QStringList{"changed", "only1", "deleted2", "only2"}));
        QVERIFY(window->messages().contains("differences.json"));

        for (const auto& [format, name, marker] : {std::tuple{ReportFormat::Csv, "d.csv", "->"},
                                                   std::tuple{ReportFormat::Html, "d.html", "<html"}}) {
            window->exportTo(QString::fromStdString(folder.path(name)), format);
            QVERIFY(ended.wait(kLongWait));
            QCOMPARE(ended.takeFirst().at(0).toBool(), true);
            QVERIFY(QString::fromStdString(test::readBytes(folder.path(name))).contains(marker));
        }
        // A folder that does not exist: said in the window's box, no file.
        window->exportTo(QString::fromStdString(folder.path("missing/d.csv")), ReportFormat::Csv);
        QVERIFY(ended.wait(kLongWait));
        QCOMPARE(ended.takeFirst().at(0).toBool(), false);
        QVERIFY(window->messages().contains("missing/d.csv"));
    }

    void aTableThatCannotBeReadIsSaidInTheWindowAndTheOtherStillShows()
    {
        TempFolder folder;
        const auto pair = test::window::peoplePair(folder);
        const std::string text = folder.write("text.dbf", "These are not the bytes of a table, only a note.");
        auto window = openWindow(pair.one, text);
        QVERIFY(window->messages().contains(QString::fromStdString(text)));
        QVERIFY(window->headerBand(2)->factsText().contains(QString::fromStdString(text)));
        QVERIFY(window->headerBand(1)->factsText().contains("5 records"));
        QCOMPARE(window->records()->rowCount(), 5);
        QCOMPARE(window->records()->index(0, 1).data(RecordModel::LineOneRole).toString(), QStringLiteral("Anna"));
        QCOMPARE(window->records()->index(0, 1).data(RecordModel::AbsentRole).toInt(), 2);

        // A table that vanishes before the next comparison: said, and table 1 still shows.
        auto again = openWindow(pair.one, pair.two);
        std::error_code held;
        std::filesystem::remove(pair.two, held);
        // Windows removes a file that is open only once it is closed, if at all: it cannot vanish
        // from under the window there.
        if (held || std::filesystem::exists(pair.two))
            QSKIP("Windows keeps a file in its place while the window holds it open");
        again->findChild<QCheckBox*>("BlanksCount")->setChecked(true);
        QVERIFY(waitForComparison(*again));
        QVERIFY2(again->messages().contains(QString::fromStdString(pair.two)), qPrintable(again->messages()));
        QCOMPARE(again->records()->rowCount(), 5);
    }

    void aMissingMemoFileIsSaidAndTheRestCompared()
    {
        TempFolder folder;
        const std::string one = test::window::tableWithMemos(folder, "m1", {"a", "b"});
        const std::string two = test::window::tableWithMemos(folder, "m2", {"a", "c"});
        std::filesystem::remove(folder.path("m2.dbt"));
        auto window = openWindow(one, two);
        QVERIFY(window->comparison());
        // Said once, as an error.
        QCOMPARE(window->messages().count("m2.dbt"), 1);
        QCOMPARE(window->errorMessages().size(), 1);
        QVERIFY(window->errorMessages().front().startsWith("Table 2: memo file m2.dbt"));
        QVERIFY(window->headerBand(2)->factsText().contains("memo: no file"));
        const int note = columnNamed(*window->records(), "NOTE");
        QCOMPARE(window->records()->index(0, note).data(RecordModel::UnreadableRole).toInt(), 2);
    }

    void theWindowSpeaksRussianWhenAsked()
    {
        chooseRussian(true);
        TempFolder folder;
        auto window = openPeopleWindow(folder);
        QCOMPARE(window->findChild<QComboBox*>("FilterChoice")->currentText(), QStringLiteral("только различия"));
        QVERIFY(window->footerText().startsWith(QStringLiteral("Пар: 6")));
        QVERIFY(window->headerBand(1)->factsText().contains(QStringLiteral("5 записей")));
        QVERIFY2(window->structure()->caption().contains(QStringLiteral("Структура (3 поля): структура совпадает")),
                 qPrintable(window->structure()->caption()));
        chooseRussian(false);
    }

    void theReadersWarningsAndErrorsSpeakTheWindowsLanguage()
    {
        chooseRussian(true);
        TempFolder folder;
        const auto pair = test::window::peoplePair(folder);
        auto untold = test::window::people({person(1, "Anna", "Omsk")});
        untold.driver = 0;
        const std::string noPage = folder.write("untold.dbf", test::xbase::tableBytes(untold));
        const std::string shapefile = folder.write("shape.dbf", test::xbase::tableBytes(untold));
        folder.write("Shape.CPG", "1252\n");
        const std::string unknownCpg = folder.write("odd.dbf", test::xbase::tableBytes(untold));
        folder.write("odd.cpg", "SYSTEM");
        const std::string memo1 = test::window::tableWithMemos(folder, "m1", {"a"});
        const std::string memo2 = test::window::tableWithMemos(folder, "m2", {"a"});
        std::filesystem::remove(folder.path("m2.dbt"));
        const std::string text = folder.write("text.dbf", "These are not the bytes of a table, only a note.");
        const std::string gone = folder.path("gone.dbf");
        const struct
        {
            const char* what;
            std::string one, two;
            QString russian;
            const char* english; // the command line's words for it, which the window does not use
        } cases[] = {
            {"code page taken", pair.one, noPage,
             QStringLiteral("Таблица 2: таблица не называет свою кодовую страницу: взята cp1251"), "does not name"},
            {"code page read from the .cpg", pair.one, shapefile,
             QStringLiteral("Таблица 2: таблица не называет свою кодовую страницу: cp1252 прочитана из Shape.CPG рядом с ней"),
             "read from"},
            {"a .cpg that names no code page", pair.one, unknownCpg,
             QStringLiteral("Таблица 2: odd.cpg рядом с таблицей не называет известной программе кодовой страницы "
                            "(\u00abSYSTEM\u00bb): он оставлен в стороне"),
             "left aside"},
            {"memo file missing", memo1, memo2,
             QStringLiteral("Таблица 2: мемо-файл m2.dbt не найден: мемо-поля не читаются"), "memo file"},
            {"not a table", text, pair.two,
             QStringLiteral("Таблица 1: не таблица: %1: её байт версии 0x54 неизвестен").arg(QString::fromStdString(text)),
             "not a table"},
            {"no such file", pair.one, gone,
             QStringLiteral("Таблица 2: %1: нет такого файла или папки").arg(QString::fromStdString(gone)), "No such file"},
        };
        for (const auto& c : cases) {
            auto window = openWindow(c.one, c.two);
            QVERIFY2(window->messages().contains(c.russian), qPrintable(QString(c.what) + ": " + window->messages()));
            QVERIFY2(!window->messages().contains(QLatin1String(c.english)), c.what);
        }
        // The band says where the code page came from.
        QVERIFY2(openWindow(pair.one, shapefile)->headerBand(2)->factsText().contains(QStringLiteral("cp1252 (из Shape.CPG)")),
                 "the band of a table read in its .cpg's code page");
        // The band of a table that cannot be read says why in the same words.
        auto window = openWindow(pair.one, gone);
        QVERIFY(window->headerBand(2)->factsText().contains(QStringLiteral("нет такого файла или папки")));
        chooseRussian(false);
    }

    void theComparisonsAndTheExportsErrorsSpeakTheWindowsLanguage()
    {
        chooseRussian(true);
        TempFolder folder;
        const auto pair = test::window::peoplePair(folder);
        const std::string memo1 = test::window::tableWithMemos(folder, "m1", {"a"});
        const std::string memo2 = test::window::tableWithMemos(folder, "m2", {"a"});
        const struct
        {
            const char* what;
            std::string one, two;
            std::vector<std::string> key;
            QString russian;
            const char* english; // the command line's words for it, which the window does not use
        } cases[] = {
            {"no such key field", pair.one, pair.two, {"NOPE"},
             QStringLiteral("%1: в таблице 1 нет поля NOPE").arg(QString::fromStdString(pair.one)), "no field"},
            {"a memo as key", memo1, memo2, {"NOTE"},
             QStringLiteral("ключевое поле NOTE — мемо-поле (тип M): записи сопоставляются по обычным полям, не по мемо"),
             "memo field"},
        };
        for (const auto& c : cases) {
            auto window = openWindow(c.one, c.two, c.key);
            QVERIFY2(window->messages().contains(c.russian), qPrintable(QString(c.what) + ": " + window->messages()));
            QVERIFY2(!window->messages().contains(QLatin1String(c.english)), c.what);
        }

        // The tables of a refused comparison still show what they are.
        const auto refused = openWindow(pair.one, pair.two, {"NOPE"});
        QVERIFY2(refused->headerBand(2)->factsText().contains(QStringLiteral("5 записей")),
                 qPrintable(refused->headerBand(2)->factsText()));
        // Nothing was compared, so nothing is said of the structures being the same.
        QVERIFY2(refused->structure()->caption().endsWith(QStringLiteral("Структура: не сравнивалась")),
                 qPrintable(refused->structure()->caption()));

        // A report that cannot be written: its path and the system's reason in Russian.
        auto window = openWindow(pair.one, pair.two);
        QSignalSpy ended(window.get(), &TablefoldWindow::exportEnded);
        const QString unwritable = QString::fromStdString(folder.path("missing/d.csv"));
        window->exportTo(unwritable, ReportFormat::Csv);
        QVERIFY(ended.wait(kLongWait));
        QCOMPARE(ended.takeFirst().at(0).toBool(), false);
        QVERIFY2(window->errorMessages().contains(QStringLiteral("%1: нет такого файла или папки").arg(unwritable)),
                 qPrintable(window->messages()));
        QVERIFY2(!window->messages().contains(QLatin1String("No such file")), qPrintable(window->messages()));
        chooseRussian(false);
    }

    void aMemoFieldIsNotOfferedAsKey()
    {
        TempFolder folder;
        auto window = openWindow(test::window::tableWithMemos(folder, "m1", {"a", "b"}),
                                 test::window::tableWithMemos(folder, "m2", {"a", "c"}));
        QVERIFY(window->comparison());
        QStringList offered;
        auto* key = window->findChild<QComboBox*>("KeyChoice");
        for (int i = 0; i < key->count(); ++i)
            offered << key->itemText(i);
        QVERIFY2(offered.filter(QStringLiteral("ID")).size() == 1, qPrintable(offered.join(", ")));
        QVERIFY2(offered.filter(QStringLiteral("NOTE")).isEmpty(), qPrintable(offered.join(", ")));
        // Nor in the list for a key of several fields.
        answerKeyFieldsDialog([](KeyFieldsDialog& dialog) {
            QListWidget* list = dialog.list();
            QStringList fields;
            for (int i = 0; i < list->count(); ++i)
                fields << list->item(i)->text();
            QCOMPARE(fields, QStringList{QStringLiteral("ID")});
            QTest::keyClick(list, Qt::Key_Escape);
        });
        const int several = key->count() - 1;
        key->setCurrentIndex(several);
        emit key->activated(several);
    }

    void theProgressStripComesAfterHalfASecondAndCancelStopsTheWork()
    {
        BackgroundRun run;
        ProgressStrip strip(run);
        std::atomic<bool> sawCancel{false};
        QVERIFY(run.start([&](Progress& progress, const BackgroundRun::Cancelled& cancelled) {
            progress.advanced(1, 4);
            while (!cancelled->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            sawCancel = true;
        }));
        strip.follow("Comparing");
        QVERIFY(!run.start([](Progress&, const BackgroundRun::Cancelled&) {})); // one at a time
        QVERIFY(strip.isHidden());
        // Polled meanwhile, yet quiet: a comparison that ends within half a second shows nothing.
        QTest::qWait(250);
        QVERIFY(strip.isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(strip.isVisible(), kLongWait);
        QCOMPARE(strip.bar()->value(), 250);
        QSignalSpy finished(&run, &BackgroundRun::finished);
        QTest::mouseClick(strip.cancelButton(), Qt::LeftButton);
        QVERIFY(finished.wait(kLongWait));
        QVERIFY(sawCancel);
        QVERIFY(run.cancelRequested());
        QVERIFY(strip.isHidden());
        QVERIFY(!run.running());
    }

    void aLargePairIsReadOnlyWhereTheGridShowsIt()
    {
        TempFolder folder;
        constexpr int kRecords = 100000;
        std::vector<std::string> one, two;
        // Appended part by part: GCC 12 at -O3 takes "N" + std::to_string(i) for an overlapping copy.
        const auto name = [](int number) {
            std::string text = "N";
            text += std::to_string(number);
            return text;
        };
        for (int i = 1; i <= kRecords; ++i) {
            one.push_back(person(i % 10000, name(i), "C"));
            two.push_back(person(i % 10000, name(i % 3 == 0 ? i + 1 : i), "C"));
        }
        const std::string a = folder.write("a.dbf", test::xbase::tableBytes(test::window::people(one)));
        const std::string b = folder.write("b.dbf", test::xbase::tableBytes(test::window::people(two)));
        auto window = openWindow(a, b);
        QVERIFY(!window->comparison()->byKey()); // no field is unique
        window->resize(1200, 800);
        window->setFilter(PairFilter::All);
        QCOMPARE(window->records()->rowCount(), kRecords);
        QApplication::processEvents();
        window->grid()->goToRow(kRecords - 1);
        window->grid()->goToRow(kRecords / 2);
        window->grid()->repaint();
        QApplication::processEvents();
        const RecordModel& model = *window->records();
        // Three screens of rows and the frozen column's measure, never the hundred thousand.
        QVERIFY2(model.decodedRows() < 1000, qPrintable(QString::number(model.decodedRows())));
        QVERIFY(model.keptRows() <= RecordModel::kRowCacheSize);
        QCOMPARE(model.index(kRecords - 1, 1).data(RecordModel::LineTwoRole).toString(), QStringLiteral("N100000"));
    }
};

QTEST_MAIN(TablefoldWindowTest)
#include "TablefoldWindowTest.moc"
