#include "tablefold/engine/ComparisonError.h"

#include <cstdlib>
#include <cstring>

namespace twinfold::tablefold {

std::string englishText(const ComparisonError& error)
{
    const std::vector<std::string>& v = error.values;
    // Missing values read as empty, so an error built wrongly still says something.
    const auto at = [&v](std::size_t i) { return i < v.size() ? v[i] : std::string(); };
    const auto systemReason = [&at](std::size_t i) {
        return std::string(std::strerror(static_cast<int>(std::strtol(at(i).c_str(), nullptr, 10))));
    };
    switch (error.code) {
    case ComparisonErrorCode::TooManyRecords: return at(0) + ": more records than the comparison can number";
    case ComparisonErrorCode::NoSuchField: return at(0) + ": no field " + at(1) + " in table " + at(2);
    case ComparisonErrorCode::KeyFieldIgnored: return "the key field " + at(0) + " is also ignored";
    case ComparisonErrorCode::KeyFieldIsMemo:
        return "the key field " + at(0) + " is a memo field (type " + at(1) +
               "): records are matched by plain fields, not by memos";
    case ComparisonErrorCode::SortFileUnwritable: return "cannot write the sort's temporary file: " + systemReason(0);
    case ComparisonErrorCode::SortFileUnreadable: return "cannot read the sort's temporary file: " + systemReason(0);
    }
    return {};
}

} // namespace twinfold::tablefold
