#include "ui/grid/ComparisonGrid.h"

#include "core/CopyViews.h"
#include "core/Language.h"
#include "core/MessageBoxes.h"
#include "core/SidePath.h"
#include "core/Text.h"
#include "core/WorkTable.h"
#include "ui/base/Metrics.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/base/QtText.h"
#include "ui/grid/GridBands.h"
#include "ui/grid/GridCellDelegate.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/GridPainting.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWheelEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

namespace twinfold {

namespace {

constexpr int kColumns = GridModel::kColumnCount;
constexpr int kMarkColumn = 2;
constexpr int kRunColumn = 9;
constexpr int kFirstCurrentColumn = 4;
constexpr int kFilesColumn = 4;

} // namespace

ComparisonGrid::ComparisonGrid(Setup setup, QWidget* parent) : QTableView(parent), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("oBrw1"));
    m_ownFont = makeFont(QStringLiteral("Tahona"), m_setup.baseFontSize);
    setFont(m_ownFont);

    m_model = new GridModel(m_setup.table, this);
    setModel(m_model);
    m_delegate = new GridCellDelegate(this, m_colours, m_setup.fonts.cells, m_setup.pictures, this);
    setItemDelegate(m_delegate);

    setFrameShape(QFrame::NoFrame);
    setShowGrid(false); // the delegate draws the grey lines itself
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Uniform rows: the view never asks the rows for their heights, which keeps 99,999 rows fluid.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every column stays in reach: whenever the columns are wider than the grid (a small screen, a
    // size stored at another display scale, a window made smaller), in every view.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, gridColours::cellBackground); // space below the last row
    colours.setColor(QPalette::Window, gridColours::cellBackground);
    setPalette(colours);
    viewport()->setPalette(colours);

    m_topBand = new GridBands(GridBands::Area::Top, this);
    m_footerBand = new GridBands(GridBands::Area::Footer, this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        // A width the user gives the Files column is its width from then on; the spare width of a
        // wider grid comes on top of it.
        if (logical == kFilesColumn - 1 && !m_fittingFilesColumn && m_filesColumnWidth > 0)
            m_filesColumnWidth = newSize;
        fitFilesColumn();
        updateBands();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        updateBands();
        viewport()->update();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateGeometries(); });
}

ComparisonGrid::~ComparisonGrid() = default;

int ComparisonGrid::MYCREATETABLE()
{
    const int lang = m_setup.nPubLang;
    m_headings = {QStringLiteral("№№"),
                  QString(),
                  QString(),
                  qs(pickText(lang, " Файлы", " Files")),
                  qs(pickText(lang, " Размер", " Size")),
                  qs(pickText(lang, " Дата", " Date")),
                  qs(pickText(lang, "Время", "Time")),
                  qs(pickText(lang, "Статус", "Status")),
                  qs(pickText(lang, "Запуск", "Run"))};
    m_markToolTip = qs(pickText(lang, "Снять / поставить метку. Строка:", "Remove / put a label. Line:"));
    m_runToolTip = qs(
        pickText(lang, "Запуск программы с этими файлами ...", "Starting the program with these files ..."));

    const int S = m_setup.baseFontSize;
    // Before the columns, so that every column made afterwards is drawn in these colours.
    LISTCOLORTABLE(*this);
    const QFontMetrics metrics(m_ownFont);
    auto w = [&](const QString& text) { return metrics.horizontalAdvance(text); };
    const std::array<int, kColumns> widths = {w(QStringLiteral("0№№0")) + 10,
                                              48,
                                              48,
                                              w(QString(30, QLatin1Char('a'))),
                                              w(QString(14, QLatin1Char('0'))),
                                              w(QStringLiteral("0990990990")),
                                              w(QStringLiteral("0990990990")),
                                              w(QStringLiteral("0Статус0")),
                                              w(QStringLiteral("0WinMerge0"))};
    int total = 0;
    for (int c = 0; c < kColumns; ++c) {
        setColumnWidth(c, widths[c]);
        total += widths[c];
    }

    m_superHeaderHeight = 90;
    m_headerHeight = 2.3 * S;
    m_footerHeight = 2.3 * S;
    m_rowHeight = 2 * S;
    m_firstDrawingDone = false;
    m_filesColumnWidth = widths[kFilesColumn - 1];
    applyRowHeight();

    if (m_setup.superHeaderText)
        m_superHeaderText = qs(m_setup.superHeaderText());

    if (m_model->rowCount() == 0)
        showEmptyGridInfo();

    if (m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0, kFirstCurrentColumn - 1));
    SETNOHOLES();
    viewport()->update();
    return total;
}

void ComparisonGrid::setColours(const GridColours& colours)
{
    m_colours = colours;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, m_colours.cellBackground); // space below the last row
    palette.setColor(QPalette::Window, m_colours.cellBackground);
    setPalette(palette);
    viewport()->setPalette(palette);
    viewport()->update();
    m_topBand->update();
    m_footerBand->update();
}

void ComparisonGrid::showEmptyGridInfo()
{
    // The table has no filter expression of its own: the copy views are the only selection.
    const std::string text = "ComparisonGrid::MYCREATETABLE\r\n"
                             "\"Условие отбора TBROWSE == 0 !\", \"DbSetFilter=\", \"\"";
    if (m_setup.messageBoxes)
        m_setup.messageBoxes->information("DEBUG INFO", text);
    else
        QtMessageBoxes::showInformation(this, QStringLiteral("DEBUG INFO"), displayText(text));
}

void ComparisonGrid::applyRowHeight()
{
    verticalHeader()->setDefaultSectionSize(std::max(1, int(m_rowHeight)));
    updateGeometries();
}

void ComparisonGrid::resetToFirstRow()
{
    const int column = currentIndex().isValid() ? currentIndex().column() : kFirstCurrentColumn - 1;
    m_model->reload();
    if (m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0, column));
    verticalScrollBar()->setValue(0);
    viewport()->update();
    CHANGETABLE();
}

void ComparisonGrid::reload()
{
    const QModelIndex was = currentIndex();
    m_model->reload();
    const int rows = m_model->rowCount();
    if (rows > 0) {
        const int row = was.isValid() ? std::min(was.row(), rows - 1) : 0;
        const int column = was.isValid() ? was.column() : kFirstCurrentColumn - 1;
        setCurrentIndex(m_model->index(row, column));
    }
    viewport()->update();
}

void ComparisonGrid::setFooter(int column, const QString& text)
{
    if (column < 1 || column > kColumns)
        return;
    m_footers[column - 1] = text;
    m_footerBand->update();
}

QString ComparisonGrid::footer(int column) const
{
    return column >= 1 && column <= kColumns ? m_footers[column - 1] : QString();
}

void ComparisonGrid::setSuperHeaderText(const QString& text)
{
    m_superHeaderText = text;
    m_topBand->update();
}

QString ComparisonGrid::superHeaderText() const
{
    return m_superHeaderText;
}

void ComparisonGrid::MYTITLESHLANG()
{
    if (m_setup.superHeaderText)
        setSuperHeaderText(qs(m_setup.superHeaderText()));
    setFocus();
}

void ComparisonGrid::CHANGETABLE()
{
    const int n = m_setup.table && m_setup.table->isOpen() ? m_setup.table->count() : 0;
    const QModelIndex current = currentIndex();
    const int pos = n > 0 && current.isValid() ? std::min(current.row() + 1, n) : 0;
    if (!m_setup.lastCompare || m_setup.lastCompare() == 0)
        return;

    // An empty view has no cursor row to describe; the captions keep what they showed.
    if (pos > 0 && m_setup.setMenuCaption) {
        const WorkRow& row = m_setup.table->row(pos);
        // The files the items open, blanks at either end of a name included.
        m_setup.setMenuCaption("MYNAMEOPENFILE1", "File open 1: " + sidePath(row, 1));
        m_setup.setMenuCaption("MYNAMEOPENFILE2", "File open 2: " + sidePath(row, 2));
    }
    setFooter(1, qs(rowCountText(n)));
    const int lang = m_setup.currentLanguage ? m_setup.currentLanguage() : m_setup.nPubLang;
    setFooter(4, qs(pickText(lang, " Записи: ", " Recno: ")) + QString::number(pos) + QLatin1Char('/') +
                     QString::number(n));
    m_footerBand->update();
    if (isVisible() && isEnabled() && !hasFocus())
        setFocus();
}

int ComparisonGrid::cursorRow() const
{
    return currentIndex().isValid() ? currentIndex().row() + 1 : 0;
}

int ComparisonGrid::cursorColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() + 1 : 0;
}

double ComparisonGrid::superHeaderHeight() const
{
    return m_superHeaderHeight;
}
double ComparisonGrid::headerHeight() const
{
    return m_headerHeight;
}
double ComparisonGrid::footerHeight() const
{
    return m_footerHeight;
}
double ComparisonGrid::rowHeight() const
{
    return m_rowHeight;
}

double ComparisonGrid::SETNOHOLES()
{
    return SETNOHOLES(horizontalScrollBarHeight() - 1, 1);
}

double ComparisonGrid::SETNOHOLES(double gap, double extra)
{
    const double specialHeader = 0;
    double avail = height() - m_headerHeight - m_superHeaderHeight - m_footerHeight - specialHeader;
    if (horizontalScrollBar()->isVisible())
        avail -= gap;
    if (m_rowHeight > 0)
        avail -= std::trunc(avail / m_rowHeight) * m_rowHeight;
    avail -= extra;
    const double result = avail;

    const int areas =
        (m_superHeaderHeight > 0) + (m_headerHeight > 0) + (specialHeader > 0) + (m_footerHeight > 0);
    if (areas > 0) {
        const double share = std::trunc(avail / areas);
        if (m_footerHeight > 0) {
            m_footerHeight += share;
            avail -= share;
        }
        if (m_superHeaderHeight > 0) {
            m_superHeaderHeight += share;
            avail -= share;
        }
        if (m_headerHeight > 0)
            m_headerHeight += avail;
    } else {
        resize(width(), int(height() - avail));
    }
    updateGeometries();
    update();
    viewport()->update();
    return result;
}

int ComparisonGrid::columnWidth(int column) const
{
    return QTableView::columnWidth(column - 1);
}

QString ComparisonGrid::heading(int column) const
{
    return column >= 1 && column <= kColumns ? m_headings[column - 1] : QString();
}

bool ComparisonGrid::fitFilesColumn()
{
    if (m_filesColumnWidth <= 0) // the columns are not built yet
        return false;
    int others = 0;
    for (int c = 0; c < kColumns; ++c)
        if (c != kFilesColumn - 1)
            others += QTableView::columnWidth(c);
    // A grid wider than its columns gives the rest to the Files column, where long paths need it;
    // a narrower one keeps the column's own width and scrolls sideways.
    const int wanted = std::max(m_filesColumnWidth, viewport()->width() - others);
    if (QTableView::columnWidth(kFilesColumn - 1) == wanted)
        return false;
    m_fittingFilesColumn = true;
    setColumnWidth(kFilesColumn - 1, wanted);
    m_fittingFilesColumn = false;
    return true;
}

QString ComparisonGrid::toolTipText(int column) const
{
    if (column == kMarkColumn)
        return m_markToolTip;
    if (column == kRunColumn)
        return m_runToolTip;
    return {};
}

int ComparisonGrid::topAreaHeight() const
{
    return int(m_superHeaderHeight) + int(m_headerHeight);
}

int ComparisonGrid::footerAreaHeight() const
{
    return int(m_footerHeight);
}

int ComparisonGrid::screenRowAt(QPoint gridPos) const
{
    const QRect area = viewport()->geometry();
    if (gridPos.y() < area.top())
        return 0;
    if (gridPos.y() >= area.bottom() + 1)
        return -1;
    const int rowPixels = verticalHeader()->defaultSectionSize();
    return (gridPos.y() - area.top()) / std::max(1, rowPixels) + 1;
}

QString ComparisonGrid::toolTipAt(QPoint gridPos) const
{
    const int column = columnAtX(gridPos.x() - viewport()->geometry().left());
    if (column == kMarkColumn)
        return m_markToolTip + QLatin1Char(' ') + QString::number(screenRowAt(gridPos));
    if (column == kRunColumn)
        return m_runToolTip;
    return {};
}

int ComparisonGrid::columnLeft(int column) const
{
    if (column == 1)
        return 0;
    return columnViewportPosition(column - 1);
}

int ComparisonGrid::columnAtX(int x) const
{
    if (x < QTableView::columnWidth(0))
        return 1;
    // Right to left in the order shown, which a swap of two headers changes.
    const QHeaderView* header = horizontalHeader();
    for (int visual = kColumns - 1; visual >= 1; --visual) {
        const int column = header->logicalIndex(visual) + 1;
        if (x >= columnLeft(column))
            return x < columnLeft(column) + columnWidth(column) || visual == kColumns - 1 ? column : 0;
    }
    return 0;
}

bool ComparisonGrid::swapColumns(int first, int second)
{
    // Column 1 stays frozen at the left edge, so it takes no part in a swap.
    if (first == second || first < 2 || second < 2 || first > kColumns || second > kColumns)
        return false;
    QHeaderView* header = horizontalHeader();
    header->swapSections(header->visualIndex(first - 1), header->visualIndex(second - 1));
    updateBands();
    viewport()->update();
    return true;
}

int ComparisonGrid::columnRightOf(int column) const
{
    const QHeaderView* header = horizontalHeader();
    const int visual = header->visualIndex(column - 1);
    return visual + 1 < kColumns ? header->logicalIndex(visual + 1) + 1 : column;
}

QModelIndex ComparisonGrid::indexAt(const QPoint& point) const
{
    const QModelIndex under = QTableView::indexAt(point);
    if (!under.isValid())
        return under;
    const int column = columnAtX(point.x());
    if (column == 0)
        return {};
    return m_model->index(under.row(), column - 1);
}

void ComparisonGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The current cell comes into sight sideways too, where the columns do not fit.
    QTableView::scrollTo(index, hint);
    // The frozen column 1 covers the left edge; a cell scrolled under it is moved out.
    if (index.column() > 0) {
        const int hidden = QTableView::columnWidth(0) - columnViewportPosition(index.column());
        if (hidden > 0)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
    }
}

QModelIndex ComparisonGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    QModelIndex target = QTableView::moveCursor(action, modifiers);
    if (target.isValid() && target.column() == 0)
        target = m_model->index(target.row(), horizontalHeader()->logicalIndex(1));
    return target;
}

void ComparisonGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The whole cursor row is drawn in its colours, not only the current cell.
    viewport()->update();
    if (current.row() != previous.row())
        CHANGETABLE();
}

void ComparisonGrid::editCopyMark(bool newMark)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !m_setup.table)
        return;
    const int row = current.row();
    const int column = current.column();
    try {
        m_setup.table->setCopyMark(row + 1, newMark);
    } catch (const TableError& error) {
        if (!error.failure().failed())
            throw;
        // A working folder gone or failing: the mark and the view stay as they were, and the user
        // learns why.
        const int language = m_setup.currentLanguage ? m_setup.currentLanguage() : m_setup.nPubLang;
        const std::string text = tableNotWrittenMessage(language, error.failure());
        if (m_setup.messageBoxes)
            m_setup.messageBoxes->stop("Stop", text);
        else
            QtMessageBoxes::showStop(this, QStringLiteral("Stop"), displayText(text));
        return;
    }
    // A cleared mark may take the row out of a copy view: the model reloads and loses its cursor.
    m_model->rowChanged(row);
    emit copyMarkEdited(newMark);
    moveToNextColumn(row, column);
}

void ComparisonGrid::moveToNextColumn(int row, int column)
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    const QModelIndex now = currentIndex();
    // The handler of the edit may have moved the cursor (a copy view goes back to its first row).
    if (now.isValid() && now.row() != row)
        row = now.row();
    setCurrentIndex(m_model->index(std::min(row, rows - 1), columnRightOf(column + 1) - 1));
}

void ComparisonGrid::keyPressEvent(QKeyEvent* event)
{
    const int column = cursorColumn();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (column == kMarkColumn && m_model->rowCount() > 0) {
        const QString typed = event->text().toUpper();
        const bool mark = m_setup.table->row(cursorRow()).lcopy;
        if (event->key() == Qt::Key_Space) {
            editCopyMark(!mark);
            return;
        }
        if (enter) {
            editCopyMark(mark);
            return;
        }
        if (typed.size() == 1 && QStringLiteral("YCST1").contains(typed)) {
            editCopyMark(true);
            return;
        }
        if (typed.size() == 1 && QStringLiteral("FN0").contains(typed)) {
            editCopyMark(false);
            return;
        }
    }
    if (column == kRunColumn && m_model->rowCount() > 0) {
        const QString typed = event->text();
        if (enter || (!typed.isEmpty() && typed.at(0).isPrint())) {
            emit runCellActivated();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void ComparisonGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex under = indexAt(point);
    const bool left = event->button() == Qt::LeftButton;
    const bool right = event->button() == Qt::RightButton;
    if (!left && !right)
        return;
    setFocus(Qt::MouseFocusReason);
    if (under.isValid()) {
        if (under.column() == 0) {
            // Column 1 never holds the cursor: a left click moves the row only, a right click nothing.
            if (left) {
                const int column =
                    currentIndex().isValid() ? currentIndex().column() : kFirstCurrentColumn - 1;
                setCurrentIndex(m_model->index(under.row(), column));
            }
        } else {
            setCurrentIndex(under);
        }
    }
    if (right && under.isValid())
        emit rowContextMenu(event->globalPosition().toPoint());
}

void ComparisonGrid::mouseMoveEvent(QMouseEvent*)
{
    // Dragging over the rows selects nothing and moves no cursor.
}

void ComparisonGrid::mouseReleaseEvent(QMouseEvent*) {}

void ComparisonGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex under = indexAt(event->position().toPoint());
    if (!under.isValid() || under != currentIndex())
        return;
    if (under.column() + 1 == kMarkColumn)
        editCopyMark(!m_setup.table->row(under.row() + 1).lcopy);
    else if (under.column() + 1 == kRunColumn)
        emit runCellActivated();
}

void ComparisonGrid::wheelEvent(QWheelEvent* event)
{
    // The wheel moves the cursor row, as the arrow keys do, by the platform's lines per notch; the
    // view follows the cursor.
    if (event->angleDelta().y() == 0) {
        // A sideways wheel scrolls the columns, where the grid scrolls sideways at all.
        QTableView::wheelEvent(event);
        return;
    }
    const int rows = m_model->rowCount();
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    event->accept();
    if (notches == 0 || rows == 0)
        return;
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : kFirstCurrentColumn - 1;
    const int target = std::clamp(row - notches * QApplication::wheelScrollLines(), 0, rows - 1);
    if (target != row || !current.isValid())
        setCurrentIndex(m_model->index(target, column));
}

void ComparisonGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
    CHANGETABLE();
}

void ComparisonGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void ComparisonGrid::paintEvent(QPaintEvent* event)
{
    if (!m_firstDrawingDone) {
        m_firstDrawingDone = true;
        // Two text lines of the grid's own font must fit a row.
        const QFontMetrics metrics(m_ownFont);
        m_rowHeight = std::max(m_rowHeight, double(2 * (metrics.ascent() + metrics.descent()) + 1));
        applyRowHeight();
        QMetaObject::invokeMethod(
            this, [this] { CHANGETABLE(); }, Qt::QueuedConnection);
    }
    // A row cut by the footer band is not drawn: below the last whole row the viewport shows its
    // background, the cells' colour.
    const QRect wholeRows = wholeRowArea();
    QPaintEvent clipped(event->region() & wholeRows);
    QTableView::paintEvent(&clipped);
    if (horizontalScrollBar()->value() > 0)
        paintFrozenColumn();
}

QRect ComparisonGrid::wholeRowArea() const
{
    const int height =
        wholeRowsIn(viewport()->height()) * std::max(1, verticalHeader()->defaultSectionSize());
    return QRect(0, 0, viewport()->width(), height);
}

void ComparisonGrid::paintFrozenColumn()
{
    QPainter painter(viewport());
    painter.setClipRect(wholeRowArea());
    const int width = QTableView::columnWidth(0);
    const int first = rowAt(0);
    const int last = rowAt(viewport()->height() - 1);
    if (first < 0)
        return;
    const int end = last < 0 ? m_model->rowCount() - 1 : last;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = first; row <= end; ++row) {
        option.rect = QRect(0, rowViewportPosition(row), width, QTableView::rowHeight(row));
        m_delegate->paint(&painter, option, m_model->index(row, 0));
    }
}

bool ComparisonGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(viewport()->mapTo(this, help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QTableView::viewportEvent(event);
}

void ComparisonGrid::updateGeometries()
{
    if (m_inGeometryUpdate)
        return;
    if (!m_topBand || !m_footerBand) { // still being built
        QTableView::updateGeometries();
        return;
    }
    m_inGeometryUpdate = true;
    const int top = topAreaHeight();
    const int bottom = footerAreaHeight();
    // A view scrolled to the end stays there, whatever the passing ranges below do to the value.
    const QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->maximum() > 0 && bar->value() == bar->maximum();
    int firstRow = atEnd ? std::numeric_limits<int>::max() : bar->value();
    // So does a cursor row that was in sight: a shorter grid moves the rows rather than hide it.
    const int cursor = currentIndex().isValid() ? currentIndex().row() : -1;
    const bool cursorShown = cursor >= bar->value() && cursor < bar->value() + bar->pageStep();
    // The columns' fit decides the horizontal bar, which takes height from the rows; a vertical bar
    // that comes with fewer rows takes width from the columns in turn. A second pass lays the rows
    // out for the bars the first one left; then nothing changes any more.
    for (int pass = 0; pass < 3; ++pass) {
        const QRect before = viewport()->geometry();
        layOutRowsAndBands(top, bottom, firstRow, cursor, cursorShown);
        const bool refitted = fitFilesColumn();
        if (!refitted && viewport()->geometry() == before)
            break;
        // Only the first pass may start from the table view's own passing range.
        firstRow = verticalScrollBar()->value();
    }
    m_inGeometryUpdate = false;
}

void ComparisonGrid::layOutRowsAndBands(int top, int bottom, int firstRow, int cursor, bool cursorShown)
{
    // The table view lays out its viewport without the bands (margins of its hidden headers only)
    // and sets a row range for that taller viewport, often none at all. Each margin change lays
    // the scroll bars out again from the range of that moment, and each range change asks for one
    // more lay-out later. Left as it is, the bar was hidden for the table view's range and shown for
    // ours, and every show or hide resized the viewport and came back here: the grid never settled.
    // So the range for the final row area is in place before the bands' margins are laid out; the
    // row area's height does not depend on the vertical bar, so the later lay-outs find the same
    // range, the same bar and the same geometry, and stop.
    QTableView::updateGeometries();
    setRowRange(viewport()->height() - top - bottom, firstRow);
    setViewportMargins(0, top, 0, bottom);
    const QRect area = viewport()->geometry();
    // Scrolled to the end, the view places the last row by the height of the hidden row header's
    // viewport. A hidden widget does not lay out its children, so that kept the grid's first height
    // and left the last rows below the footer; it is sized here by hand, to the whole rows only, so
    // that the last row ends where the last whole row does and the top row is never cut either.
    const int rowPixels = std::max(1, verticalHeader()->defaultSectionSize());
    const int whole = wholeRowsIn(area.height());
    const int wholeHeight = whole > 0 ? whole * rowPixels : area.height();
    verticalHeader()->setGeometry(area.left(), area.top(), 0, wholeHeight);
    verticalHeader()->viewport()->setGeometry(0, 0, 0, wholeHeight);
    m_topBand->setGeometry(area.left(), area.top() - top, area.width(), top);
    m_footerBand->setGeometry(area.left(), area.bottom() + 1, area.width(), bottom);
    m_topBand->show();
    m_footerBand->show();
    // The horizontal bar (where the grid scrolls sideways) may have come or gone with the margins.
    setRowRange(area.height(), firstRow);
    if (cursorShown) {
        const int first = verticalScrollBar()->value();
        const int fitting = verticalScrollBar()->pageStep();
        if (cursor >= first + fitting)
            verticalScrollBar()->setValue(cursor - fitting + 1);
        else if (cursor < first)
            verticalScrollBar()->setValue(cursor);
    }
    // The rows' offset was last worked out when the bar's value last changed, which may have been
    // for the table view's passing range and the row header's old height: scrolled to the end, a
    // taller grid then kept its last rows below the footer. With whole rows the offset is always
    // the first shown row's position, also at the end.
    const int offset = m_model && m_model->rowCount() > 0
                           ? verticalHeader()->sectionPosition(verticalScrollBar()->value())
                           : 0;
    if (verticalHeader()->offset() != offset) {
        verticalHeader()->setOffset(offset);
        viewport()->update();
    }
}

int ComparisonGrid::wholeRowsIn(int height) const
{
    return std::max(0, height) / std::max(1, verticalHeader()->defaultSectionSize());
}

void ComparisonGrid::setRowRange(int rowAreaHeight, int firstRow)
{
    // Only whole rows count as shown, so scrolled to the end the last row is whole above the footer.
    const int rows = m_model ? m_model->rowCount() : 0;
    const int fitting = std::max(1, wholeRowsIn(rowAreaHeight));
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(fitting);
    bar->setRange(0, std::max(0, rows - fitting));
    bar->setValue(firstRow);
}

void ComparisonGrid::updateBands()
{
    m_topBand->update();
    m_footerBand->update();
}

} // namespace twinfold
