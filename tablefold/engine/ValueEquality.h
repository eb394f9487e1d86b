#pragma once

#include "dbf/Table.h"
#include "tablefold/engine/CompareOptions.h"

#include <string>
#include <string_view>

// When two decoded values are the same under the comparison's options.
namespace twinfold::tablefold {

// A text as the options compare it: without trailing blanks unless they count, letters folded to
// small unless case counts (ASCII, Latin-1 and Cyrillic letters).
std::string comparableText(std::string_view text, const CompareOptions& options);

// Values of one field of two records (or of its namesake in the other table, perhaps of another type).
bool sameValue(const xbase::Value& one, const xbase::Value& two, const CompareOptions& options);

// A value as one line of text: texts without trailing blanks, numbers, dates and logicals in their
// canonical form ("T"/"F"), nothing for null, bytes in hex, unreadable bytes as they are when they
// are printable ASCII and in hex otherwise.
std::string displayText(const xbase::Value& value);

std::string hexText(std::string_view bytes);

} // namespace twinfold::tablefold
