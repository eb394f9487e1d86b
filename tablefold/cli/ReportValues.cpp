#include "tablefold/cli/ReportValues.h"

namespace twinfold::tablefold {

std::vector<ChangedValue> changedValues(Comparison& comparison, const RecordPair& pair)
{
    std::vector<ChangedValue> changed;
    if (pair.record1 == kNoRecord || pair.record2 == kNoRecord)
        return changed;
    for (const int position : comparison.changedFields(pair)) {
        const FieldPair& fields = comparison.structure().common[static_cast<std::size_t>(position)];
        changed.push_back({comparison.info(1).fields[static_cast<std::size_t>(fields.field1)].name, fields,
                           comparison.value(1, pair.record1, fields.field1),
                           comparison.value(2, pair.record2, fields.field2)});
    }
    return changed;
}

std::vector<NamedValue> recordValues(Comparison& comparison, int side, std::uint32_t record)
{
    std::vector<NamedValue> values;
    const auto& fields = comparison.info(side).fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!fields[i].hidden())
            values.push_back({fields[i].name, comparison.value(side, record, static_cast<int>(i))});
    return values;
}

std::vector<NamedValue> keyValues(Comparison& comparison, const RecordPair& pair)
{
    std::vector<NamedValue> values;
    const int side = pair.record1 != kNoRecord ? 1 : 2;
    const std::uint32_t record = side == 1 ? pair.record1 : pair.record2;
    if (record == kNoRecord)
        return values;
    for (const FieldPair& key : comparison.keyFields()) {
        const int field = side == 1 ? key.field1 : key.field2;
        values.push_back({comparison.info(side).fields[static_cast<std::size_t>(field)].name,
                          comparison.value(side, record, field)});
    }
    return values;
}

std::vector<FieldPair> reportColumns(const Comparison& comparison)
{
    const Structure& structure = comparison.structure();
    std::vector<FieldPair> columns;
    const auto& fields2 = comparison.info(2).fields;
    for (std::size_t i = 0; i < fields2.size(); ++i) {
        const int index = static_cast<int>(i);
        for (const FieldPair& pair : structure.common)
            if (pair.field2 == index)
                columns.push_back(pair);
        for (const FieldChange& change : structure.changes)
            if (change.kind == FieldChangeKind::Added && change.fields.field2 == index)
                columns.push_back(change.fields);
    }
    for (const FieldChange& change : structure.changes)
        if (change.kind == FieldChangeKind::Removed)
            columns.push_back(change.fields);
    return columns;
}

std::string columnName(const Comparison& comparison, const FieldPair& column)
{
    return column.field2 >= 0 ? comparison.info(2).fields[static_cast<std::size_t>(column.field2)].name
                              : comparison.info(1).fields[static_cast<std::size_t>(column.field1)].name;
}

std::pair<xbase::Value, xbase::Value> columnValues(Comparison& comparison, const RecordPair& pair,
                                                   const FieldPair& column)
{
    std::pair<xbase::Value, xbase::Value> values;
    if (pair.record1 != kNoRecord && column.field1 >= 0)
        values.first = comparison.value(1, pair.record1, column.field1);
    if (pair.record2 != kNoRecord && column.field2 >= 0)
        values.second = comparison.value(2, pair.record2, column.field2);
    return values;
}

const xbase::Field* changedField(const Comparison& comparison, const FieldChange& change, int side)
{
    const int index = side == 1 ? change.fields.field1 : change.fields.field2;
    return index >= 0 ? &comparison.info(side).fields[static_cast<std::size_t>(index)] : nullptr;
}

std::string fieldDescriptor(const xbase::Field& field)
{
    std::string text(1, field.type);
    text += ' ' + std::to_string(field.length);
    if (field.decimals > 0)
        text += '.' + std::to_string(field.decimals);
    return text;
}

std::string recordNumbers(const RecordPair& pair)
{
    const auto number = [](std::uint32_t record) {
        return record == kNoRecord ? std::string("-") : std::to_string(std::uint64_t{record} + 1);
    };
    if (pair.record1 == pair.record2)
        return "record " + number(pair.record1);
    return "records " + number(pair.record1) + " / " + number(pair.record2);
}

const char* tablefoldVersion()
{
    return TABLEFOLD_VERSION;
}

} // namespace twinfold::tablefold
