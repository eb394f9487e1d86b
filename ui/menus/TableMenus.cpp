#include "ui/menus/TableMenus.h"

#include "core/CopyViews.h"
#include "core/MessageBoxes.h"
#include "core/WorkTable.h"
#include "outside/CompareTool.h"
#include "ui/base/QtText.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/menus/InfoDialogs.h"
#include "ui/menus/MarkMenu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace twinfold {

namespace {

constexpr int kMarkColumn = 2;
constexpr int kSizeColumn = 5;

} // namespace

void MENUCAPTIONSET(const std::string& itemName, const std::string& windowName, const std::string& caption)
{
    const QString window = qs(windowName);
    const QString item = qs(itemName);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != window)
            continue;
        // The captions show paths: an "&" in a folder name is text, not the mark of a shortcut key.
        const QString text = qs(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
        for (QAction* action : widget->findChildren<QAction*>(item))
            action->setText(text);
        return;
    }
}

TableMenus::TableMenus(ComparisonGrid& grid, WorkTable& table, MessageBoxes& boxes)
    : QObject(&grid), m_grid(grid), m_table(table), m_boxes(boxes)
{
    setObjectName(QStringLiteral("TableMenus"));
    connect(&grid, &ComparisonGrid::headerClicked, this,
            [this](int, QPoint at) { SELECTHEADERS(at.y(), at.x(), m_grid.cursorRow(), m_grid); });
    connect(&grid, &ComparisonGrid::footerClicked, this,
            [this](int, QPoint at) { SELECTFOOTERS(at.y(), at.x(), m_grid.cursorRow(), m_grid); });
    connect(&grid, &ComparisonGrid::rowContextMenu, this, [this](QPoint globalPos) {
        if (m_contextMenu != nullptr)
            m_contextMenu->exec(globalPos);
    });
}

QString TableMenus::fontText(const QString& face, int size)
{
    return QStringLiteral("Фонт: ") + face + QStringLiteral("  размер: ") + QString::number(size);
}

QString TableMenus::screenText(bool largeFonts, int width, int height)
{
    return (largeFonts ? QStringLiteral(" .БФ. ") : QStringLiteral(" ... ")) + QLatin1Char('(') +
           QString::number(width) + QLatin1Char('x') + QString::number(height) + QLatin1Char(')');
}

void TableMenus::MYCREATETABLEMENU(const QString& fontFace, int fontSize)
{
    m_fontText = fontText(fontFace, fontSize);
    m_screenText = screenText(LARGEFONTS(), screenWidth(), screenHeight());
    m_fontList = LOADTBRWFONTS(m_grid.setup().fonts);

    delete m_contextMenu;
    m_contextMenu = new QMenu(&m_grid);
    m_contextMenu->setObjectName(QStringLiteral("oBrw1_ContextMenu"));

    QAction* open1 = m_contextMenu->addAction(QStringLiteral("File open 1: "));
    open1->setObjectName(QStringLiteral("MYNAMEOPENFILE1"));
    connect(open1, &QAction::triggered, this, [this] { openCursorFile(1); });
    QAction* open2 = m_contextMenu->addAction(QStringLiteral("File open 2: "));
    open2->setObjectName(QStringLiteral("MYNAMEOPENFILE2"));
    connect(open2, &QAction::triggered, this, [this] { openCursorFile(2); });
    m_contextMenu->addSeparator();

    const QString windowText = QStringLiteral("Форма: ") + m_grid.window()->objectName();
    connect(m_contextMenu->addAction(windowText), &QAction::triggered, this,
            [this, windowText] { m_boxes.information("Information", ss(windowText)); });
    connect(m_contextMenu->addAction(QStringLiteral("Экран: ") + m_screenText), &QAction::triggered, this,
            [this] { m_boxes.information("Information", ss(m_screenText)); });
    connect(m_contextMenu->addAction(m_fontText + QStringLiteral(" / Фонты таблицы:")), &QAction::triggered,
            this, [this] { TABLEINFOFONT(m_fontText, m_fontList, m_boxes); });
    connect(m_contextMenu->addAction(QStringLiteral("Инфо: суперхидер таблицы")), &QAction::triggered, this,
            [this] { TABLEINFOSUPERHEADER(m_grid, m_boxes); });
    connect(m_contextMenu->addAction(QStringLiteral("Инфо: размеры в таблице")), &QAction::triggered, this,
            [this] { TABLEINFOSIZE(m_grid, m_boxes); });
    connect(m_contextMenu->addAction(QStringLiteral("Инфо: ширина колонок таблицы")), &QAction::triggered,
            this, [this] { TABLEINFOCELL(m_grid, m_boxes); });
    setMostRecentPopup(m_contextMenu, &m_grid);
}

void TableMenus::openCursorFile(int side)
{
    const int k = m_grid.cursorRow();
    if (k >= 1 && k <= m_table.count())
        RUNFILE(m_table.row(k), side);
}

void TableMenus::SELECTHEADERS(int, int pixelColumn, int, ComparisonGrid& grid)
{
    selectColumn(pixelColumn, grid);
}

void TableMenus::SELECTFOOTERS(int, int pixelColumn, int, ComparisonGrid& grid)
{
    selectColumn(pixelColumn, grid);
}

void TableMenus::openMarkMenu()
{
    const int choice = FORMA_SELECTCHECK(m_grid.window()->objectName());
    if (choice == kMarkAll || choice == kClearAll) {
        setEveryMarkInView(m_table, choice == kMarkAll);
        m_grid.resetToFirstRow();
    }
}

void TableMenus::selectColumn(int pixelColumn, ComparisonGrid& grid)
{
    const int column = std::max(1, grid.columnAtX(pixelColumn - grid.viewport()->geometry().left()));
    if (column == kMarkColumn) {
        openMarkMenu();
    } else if (column == kSizeColumn) {
        grid.setFooter(kSizeColumn, displayText(FOOT5SIZE(m_table)));
    }
}

void setEveryMarkInView(WorkTable& table, bool mark)
{
    // From the last row up: a row whose cleared mark takes it out of a copy view leaves the rows
    // before it where they are, so every row that was in view is reached once.
    for (int k = table.count(); k >= 1; --k)
        table.setCopyMark(k, mark);
}

} // namespace twinfold
