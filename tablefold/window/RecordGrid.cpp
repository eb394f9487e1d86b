#include "tablefold/window/RecordGrid.h"

#include "tablefold/window/RecordDelegate.h"
#include "tablefold/window/RecordHeader.h"
#include "tablefold/window/RecordModel.h"
#include "tablefold/window/WindowLanguage.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace twinfold::tablefold {

namespace {

constexpr int kWidestField = 320;
// A character field of that many bytes takes that many average characters, up to the widest.
constexpr int kNarrowestField = 48;

// The characters a field's value takes on the screen, which is not always its bytes: a date's 8 digits
// show as YYYY-MM-DD, binary numbers and date-times in their decimal and ISO forms.
int shownLength(const xbase::Field& field)
{
    switch (field.type) {
    case 'D': return 10;
    case 'T':
    case '@': return 19;
    case 'I':
    case '+': return 11;
    case 'B':
    case 'O':
    case 'Y': return 18;
    default: return static_cast<int>(field.length);
    }
}

} // namespace

RecordGrid::RecordGrid(RecordModel* model, QWidget* parent)
    : QTableView(parent), m_model(model), m_header(new RecordHeader(this)), m_delegate(new RecordDelegate(this, this))
{
    setVerticalHeader(m_header);
    setModel(model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    const int lineHeight = fontMetrics().height();
    m_header->setDefaultSectionSize(2 * lineHeight + 6);
    m_header->setMinimumSectionSize(2 * lineHeight + 6);
}

void RecordGrid::setPlain(bool plain)
{
    m_delegate->setPlain(plain);
}

void RecordGrid::fitColumns()
{
    const QFontMetrics metrics(font());
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    const int rowHeight = 2 * metrics.height() + 6;
    m_header->setDefaultSectionSize(rowHeight);
    m_header->setMinimumSectionSize(rowHeight);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        int width = headerMetrics.horizontalAdvance(m_model->columnName(column)) + 16;
        int bytes = 0;
        const FieldPair& pair = m_model->columns()[static_cast<std::size_t>(column)];
        for (int side : {1, 2}) {
            const int field = side == 1 ? pair.field1 : pair.field2;
            if (field >= 0 && m_model->missingSide() != side)
                bytes = std::max(bytes, shownLength(m_model->comparison()->info(side).fields[static_cast<std::size_t>(field)]));
        }
        if (m_model->isMemoColumn(column))
            bytes = 40;
        // Digits are wider than the average letter: dates and numbers must show whole.
        const int characters = bytes * std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
        width = std::max({width, kNarrowestField, std::min(kWidestField, characters + 10)});
        setColumnWidth(column, std::min(width, kWidestField));
    }
    m_header->fitWidth();
    updateGeometries();
}

int RecordGrid::cursorRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void RecordGrid::goToRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int column = std::max(0, currentIndex().isValid() ? currentIndex().column() : 0);
    const QModelIndex index = m_model->index(row, std::min(column, std::max(0, m_model->columnCount() - 1)));
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void RecordGrid::copyCell()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    QApplication::clipboard()->setText(m_model->fullValue(index.row(), index.column(), 1) + QLatin1Char('\n') +
                                       m_model->fullValue(index.row(), index.column(), 2));
}

void RecordGrid::copyRow()
{
    const QModelIndex index = currentIndex();
    if (index.isValid())
        QApplication::clipboard()->setText(m_model->rowText(index.row()));
}

void RecordGrid::requestMemo(const QModelIndex& index)
{
    if (index.isValid() && m_model->isMemoColumn(index.column()))
        emit memoRequested(index.row(), index.column());
}

void RecordGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copyCell();
        return;
    }
    if (event->key() == Qt::Key_C && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        copyRow();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        requestMemo(currentIndex());
        return;
    }
    QTableView::keyPressEvent(event);
}

void RecordGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    requestMemo(currentIndex());
}

void RecordGrid::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (index.isValid())
        setCurrentIndex(index);
    if (!currentIndex().isValid())
        return;
    QMenu menu(this);
    menu.addAction(say("Копировать ячейку", "Copy cell"), QKeySequence::Copy, this, &RecordGrid::copyCell);
    menu.addAction(say("Копировать строку", "Copy row"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this,
                   &RecordGrid::copyRow);
    if (m_model->isMemoColumn(currentIndex().column()))
        menu.addAction(say("Показать тексты мемо", "Show the memo texts"), this,
                       [this] { requestMemo(currentIndex()); });
    menu.exec(event->globalPos());
}

void RecordGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The cursor row is drawn across the whole row and in the frozen column.
    viewport()->update();
    m_header->viewport()->update();
    emit cursorMoved();
}

} // namespace twinfold::tablefold
