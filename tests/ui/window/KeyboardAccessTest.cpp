// Every command of the table window without a mouse, and what a screen reader learns of its controls.
#include "BarButtons.h"
#include "DemoPair.h"
#include "PopupAnswer.h"
#include "QtTestPrograms.h"
#include "WindowFixture.h"

#include "core/DateTime.h"
#include "core/WorkTable.h"
#include "platform/FileSystem.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/window/ButtonBar.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/grid/GridBands.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/IconButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QtTest>

using namespace twinfold;
using twinfold::test::PopupAnswer;
using twinfold::test::press;
using twinfold::test::WindowFixture;
using twinfold::test::writeDemoPair;

namespace {

// A key as the user gives it: to the widget that has the focus in the active window. A dialog or menu
// that closed may have left no window active under the offscreen platform, which has no window manager.
void typeKey(TableWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    if (!window.isActiveWindow()) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
}

bool shown(TableWindow& window, const char* button)
{
    IconButton* b = window.bar()->button(QLatin1String(button));
    return b != nullptr && b->isVisible();
}

int markedRows(WorkTable& table)
{
    int marked = 0;
    for (int k = 1; k <= table.count(); ++k)
        marked += table.row(k).lcopy ? 1 : 0;
    return marked;
}

// Closes the next modal dialog with Cancel as soon as it is up, noting its name. It watches rather
// than waits for one turn of the event loop, since bringing the window forward runs the loop too.
class DialogAnswer : public QObject
{
public:
    explicit DialogAnswer(QString* name) : m_name(name)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                m_timer.stop();
                *m_name = dialog->objectName();
                dialog->reject();
            } else if (++m_ticks > 2000) {
                m_timer.stop();
            }
        });
        m_timer.start();
    }

private:
    QString* m_name;
    QTimer m_timer;
    int m_ticks = 0;
};

QAccessibleInterface* accessible(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    if (face == nullptr)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return face;
}

GridBands* topBand(ComparisonGrid& grid)
{
    for (GridBands* band : grid.findChildren<GridBands*>())
        if (band->y() < grid.viewport()->y())
            return band;
    return nullptr;
}

} // namespace

class KeyboardAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QtMessageBoxes::setRecording(true);
        QtMessageBoxes::clearShownBoxes();
    }

    // Each command by its key, in a window of its own after a Compare by Alt+C.
    void everyCommandHasAKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("opens");
        QTest::newRow("F1 About box") << int(Qt::Key_F1) << 0 << "About";
        QTest::newRow("F2 settings dialog") << int(Qt::Key_F2) << 0 << "Form_Cnfg";
        QTest::newRow("F3 mark menu") << int(Qt::Key_F3) << 0 << "mark menu";
        QTest::newRow("Menu key context menu") << int(Qt::Key_Menu) << 0 << "oBrw1_ContextMenu";
        QTest::newRow("Shift+F10 context menu") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "oBrw1_ContextMenu";
        QTest::newRow("F4 language list") << int(Qt::Key_F4) << 0 << "ComboEx_1";
        QTest::newRow("Alt+1 filter, Esc cancel") << int(Qt::Key_1) << int(Qt::AltModifier) << "filter";
    }
    void everyCommandHasAKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, opens);
        WindowFixture f;
        writeDemoPair(f);
        int rowsAfterCompare = 0, marksBefore = -1, marksAfter = -1;
        QString opened;
        bool cancelled = false;
        int code = f.runMain([&](TableWindow& w) {
            w.grid()->setFocus();
            typeKey(w, Qt::Key_C, Qt::AltModifier);
            rowsAfterCompare = w.grid()->gridModel()->rowCount();
            marksBefore = markedRows(w.table());
            w.grid()->setFocus();
            auto* combo = w.findChild<QComboBox*>(QStringLiteral("ComboEx_1"));
            if (opens == QLatin1String("About")) {
                typeKey(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
                if (!QtMessageBoxes::shownBoxes().isEmpty())
                    opened = QtMessageBoxes::shownBoxes().back().title;
            } else if (opens == QLatin1String("Form_Cnfg")) {
                DialogAnswer answer(&opened);
                typeKey(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            } else if (opens == QLatin1String("ComboEx_1")) {
                typeKey(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
                if (combo->isVisible() && combo->view()->isVisible())
                    opened = combo->objectName();
                QTest::keyClick(combo->view(), Qt::Key_Escape);
                combo->hide();
            } else if (opens == QLatin1String("filter")) {
                typeKey(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
                if (shown(w, "oBut_Copy1to2") && shown(w, "oBut_Cancel") && !shown(w, "oBut_Comp"))
                    opened = opens;
                w.grid()->setFocus();
                typeKey(w, Qt::Key_Escape);
                cancelled = !shown(w, "oBut_Cancel") && shown(w, "oBut_Comp");
            } else {
                // A popup: the mark menu answered "clear all", the context menu only looked at.
                PopupAnswer popup([&](QMenu& menu) {
                    opened = menu.objectName();
                    for (QAction* action : menu.actions())
                        if (action->text() == QStringLiteral("снять пометку у всех")) {
                            opened = QStringLiteral("mark menu");
                            action->trigger();
                        }
                    QTimer::singleShot(0, &menu, &QMenu::close);
                });
                typeKey(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
                QTRY_VERIFY(popup.answered());
            }
            marksAfter = markedRows(w.table());
            press(w, "oBut_Exit");
        });
        QCOMPARE(code, 0);
        QVERIFY(rowsAfterCompare > 1);
        QCOMPARE(opened, opens);
        QVERIFY(marksBefore > 0);
        QCOMPARE(marksAfter, opens == QLatin1String("mark menu") ? 0 : marksBefore);
        if (opens == QLatin1String("filter"))
            QVERIFY(cancelled);
    }

    // The dialogs' large buttons stay out of the Tab order, so they have keys: in the settings dialog
    // F1 help and Ctrl+S save, in the backup dialog Enter writes the archive.
    void dialogsAnswerTheirKeys()
    {
        WindowFixture f;
        writeDemoPair(f);
        QString helpTitle;
        int settingsResult = -1;
        int code = f.runMain([&](TableWindow& w) {
            w.grid()->setFocus();
            typeKey(w, Qt::Key_C, Qt::AltModifier);
            const auto whenDialog = [](const char* name, std::function<void(QDialog&)> act) {
                auto* timer = new QTimer;
                timer->setInterval(5);
                QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
                    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    if (dialog == nullptr || dialog->objectName() != QLatin1String(name))
                        return;
                    timer->stop();
                    timer->deleteLater();
                    // The offscreen platform has no window manager to give the new dialog the focus.
                    QApplication::setActiveWindow(dialog);
                    if (!QTest::qWaitForWindowActive(dialog))
                        qWarning("the dialog did not become active");
                    act(*dialog);
                });
                timer->start();
            };
            whenDialog("Form_Cnfg", [&](QDialog& dialog) {
                QObject::connect(&dialog, &QDialog::finished, [&](int result) { settingsResult = result; });
                QTest::keyClick(&dialog, Qt::Key_F1);
                if (!QtMessageBoxes::shownBoxes().isEmpty())
                    helpTitle = QtMessageBoxes::shownBoxes().back().title;
                QTest::keyClick(&dialog, Qt::Key_S, Qt::ControlModifier);
                if (dialog.isVisible())
                    dialog.reject();
            });
            w.grid()->setFocus();
            typeKey(w, Qt::Key_F2);

            press(w, "oBut_Exit");
        });
        QCOMPARE(code, 0);
        QVERIFY(!helpTitle.isEmpty());
        QVERIFY2(helpTitle != QLatin1String("About"), "F1 reached the table window behind the dialog");
        QCOMPARE(settingsResult, int(QDialog::Accepted));
    }

    // A key whose button is not shown does nothing: Copy without a filtered view copies nothing.
    void keysOfHiddenButtonsDoNothing()
    {
        WindowFixture f;
        writeDemoPair(f);
        const std::string before1 = f.readFile("p1/newer2.prg");
        int code = f.runMain([&](TableWindow& w) {
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            press(w, "oBut_Comp");
            w.grid()->setFocus();
            typeKey(w, Qt::Key_2, Qt::ControlModifier);
            QVERIFY(w.grid()->isVisible());
            QVERIFY(shown(w, "oBut_Comp"));
            press(w, "oBut_Exit");
        });
        QCOMPARE(code, 0);
        QCOMPARE(f.readFile("p1/newer2.prg"), before1);
    }

    void flagAndNoticeAnswerSpaceAndEnter()
    {
        WindowFixture f;
        writeDemoPair(f);
        bool listOpened = false;
        int code = f.runMain([&](TableWindow& w) {
            auto* flag = w.findChild<QWidget*>(QStringLiteral("Image_1"));
            auto* combo = w.findChild<QComboBox*>(QStringLiteral("ComboEx_1"));
            flag->setFocus();
            QTest::keyClick(flag, Qt::Key_Space);
            listOpened = combo->isVisible() && combo->view()->isVisible();
            QTest::keyClick(combo->view(), Qt::Key_Escape);
            combo->hide();
            press(w, "oBut_Exit");
        });
        QCOMPARE(code, 0);
        QVERIFY(listOpened);
    }

    // The focus shows as a solid dark frame on the bar's coloured buttons, not as a faint dotted line.
    void focusFrameIsPlainToSee()
    {
        WindowFixture f;
        writeDemoPair(f);
        QImage without, with;
        QRect frame;
        int code = f.runMain([&](TableWindow& w) {
            IconButton* compare = w.bar()->button(QStringLiteral("oBut_Comp"));
            // Only the active window shows where its focus is.
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.grid()->setFocus();
            without = compare->grab().toImage();
            compare->setFocus(Qt::TabFocusReason);
            QVERIFY(compare->hasFocus());
            with = compare->grab().toImage();
            frame = compare->rect();
            press(w, "oBut_Exit");
        });
        QCOMPARE(code, 0);
        // Along the top edge of the frame, six pixels in: dark with the focus, the fill without it.
        int dark = 0;
        for (int x = frame.width() / 4; x < frame.width() * 3 / 4; ++x) {
            const QColor on = with.pixelColor(x, 7), off = without.pixelColor(x, 7);
            if (on.lightness() < 40 && off.lightness() > 80)
                ++dark;
        }
        QVERIFY2(dark > frame.width() / 2 - 4, qPrintable(QString::number(dark)));
    }

    void screenReadersHearNamesAndStates()
    {
        WindowFixture f;
        writeDemoPair(f);
        struct Seen
        {
            QMap<QString, QString> buttons;
            QStringList descriptions, headings;
            bool checkable = false, checkedAgrees = true, flipped = false, marksAreCheckBoxes = true;
            QStringList untidyCells;
            QString flagBefore, flagAfter, superHeader, superHeaderText, footer;
            QAccessible::Role flagRole = QAccessible::NoRole, bandRole = QAccessible::NoRole;
            QString dialogByAction;
        } seen;
        int code = f.runMain([&](TableWindow& w) {
            press(w, "oBut_Comp");
            for (const char* name : {"oBut_Comp", "oBut_1to2", "oBut_2to1", "oBut_Zip", "oBut_Exit", "oBut_Copy1to2",
                                     "oBut_Copy2to1", "oBut_Cancel"})
                seen.buttons[QLatin1String(name)] =
                    accessible(w.bar()->button(QLatin1String(name)))->text(QAccessible::Name);

            ComparisonGrid& grid = *w.grid();
            QAccessibleTableInterface* table = accessible(&grid)->tableInterface();
            QVERIFY(table != nullptr);
            for (int column = 0; column < GridModel::kColumnCount; ++column) {
                seen.headings << table->columnDescription(column);
                seen.descriptions << grid.heading(column + 1).simplified();
            }
            // The picture columns have no painted heading; a screen reader hears what they show.
            seen.descriptions[1] = QStringLiteral("Copy");
            seen.descriptions[2] = QStringLiteral("File type");
            for (int row = 0; row < grid.gridModel()->rowCount(); ++row) {
                QAccessibleInterface* cell = table->cellAt(row, 1);
                QVERIFY(cell != nullptr);
                seen.checkable = cell->state().checkable;
                if (cell->role() != QAccessible::CheckBox)
                    seen.marksAreCheckBoxes = false;
                // Names without the table file's padding and the CR LF between the two lines.
                for (int column = 0; column < GridModel::kColumnCount; ++column) {
                    const QString name = table->cellAt(row, column)->text(QAccessible::Name);
                    if (name.isEmpty() || name != name.simplified())
                        seen.untidyCells << QStringLiteral("%1,%2: \"%3\"").arg(row).arg(column).arg(name);
                }
                if (bool(cell->state().checked) != w.table().row(row + 1).lcopy)
                    seen.checkedAgrees = false;
            }
            // Space on the copy-mark cell of the first row clears its mark; the state follows.
            const bool markBefore = w.table().row(1).lcopy;
            grid.setFocus();
            grid.setCurrentIndex(grid.gridModel()->index(0, 1));
            QTest::keyClick(&grid, Qt::Key_Space);
            seen.flipped = bool(table->cellAt(0, 1)->state().checked) == !markBefore &&
                           w.table().row(1).lcopy == !markBefore;

            QWidget* flag = w.findChild<QWidget*>(QStringLiteral("Image_1"));
            seen.flagBefore = accessible(flag)->text(QAccessible::Name);
            seen.flagRole = accessible(flag)->role();
            auto* combo = w.findChild<QComboBox*>(QStringLiteral("ComboEx_1"));
            emit combo->activated(0);
            seen.flagAfter = accessible(flag)->text(QAccessible::Name);

            GridBands* band = topBand(grid);
            QVERIFY(band != nullptr);
            seen.superHeader = accessible(band)->text(QAccessible::Name);
            seen.superHeaderText = grid.superHeaderText().simplified();
            seen.bandRole = accessible(band)->role();
            DialogAnswer answer(&seen.dialogByAction);
            accessible(band)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            for (GridBands* b : grid.findChildren<GridBands*>())
                if (b != band)
                    seen.footer = accessible(b)->text(QAccessible::Name);
            press(w, "oBut_Exit");
        });
        QCOMPARE(code, 0);
        QCOMPARE(seen.buttons["oBut_Comp"], QStringLiteral("Compare"));
        QCOMPARE(seen.buttons["oBut_Zip"], QStringLiteral("Backup"));
        QCOMPARE(seen.buttons["oBut_Exit"], QStringLiteral("Exit"));
        QCOMPARE(seen.buttons["oBut_Cancel"], QStringLiteral("Cancel"));
        QCOMPARE(seen.buttons["oBut_1to2"], QStringLiteral("Filter: from folder 1 to folder 2"));
        QCOMPARE(seen.buttons["oBut_2to1"], QStringLiteral("Filter: from folder 2 to folder 1"));
        QCOMPARE(seen.buttons["oBut_Copy1to2"], QStringLiteral("Copy from folder 1 to folder 2"));
        QCOMPARE(seen.buttons["oBut_Copy2to1"], QStringLiteral("Copy from folder 2 to folder 1"));
        QCOMPARE(seen.headings, seen.descriptions);
        QVERIFY(!seen.headings.join(QString()).trimmed().isEmpty());
        QVERIFY(seen.checkable);
        QVERIFY(seen.marksAreCheckBoxes);
        QVERIFY2(seen.untidyCells.isEmpty(), qPrintable(seen.untidyCells.join(QLatin1Char('\n'))));
        QVERIFY(seen.checkedAgrees);
        QVERIFY(seen.flipped);
        QCOMPARE(seen.flagRole, QAccessible::Button);
        QCOMPARE(seen.flagBefore, QStringLiteral("Language: Английский (English)"));
        QCOMPARE(seen.flagAfter, QStringLiteral("Язык: Русский (Russian)"));
        QCOMPARE(seen.superHeader, seen.superHeaderText);
        QVERIFY(seen.superHeader.contains(QString::fromStdString(f.folder1())));
        QCOMPARE(seen.bandRole, QAccessible::Button);
        QCOMPARE(seen.dialogByAction, QStringLiteral("Form_Cnfg"));
        QVERIFY(!seen.footer.isEmpty());
    }
};

TWINFOLD_QTEST_MAIN(KeyboardAccessTest)
#include "KeyboardAccessTest.moc"
