#pragma once

#include "dbf/Table.h"
#include "tablefold/engine/Comparison.h"

#include <string>
#include <utility>
#include <vector>

// What every report form says about a pair: its record numbers, its key, the changed fields with
// both values, the whole record of a side.
namespace twinfold::tablefold {

struct ChangedValue
{
    std::string name; // table 1's name of the field
    FieldPair fields;
    xbase::Value one, two;
};

struct NamedValue
{
    std::string name;
    xbase::Value value;
};

// The changed fields of a pair of which both records are there.
std::vector<ChangedValue> changedValues(Comparison& comparison, const RecordPair& pair);
// The visible fields of a record of one side, in that table's order.
std::vector<NamedValue> recordValues(Comparison& comparison, int side, std::uint32_t record);
// The key's values (from table 1's record, else table 2's); empty by record number.
std::vector<NamedValue> keyValues(Comparison& comparison, const RecordPair& pair);

// The columns of a report that sets the fields side by side: table 2's fields in its order (with their
// namesakes of table 1, if any), then the fields that table 1 alone has; ignored fields left out.
std::vector<FieldPair> reportColumns(const Comparison& comparison);
// A column's name: table 2's, or table 1's for a field that table 2 lacks.
std::string columnName(const Comparison& comparison, const FieldPair& column);
// A column's value for a pair: both sides' values; a side without the record or the field has Null.
std::pair<xbase::Value, xbase::Value> columnValues(Comparison& comparison, const RecordPair& pair,
                                                   const FieldPair& column);

// The descriptor a structure change names on one side (1 or 2), nullptr for the side without it.
const xbase::Field* changedField(const Comparison& comparison, const FieldChange& change, int side);

// "C 20", "N 10.2".
std::string fieldDescriptor(const xbase::Field& field);
// "record 5" or "records 5 / 7" (1-based), "-" on a side that has none.
std::string recordNumbers(const RecordPair& pair);
// The program's version, for --version and the report headers.
const char* tablefoldVersion();

} // namespace twinfold::tablefold
