#include "ui/menus/InfoDialogs.h"

#include "core/MessageBoxes.h"
#include "core/WorkTable.h"
#include "ui/base/QtText.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/grid/GridModel.h"

#include <QHeaderView>
#include <cmath>

namespace twinfold {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString line(const QString& text)
{
    return text + kLineEnd;
}

// A line followed by an empty one.
QString paragraph(const QString& text)
{
    return text + kLineEnd + kLineEnd;
}

QString tableTitle(const char* text)
{
    return QString::fromUtf8(text) + QLatin1String(WorkTable::kAlias);
}

void show(MessageBoxes& boxes, const QString& title, const QString& text)
{
    boxes.information(ss(title), ss(text));
}

} // namespace

QString infoSeparator()
{
    return QStringLiteral("-._.").repeated(22);
}

QString pixelText(double value)
{
    if (value == std::trunc(value))
        return QString::number(static_cast<long long>(value));
    // Six places hide the binary noise of values such as 2.3 * 18.
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString superHeaderInfoText(const QList<SuperHeaderSpan>& spans, double superHeaderHeight)
{
    QString text = paragraph(infoSeparator());
    for (int k = 0; k < spans.size(); ++k) {
        QString title = spans[k].title.trimmed();
        title.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QStringLiteral("\\n"));
        // Joined, not put through arg(): a title of the user's own may hold "%1".
        text += line(QStringLiteral("%1").arg(k + 1, 10) + QStringLiteral(") - с: ") +
                     QString::number(spans[k].firstColumn) + QStringLiteral(" по: ") +
                     QString::number(spans[k].lastColumn) + QStringLiteral(" , ") + title);
    }
    if (spans.isEmpty())
        text += paragraph(QStringLiteral("Нет суперхидера в таблице !"));
    else
        text += kLineEnd;
    text += paragraph(QStringLiteral("oBrw1:nHeightSuper=") + pixelText(superHeaderHeight));
    text += paragraph(infoSeparator());
    return text;
}

QString columnWidthInfoText(const QStringList& headings, const QList<int>& widths)
{
    QString text = paragraph(infoSeparator());
    for (int k = 0; k < headings.size() && k < widths.size(); ++k) {
        QString heading = headings[k];
        heading.remove(QLatin1Char('\n'))
            .replace(QLatin1Char('\r'), QLatin1Char(' '))
            .remove(QLatin1Char('-'));
        text += line(QStringLiteral("%1").arg(k + 1, 2) + QStringLiteral(" \"") + heading +
                     QStringLiteral("\"  - ") + QString::number(widths[k]));
    }
    text += paragraph(infoSeparator());
    return text;
}

QString sizesInfoText(const GridSizes& s)
{
    QString text = paragraph(QStringLiteral("БФ / LargeFont() = ") + QLatin1String(s.largeFonts ? "T" : "F"));
    text += paragraph(infoSeparator());
    text += line(QStringLiteral("1) Height = ") + pixelText(s.height));
    text += line(QStringLiteral("2) HeightHead = ") + pixelText(s.header));
    text += line(QStringLiteral("3) HeightSuper = ") + pixelText(s.superHeader));
    text += line(QStringLiteral("4) HeightFoot = ") + pixelText(s.footer));
    text += line(QStringLiteral("5) HeightSpecHd = ") + pixelText(s.specialHeader));
    text += paragraph(QStringLiteral("6) HeightCell = ") + pixelText(s.cell));
    text += paragraph(QStringLiteral("Number of rows in the table = ") + QString::number(s.visibleRows));
    text += line(QStringLiteral("GetHScrollBarHeight() = ") + QString::number(s.horizontalScrollBarHeight));
    text += line(QStringLiteral("GetVScrollBarWidth() = ") + QString::number(s.verticalScrollBarWidth));
    text += paragraph(infoSeparator());
    return text;
}

QString fontsInfoText(const QString& fontText, const QList<FontDescription>& fonts)
{
    static const char* const kLabels[4] = {"1-cells font          - ", "2-header font         - ",
                                           "3-footer font         - ", "4-special header font - "};
    QString text = paragraph(infoSeparator());
    text += paragraph(fontText);
    for (int k = 0; k < 4; ++k) {
        // A list shorter than four (a column without some font) describes the gap by the defaults.
        const FontDescription font = k < fonts.size() ? fonts[k] : defaultFontDescription();
        const QString entry = QLatin1String(kLabels[k]) + fontDescriptionText(font);
        text += k == 3 ? paragraph(entry) : line(entry);
    }
    text += paragraph(infoSeparator());
    return text;
}

QList<SuperHeaderSpan> gridSuperHeaders(const ComparisonGrid& grid)
{
    return {SuperHeaderSpan{1, GridModel::kColumnCount, grid.superHeaderText()}};
}

GridSizes gridSizes(const ComparisonGrid& grid)
{
    GridSizes sizes;
    sizes.largeFonts = LARGEFONTS();
    sizes.height = grid.height();
    sizes.header = grid.headerHeight();
    sizes.superHeader = grid.superHeaderHeight();
    sizes.footer = grid.footerHeight();
    sizes.specialHeader = 0; // the grid has no special header
    sizes.cell = grid.rowHeight();
    const int rowPixels = std::max(1, grid.verticalHeader()->defaultSectionSize());
    sizes.visibleRows = grid.viewport()->height() / rowPixels;
    sizes.horizontalScrollBarHeight = horizontalScrollBarHeight();
    sizes.verticalScrollBarWidth = verticalScrollBarWidth();
    return sizes;
}

void TABLEINFOSUPERHEADER(const ComparisonGrid& grid, MessageBoxes& boxes)
{
    show(boxes, tableTitle("Инфо: суперхидер таблицы "),
         superHeaderInfoText(gridSuperHeaders(grid), grid.superHeaderHeight()));
}

void TABLEINFOSIZE(const ComparisonGrid& grid, MessageBoxes& boxes)
{
    show(boxes, tableTitle("Инфо: размеры в таблице "), sizesInfoText(gridSizes(grid)));
}

void TABLEINFOCELL(const ComparisonGrid& grid, MessageBoxes& boxes)
{
    QStringList headings;
    QList<int> widths;
    for (int column = 1; column <= GridModel::kColumnCount; ++column) {
        headings << grid.heading(column);
        widths << grid.columnWidth(column);
    }
    show(boxes, tableTitle("Инфо: ширина колонок таблицы "), columnWidthInfoText(headings, widths));
}

void TABLEINFOFONT(const QString& fontText, const QList<FontDescription>& fonts, MessageBoxes& boxes)
{
    show(boxes, QStringLiteral("Фонты таблицы"), fontsInfoText(fontText, fonts));
}

} // namespace twinfold
