#pragma once

#include "dbf/CodePages.h"
#include "dbf/Table.h"

#include <string_view>

// The value of a field that lives in the record itself (all but the memo fields), from its bytes.
namespace twinfold::xbase {

struct ValueRules
{
    const TextDecoder* text = nullptr;
    // dBase 7 stores I, +, O and @ big-endian with the sign bit turned, so that their bytes sort as
    // their values do.
    bool sortableNumbers = false;
};

// True for the fields whose record bytes name a block of the memo file: M G P W, and B when it is
// dBase's binary memo (10 bytes) rather than FoxPro's and Harbour's double (8 bytes).
bool isMemoField(const Field& field);

// The value of a field that is not a memo field. Blank where blank means no value is Null; bytes that
// do not parse as the type are Unreadable, keeping the bytes and saying why; unknown types are Bytes.
Value fieldValue(const Field& field, std::string_view bytes, const ValueRules& rules);

// "YYYY-MM-DD" of a Julian day number, the day count of FoxPro's T and of dBase 7's @.
std::string julianDayText(std::int64_t julianDay);

} // namespace twinfold::xbase
