#include "ui/grid/GridBands.h"

#include "ui/base/Images.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/grid/GridPainting.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <qdrawutil.h>

#include <vector>

namespace twinfold {

namespace {

constexpr int kColumns = 9;
constexpr int kBorderGrip = 3;

struct ShownColumn
{
    int column;
    QRect cell;
};

// The columns that show on a band of the given width, each with its cell from top down to height:
// column 1 last, so that it covers the scrolled columns beneath it.
std::vector<ShownColumn> shownColumns(const ComparisonGrid& grid, int bandWidth, int top, int height)
{
    std::vector<ShownColumn> shown;
    for (int step = 0; step < kColumns; ++step) {
        const int column = step == kColumns - 1 ? 1 : step + 2;
        const int left = grid.columnLeft(column);
        const int width = grid.columnWidth(column);
        if (width <= 0 || left >= bandWidth || left + width <= 0)
            continue;
        shown.push_back({column, QRect(left, top, width, height)});
    }
    return shown;
}

Qt::Alignment footerAlignment(int column)
{
    switch (column) {
    case 1:
    case 3:
    case 8:
        return Qt::AlignHCenter;
    case 4:
        return Qt::AlignLeft;
    default:
        return Qt::AlignRight;
    }
}

} // namespace

GridBands::GridBands(Area area, ComparisonGrid* grid) : QWidget(grid), m_area(area), m_grid(grid)
{
    setMouseTracking(area == Area::Top);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool GridBands::inSuperHeader(QPoint point) const
{
    return point.y() < int(m_grid->superHeaderHeight()) && point.x() < superHeaderRight();
}

// The band spans columns 1 to 9: in a grid wider than its columns it ends with the last one, as the
// headers and footers do.
int GridBands::superHeaderRight() const
{
    int right = 0;
    for (int column = 1; column <= kColumns; ++column)
        right = std::max(right, m_grid->columnLeft(column) + m_grid->columnWidth(column));
    return std::min(right, width());
}

void GridBands::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_area == Area::Top)
        paintTop(painter);
    else
        paintFooter(painter);
}

void GridBands::paintTop(QPainter& painter)
{
    const int bandHeight = int(m_grid->superHeaderHeight());
    const QRect band(0, 0, superHeaderRight(), bandHeight);
    const GridColours& colours = m_grid->colours();
    painter.fillRect(QRect(band.right() + 1, 0, width() - band.width(), bandHeight), colours.cellBackground);
    fillVerticalGradient(painter, band, gridColours::superHeader);
    qDrawShadePanel(&painter, band, palette(), false, 1);

    const QPixmap picture = Images::pixmap(QStringLiteral("Cnfg84"));
    int textLeft = 3;
    if (!picture.isNull()) {
        const QSize size = picture.deviceIndependentSize().toSize();
        painter.drawPixmap(0, (bandHeight - size.height()) / 2, picture);
        textLeft = size.width() + 3;
    }
    QString text = m_grid->superHeaderText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.setFont(m_grid->setup().fonts.superHeader);
    painter.setPen(Qt::black);
    painter.drawText(QRect(textLeft, 0, band.width() - textLeft, bandHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextIncludeTrailingSpaces, text);

    const QRect headers(0, bandHeight, width(), height() - bandHeight);
    painter.fillRect(headers, colours.cellBackground);
    painter.setFont(m_grid->setup().fonts.headers);
    for (const auto& [column, cell] : shownColumns(*m_grid, width(), bandHeight, headers.height())) {
        fillVerticalGradient(painter, cell, colours.headerBackground);
        if (column == 2) {
            const QPixmap check = Images::pixmap(QStringLiteral("CheckF28"));
            if (!check.isNull()) {
                const QSize size = check.deviceIndependentSize().toSize();
                painter.drawPixmap(cell.left() + (cell.width() - 1 - size.width()) / 2,
                                   cell.top() + (cell.height() - 1 - size.height()) / 2, check);
            }
        } else {
            painter.setPen(colours.headerText);
            drawAreaText(painter, cell.adjusted(0, 0, -1, -1), m_grid->heading(column), Qt::AlignHCenter);
        }
        drawCellLines(painter, cell, colours.line);
    }
}

void GridBands::paintFooter(QPainter& painter)
{
    const GridColours& colours = m_grid->colours();
    painter.fillRect(rect(), colours.cellBackground);
    const TableFonts& fonts = m_grid->setup().fonts;
    for (const auto& [column, cell] : shownColumns(*m_grid, width(), 0, height())) {
        fillVerticalGradient(painter, cell, colours.footerBackground);
        painter.setFont(column == 5 || column == 8 ? fonts.sizeAndStatusFooters : fonts.footers);
        painter.setPen(colours.footerText);
        drawAreaText(painter, cell.adjusted(0, 0, -1, -1), m_grid->footer(column), footerAlignment(column));
        drawCellLines(painter, cell, colours.line);
    }
}

int GridBands::resizeBorderAt(QPoint point) const
{
    if (m_area != Area::Top || inSuperHeader(point))
        return 0;
    for (int column = 1; column <= kColumns; ++column) {
        const int right = m_grid->columnLeft(column) + m_grid->columnWidth(column);
        if (std::abs(point.x() - right) <= kBorderGrip)
            return column;
    }
    return 0;
}

void GridBands::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (const int column = resizeBorderAt(point)) {
            m_resizingColumn = column;
            m_resizeStartX = point.x();
            m_resizeStartWidth = m_grid->columnWidth(column);
            return;
        }
    }
    m_pressedColumn = m_grid->columnAtX(point.x());
    m_pressedButton = event->button();
}

void GridBands::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_resizingColumn) {
        const int width = std::max(8, m_resizeStartWidth + point.x() - m_resizeStartX);
        m_grid->setColumnWidth(m_resizingColumn - 1, width);
        return;
    }
    if (m_area == Area::Top)
        setCursor(resizeBorderAt(point) ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void GridBands::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_resizingColumn) {
        m_resizingColumn = 0;
        return;
    }
    const int column = m_grid->columnAtX(point.x());
    const int pressedColumn = m_pressedColumn;
    const bool sameColumn = column == pressedColumn && event->button() == m_pressedButton;
    m_pressedColumn = 0;
    m_pressedButton = Qt::NoButton;
    if (!rect().contains(point))
        return;
    if (!sameColumn) {
        // Released over another header: the two columns trade places, and no click is reported.
        if (m_area == Area::Top && event->button() == Qt::LeftButton && column != 0 && pressedColumn != 0)
            m_grid->swapColumns(pressedColumn, column);
        return;
    }
    const QPoint gridPos = mapTo(m_grid, point);
    const bool left = event->button() == Qt::LeftButton;
    const bool right = event->button() == Qt::RightButton;
    if (m_area == Area::Footer) {
        if ((left || right) && column >= 2)
            emit m_grid->footerClicked(column, gridPos);
        return;
    }
    if (left && inSuperHeader(point)) {
        emit m_grid->superHeaderClicked();
        return;
    }
    if ((left || right) && column >= 2)
        emit m_grid->headerClicked(column, gridPos);
}

bool GridBands::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = m_grid->toolTipAt(mapTo(m_grid, help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace twinfold
