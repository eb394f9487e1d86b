#pragma once

#include "dbf/Table.h"
#include "tablefold/engine/CompareOptions.h"

#include <optional>
#include <string>
#include <vector>

// A key to match the records of two tables by, for a comparison run by record number: the plain-field
// expression of an index tag beside either table, or else a single field, whose values are non-empty
// and unique in both tables.
namespace twinfold::tablefold {

struct KeySuggestion
{
    std::vector<std::string> fields; // as the tables name them
    std::string expression;          // the index tag's key expression; empty for a field of its own
};

// Reads each table once for all the candidates (table 2 for those that held in table 1), in a bounded
// memory: a candidate is given up at its first empty value, and most that repeat at once. Records
// marked deleted are left out with --deleted hide, as the comparison leaves them out. The index tags
// come first, then the fields in table 1's order, auto-increment fields first; memos, logicals,
// binary and wide fields never. Nothing when no candidate holds.
std::optional<KeySuggestion> suggestKey(xbase::Table& one, xbase::Table& two, const CompareOptions& options);

// Whether the fields' values are non-empty and unique in both tables.
bool isUniqueKey(xbase::Table& one, xbase::Table& two, const std::vector<std::string>& fields,
                 const CompareOptions& options);

} // namespace twinfold::tablefold
