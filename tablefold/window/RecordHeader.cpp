#include "tablefold/window/RecordHeader.h"

#include "tablefold/window/RecordColours.h"
#include "tablefold/window/RecordModel.h"

#include <QAbstractItemView>
#include <QPainter>

#include <algorithm>

namespace twinfold::tablefold {

namespace {

// Rows measured at each end; keys in between are of the same fields, so of much the same width.
constexpr int kMeasuredRows = 64;
constexpr int kWidestColumn = 420;

} // namespace

RecordHeader::RecordHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
}

void RecordHeader::fitWidth()
{
    const QFontMetrics metrics(font());
    int widest = metrics.horizontalAdvance(QStringLiteral("0000000 / 0000000"));
    if (const auto* records = qobject_cast<const RecordModel*>(model())) {
        const int rows = records->rowCount();
        const auto measure = [&](int row) {
            for (const QString& line : records->rowHeading(row).split(QLatin1Char('\n')))
                widest = std::max(widest, metrics.horizontalAdvance(line));
        };
        for (int row = 0; row < std::min(rows, kMeasuredRows); ++row)
            measure(row);
        for (int row = std::max(kMeasuredRows, rows - kMeasuredRows); row < rows; ++row)
            measure(row);
    }
    m_width = std::min(widest + 12, kWidestColumn);
    updateGeometry();
}

QSize RecordHeader::sizeHint() const
{
    return QSize(m_width, defaultSectionSize());
}

void RecordHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const auto* records = qobject_cast<const RecordModel*>(model());
    if (!records || logicalIndex >= records->rowCount())
        return;
    const auto* view = qobject_cast<const QAbstractItemView*>(parentWidget());
    const bool cursorRow = view && view->currentIndex().isValid() && view->currentIndex().row() == logicalIndex;
    const RecordPair pair = records->pairAt(logicalIndex);
    if (cursorRow)
        fillVerticalGradient(*painter, rect, gridColours::cursorRow);
    else
        painter->fillRect(rect, records->missingSide() ? recordColours::same : recordColours::rowColour(pair.state));
    painter->setPen(gridColours::cellText);
    painter->setFont(font());
    const QRect inner = rect.adjusted(4, 0, -5, -1);
    const QStringList lines = records->rowHeading(logicalIndex).split(QLatin1Char('\n'));
    const int half = inner.height() / 2;
    if (lines.size() == 1) {
        painter->drawText(inner, Qt::AlignRight | Qt::AlignVCenter, lines.front());
    } else {
        painter->drawText(QRect(inner.left(), inner.top(), inner.width(), half), Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(lines[0], Qt::ElideRight, inner.width()));
        painter->drawText(QRect(inner.left(), inner.top() + half, inner.width(), inner.height() - half),
                          Qt::AlignRight | Qt::AlignVCenter, lines[1]);
    }
    // The frozen column's right edge stands out from the cells' lines.
    painter->fillRect(QRect(rect.right() - 1, rect.top(), 2, rect.height()), gridColours::headerBottom);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), gridColours::gridLine);
}

} // namespace twinfold::tablefold
