#pragma once

#include "ui/base/Metrics.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace twinfold {

class ComparisonGrid;
class MessageBoxes;

// The information boxes of the grid's context menu. Their texts exist in Russian only, use CR LF
// line ends, and an "empty line" is one more CR LF.

// "-._." 22 times.
QString infoSeparator();
// Pixels in plain decimal, a fraction only where the value has one (41.4, 90).
QString pixelText(double value);

struct SuperHeaderSpan
{
    int firstColumn = 1;
    int lastColumn = 1;
    QString title;
};

struct GridSizes
{
    bool largeFonts = false;
    double height = 0;
    double header = 0;
    double superHeader = 0;
    double footer = 0;
    double specialHeader = 0;
    double cell = 0;
    int visibleRows = 0;
    int horizontalScrollBarHeight = 0;
    int verticalScrollBarWidth = 0;
};

QString superHeaderInfoText(const QList<SuperHeaderSpan>& spans, double superHeaderHeight);
QString columnWidthInfoText(const QStringList& headings, const QList<int>& widths);
QString sizesInfoText(const GridSizes& sizes);
QString fontsInfoText(const QString& fontText, const QList<FontDescription>& fonts);

// What the dialogs read from the grid: its one super-header over all columns, its heights.
QList<SuperHeaderSpan> gridSuperHeaders(const ComparisonGrid& grid);
GridSizes gridSizes(const ComparisonGrid& grid);

void TABLEINFOSUPERHEADER(const ComparisonGrid& grid, MessageBoxes& boxes);
void TABLEINFOSIZE(const ComparisonGrid& grid, MessageBoxes& boxes);
void TABLEINFOCELL(const ComparisonGrid& grid, MessageBoxes& boxes);
void TABLEINFOFONT(const QString& fontText, const QList<FontDescription>& fonts, MessageBoxes& boxes);

} // namespace twinfold
