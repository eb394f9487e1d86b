#pragma once

#include "dbf/Table.h"

#include <string>
#include <vector>

// The two tables' fields side by side: matched by name without regard to case, so a field that moved
// still compares with its namesake.
namespace twinfold::tablefold {

// Two fields of the same name; an index is into TableInfo::fields, -1 on the side that lacks it.
struct FieldPair
{
    int field1 = -1;
    int field2 = -1;
};

enum class FieldChangeKind
{
    Added,   // only in table 2
    Removed, // only in table 1
    Retyped, // another type letter
    Resized, // the same type with another length or number of decimals
    Moved,   // out of the order the other fields of both tables keep
};

struct FieldChange
{
    FieldChangeKind kind;
    FieldPair fields;
};

const char* fieldChangeName(FieldChangeKind kind); // "added", "removed", ...

struct Structure
{
    std::vector<FieldPair> common;    // fields of both tables, in table 2's order, ignored ones left out
    std::vector<FieldChange> changes; // in table 2's order, then the removed fields in table 1's
};

// Hidden system fields (_NullFlags) take no part; nor do the ignored names. A name that a table
// holds twice pairs its first with the other's first, its second with the second.
Structure compareStructure(const xbase::TableInfo& one, const xbase::TableInfo& two,
                           const std::vector<std::string>& ignored);

// The index of the visible field of that name (without case), -1 when none.
int findField(const xbase::TableInfo& table, const std::string& name);

// Names compare without regard to ASCII letter case, as xBase takes them.
bool sameFieldName(const std::string& a, const std::string& b);

} // namespace twinfold::tablefold
