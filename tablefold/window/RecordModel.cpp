#include "tablefold/window/RecordModel.h"

#include "tablefold/cli/ReportValues.h"
#include "tablefold/engine/ValueEquality.h"
#include "tablefold/window/WindowLanguage.h"

#include <algorithm>
#include <string_view>

namespace twinfold::tablefold {

namespace {

// A binary value longer than this is named by its size: its hex would fill the cell for nothing.
constexpr std::size_t kLongestHexShown = 32;
// A cell shows this much of a long text; the memo panel and the clipboard have it whole.
constexpr int kLongestCellText = 400;

QString recordNumber(std::uint32_t record)
{
    return record == kNoRecord ? QStringLiteral("\u2013") : QString::number(std::uint64_t{record} + 1);
}

} // namespace

RecordModel::RecordModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordModel::setComparison(Comparison* comparison, int missingSide, PairFilter filter)
{
    beginResetModel();
    m_rows.clear();
    m_decoded = 0;
    m_comparison = comparison;
    m_missingSide = missingSide;
    m_columns.clear();
    m_commonOfColumn.clear();
    m_memoColumn.clear();
    m_numericColumn.clear();
    m_view = comparison ? PairView(*comparison, filter) : PairView();
    if (comparison) {
        m_columns = reportColumns(*comparison);
        const auto& common = comparison->structure().common;
        for (const FieldPair& column : m_columns) {
            const auto found = std::find_if(common.begin(), common.end(), [&](const FieldPair& p) {
                return p.field1 == column.field1 && p.field2 == column.field2;
            });
            m_commonOfColumn.push_back(found == common.end() ? -1 : static_cast<int>(found - common.begin()));
            bool memo = false, numeric = true;
            for (int side : {1, 2}) {
                const int field = side == 1 ? column.field1 : column.field2;
                if (field < 0)
                    continue;
                const char type = comparison->info(side).fields[static_cast<std::size_t>(field)].type;
                memo = memo || type == 'M';
                numeric = numeric && std::string_view("NFIYO+").find(type) != std::string_view::npos;
            }
            m_memoColumn.push_back(memo);
            m_numericColumn.push_back(numeric);
        }
    }
    endResetModel();
}

void RecordModel::setFilter(PairFilter filter)
{
    beginResetModel();
    m_rows.clear();
    m_view = m_comparison ? PairView(*m_comparison, filter) : PairView();
    endResetModel();
}

int RecordModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_view.size());
}

int RecordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

RecordPair RecordModel::pairAt(int row) const
{
    return m_comparison->pair(m_view.pairRow(static_cast<std::uint64_t>(row)));
}

QString RecordModel::shown(const xbase::Value& value) const
{
    if (value.kind == xbase::Value::Kind::Bytes && value.bytes.size() > kLongestHexShown)
        return say("(%1 байт)", "(%1 bytes)").arg(value.bytes.size());
    return QString::fromStdString(displayText(value));
}

void RecordModel::fill(CachedRow& cached, int row) const
{
    cached.pair = pairAt(row);
    const std::size_t count = m_columns.size();
    cached.changed.assign(count, 0);
    cached.absent.assign(count, 0);
    cached.unreadable.assign(count, 0);
    for (const int position : m_comparison->changedFields(cached.pair))
        for (std::size_t c = 0; c < count; ++c)
            if (m_commonOfColumn[c] == position)
                cached.changed[c] = 1;
    for (std::size_t c = 0; c < count; ++c) {
        const FieldPair& column = m_columns[c];
        const auto [one, two] = columnValues(*m_comparison, cached.pair, column);
        const bool has1 = cached.pair.record1 != kNoRecord && column.field1 >= 0 && m_missingSide != 1;
        const bool has2 = cached.pair.record2 != kNoRecord && column.field2 >= 0 && m_missingSide != 2;
        cached.absent[c] = static_cast<char>((has1 ? 0 : 1) | (has2 ? 0 : 2));
        cached.unreadable[c] = static_cast<char>((one.kind == xbase::Value::Kind::Unreadable ? 1 : 0) |
                                                 (two.kind == xbase::Value::Kind::Unreadable ? 2 : 0));
        // A field that only one table has differs wherever the other has a record.
        if (m_commonOfColumn[c] < 0 && cached.pair.record1 != kNoRecord && cached.pair.record2 != kNoRecord)
            cached.changed[c] = 1;
        QString text1 = shown(one), text2 = shown(two);
        for (QString* text : {&text1, &text2}) {
            if (text->size() > kLongestCellText)
                text->truncate(kLongestCellText);
            // A memo's lines on one line of the cell.
            text->replace(QLatin1String("\r\n"), QStringLiteral(" \u21b5 "));
            text->replace(QLatin1Char('\n'), QStringLiteral(" \u21b5 "));
        }
        cached.one.append(text1);
        cached.two.append(text2);
    }
}

const RecordModel::CachedRow& RecordModel::rowAt(int row) const
{
    if (CachedRow* cached = m_rows.object(row))
        return *cached;
    auto* cached = new CachedRow;
    fill(*cached, row);
    ++m_decoded;
    m_rows.insert(row, cached);
    return *cached;
}

QVariant RecordModel::data(const QModelIndex& index, int role) const
{
    if (!m_comparison || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const CachedRow& row = rowAt(index.row());
        return row.one[index.column()] + QLatin1Char('\n') + row.two[index.column()];
    }
    case LineOneRole: return rowAt(index.row()).one[index.column()];
    case LineTwoRole: return rowAt(index.row()).two[index.column()];
    case StateRole: return static_cast<int>(rowAt(index.row()).pair.state);
    case ChangedRole: return rowAt(index.row()).changed[column] != 0;
    case AbsentRole: return static_cast<int>(rowAt(index.row()).absent[column]);
    case UnreadableRole: return static_cast<int>(rowAt(index.row()).unreadable[column]);
    case MemoRole: return m_memoColumn[column] != 0;
    case Qt::TextAlignmentRole:
        return static_cast<int>((m_numericColumn[column] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_comparison || role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < columnCount() ? columnName(section) : QVariant();
    return section < rowCount() ? rowHeading(section) : QVariant();
}

QString RecordModel::columnName(int column) const
{
    return QString::fromStdString(tablefold::columnName(*m_comparison, m_columns[static_cast<std::size_t>(column)]));
}

QString RecordModel::columnDescriptors(int column) const
{
    const FieldPair& pair = m_columns[static_cast<std::size_t>(column)];
    const auto descriptor = [&](int side, int field) {
        if (field < 0 || m_missingSide == side)
            return QStringLiteral("-");
        return QString::fromStdString(fieldDescriptor(m_comparison->info(side).fields[static_cast<std::size_t>(field)]));
    };
    return descriptor(1, pair.field1) + QLatin1Char('\n') + descriptor(2, pair.field2);
}

bool RecordModel::isMemoColumn(int column) const
{
    return column >= 0 && static_cast<std::size_t>(column) < m_memoColumn.size() &&
           m_memoColumn[static_cast<std::size_t>(column)] != 0;
}

QString RecordModel::fullValue(int row, int column, int side) const
{
    const RecordPair pair = pairAt(row);
    const auto [one, two] = columnValues(*m_comparison, pair, m_columns[static_cast<std::size_t>(column)]);
    const xbase::Value& value = side == 1 ? one : two;
    if (value.kind == xbase::Value::Kind::Text)
        return QString::fromStdString(value.text); // every line, trailing blanks as stored
    return QString::fromStdString(displayText(value));
}

QString RecordModel::rowText(int row) const
{
    const CachedRow& cached = rowAt(row);
    return cached.one.join(QLatin1Char('\t')) + QLatin1Char('\n') + cached.two.join(QLatin1Char('\t'));
}

int RecordModel::findInRow(int row, const QString& text) const
{
    const RecordPair pair = pairAt(row);
    for (std::size_t column = 0; column < m_columns.size(); ++column) {
        const auto [one, two] = columnValues(*m_comparison, pair, m_columns[column]);
        for (const xbase::Value* value : {&one, &two})
            if (QString::fromStdString(displayText(*value)).contains(text, Qt::CaseInsensitive))
                return static_cast<int>(column);
    }
    return -1;
}

QString RecordModel::rowHeading(int row) const
{
    const RecordPair pair = pairAt(row);
    const QString numbers = pair.record1 == pair.record2
                                ? recordNumber(pair.record1)
                                : recordNumber(pair.record1) + QStringLiteral(" / ") + recordNumber(pair.record2);
    if (!m_comparison->byKey())
        return numbers;
    QStringList key;
    for (const NamedValue& value : keyValues(*m_comparison, pair))
        key.append(QString::fromStdString(displayText(value.value)));
    return key.join(QStringLiteral(" | ")) + QLatin1Char('\n') + numbers;
}

QString RecordModel::stateText(PairState state)
{
    switch (state) {
    case PairState::Same: return say("совпадают", "same");
    case PairState::Changed: return say("изменена", "changed");
    case PairState::Only1: return say("только в таблице 1", "only in table 1");
    case PairState::Only2: return say("только в таблице 2", "only in table 2");
    case PairState::Deleted1: return say("удалена в таблице 1", "deleted in table 1");
    case PairState::Deleted2: return say("удалена в таблице 2", "deleted in table 2");
    case PairState::Hidden: return say("удалены в обеих", "deleted in both");
    }
    return {};
}

} // namespace twinfold::tablefold
