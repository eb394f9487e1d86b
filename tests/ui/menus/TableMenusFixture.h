#pragma once
// The table window's menus as a test drives them: the captions a menu shows, an item picked by the
// keyboard, right clicks on rows and clicks on headers, and the files the desktop is asked to open.
#include "PopupAnswer.h"

#include "core/CopyViews.h"
#include "core/WorkTable.h"
#include "DemoPair.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/grid/GridBands.h"
#include "ui/base/QtText.h"

#include <QDesktopServices>
#include <QMenu>
#include <QUrl>
#include <QtTest>

#include <cstdint>
#include <initializer_list>
#include <map>

namespace twinfold::test {

inline constexpr std::int64_t kOld = test::kDemoOld;
inline constexpr std::int64_t kNew = test::kDemoNew;

inline const QString kMarkAllText = QStringLiteral("пометить все");
inline const QString kClearAllText = QStringLiteral("снять пометку у всех");
inline const QString kLeaveText = QStringLiteral("выход");
inline const QString kEscape = QStringLiteral("<Escape>");

inline QString fileOf(const WorkRow& row)
{
    return qs(row.side1.file.empty() ? row.side2.file : row.side1.file);
}

// Every record's mark by its ID, whatever the view.
inline std::map<std::uint32_t, bool> marksById(const WorkTable& table)
{
    std::map<std::uint32_t, bool> marks;
    for (int r = 1; r <= table.recordCount(); ++r)
        marks[table.record(r).id] = table.record(r).lcopy;
    return marks;
}

inline int rowOf(const WorkTable& table, const QString& file)
{
    for (int k = 1; k <= table.count(); ++k)
        if (fileOf(table.row(k)) == file)
            return k;
    return 0;
}

// A caption as the menu draws it: a lone "&" marks the shortcut letter and is not drawn, "&&" is
// drawn as one "&".
inline QString shownText(const QAction& action)
{
    const QString text = action.text();
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                shown += text[++i];
            continue;
        }
        shown += text[i];
    }
    return shown;
}

inline QStringList captions(const QMenu& menu)
{
    QStringList list;
    for (QAction* action : menu.actions())
        list << (action->isSeparator() ? QStringLiteral("---") : shownText(*action));
    return list;
}

// Picks an item as the keyboard does, or leaves with Escape.
inline void pick(QMenu& menu, const QString& caption)
{
    if (caption == kEscape) {
        QTest::keyClick(&menu, Qt::Key_Escape);
        return;
    }
    for (QAction* action : menu.actions())
        if (shownText(*action) == caption) {
            menu.setActiveAction(action);
            QTest::keyClick(&menu, Qt::Key_Return);
            return;
        }
    // Closed first, so that a wrong caption fails the test instead of leaving it waiting.
    QTest::keyClick(&menu, Qt::Key_Escape);
    QFAIL(qPrintable("no menu item " + caption));
}

inline GridBands* band(ComparisonGrid& grid, bool top)
{
    for (GridBands* candidate : grid.findChildren<GridBands*>())
        if ((candidate->y() < grid.viewport()->y()) == top)
            return candidate;
    return nullptr;
}

// A click on a column's header (below the super-header band) or its footer.
inline void clickColumn(ComparisonGrid& grid, int column, bool header, Qt::MouseButton button = Qt::LeftButton)
{
    GridBands* target = band(grid, header);
    QVERIFY(target != nullptr);
    const int x = grid.columnLeft(column) + grid.columnWidth(column) / 2;
    const int y =
        header ? int(grid.superHeaderHeight()) + int(grid.headerHeight()) / 2 : target->height() / 2;
    QTest::mouseClick(target, button, {}, QPoint(x, y));
}

// A right click on the Files cell of a row of the view.
inline void rightClickRow(ComparisonGrid& grid, int k)
{
    const QModelIndex index = grid.model()->index(k - 1, 3);
    grid.scrollTo(index);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, grid.visualRect(index).center());
}

// What the next context menu shows and, optionally, the item it is answered with.
inline QStringList contextMenuAt(ComparisonGrid& grid, int k, const QString& answer = kEscape)
{
    QStringList seen;
    PopupAnswer popup([&](QMenu& menu) {
        seen = captions(menu);
        pick(menu, answer);
    });
    rightClickRow(grid, k);
    return seen;
}

// Records the files that the desktop is asked to open.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList paths;

public slots:
    void open(const QUrl& url) { paths << url.toLocalFile(); }
};

inline QString lines(std::initializer_list<QString> list)
{
    QString text;
    for (const QString& line : list)
        text += line + QLatin1Char('\n');
    return text;
}


} // namespace twinfold::test
