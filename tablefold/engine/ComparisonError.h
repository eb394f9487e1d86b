#pragma once

#include <string>
#include <vector>

// Why a comparison could not be run: a code with the values that go into its text, as the reader's
// notices are (dbf/Notice.h). The command line says it in English (englishText); the window words
// the code in its own language.
namespace twinfold::tablefold {

enum class ComparisonErrorCode
{
    TooManyRecords,     // table path
    NoSuchField,        // table path, field name, table number (1 or 2)
    KeyFieldIgnored,    // field name
    KeyFieldIsMemo,     // field name, its type letter
    SortFileUnwritable, // errno
    SortFileUnreadable, // errno
};

struct ComparisonError
{
    ComparisonErrorCode code = ComparisonErrorCode::NoSuchField;
    std::vector<std::string> values;
};

// The error in the command line's words.
std::string englishText(const ComparisonError& error);

} // namespace twinfold::tablefold
