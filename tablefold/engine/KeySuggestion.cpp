#include "tablefold/engine/KeySuggestion.h"

#include "tablefold/engine/IndexTags.h"
#include "tablefold/engine/KeyFormat.h"
#include "tablefold/engine/SortedEntries.h"
#include "tablefold/engine/Structure.h"

#include <algorithm>
#include <cstring>

namespace twinfold::tablefold {

namespace {

constexpr std::size_t kCandidateMemory = std::size_t{32} << 20;
constexpr std::uint32_t kLongestKeyField = 64;

bool uniqueIn(int side, xbase::Table& table, const KeyFormat& format)
{
    // The record number is left out of the entry (zero), so a repeated key is two equal entries.
    const std::size_t width = format.width();
    SortedEntries entries(width, kCandidateMemory);
    std::vector<char> entry(width);
    for (std::uint64_t i = 0; i < table.info().recordCount; ++i) {
        if (!format.write(side, table, table.record(i), entry.data()) || !entries.add(entry.data()))
            return false;
    }
    if (!entries.finish())
        return false;
    std::vector<char> last;
    for (const char* at = entries.next(); at; at = entries.next()) {
        if (!last.empty() && std::memcmp(last.data(), at, width) == 0)
            return false;
        last.assign(at, at + width);
    }
    return entries.error().empty();
}

bool suitable(const xbase::Field& field)
{
    static constexpr char kTypes[] = "CNFDI+YT@";
    return !field.hidden() && field.length <= kLongestKeyField && std::strchr(kTypes, field.type) && field.type != '\0';
}

} // namespace

bool isUniqueKey(xbase::Table& one, xbase::Table& two, const std::vector<std::string>& fields,
                 const CompareOptions& options)
{
    std::vector<FieldPair> pairs;
    for (const std::string& name : fields) {
        const FieldPair pair{findField(one.info(), name), findField(two.info(), name)};
        if (pair.field1 < 0 || pair.field2 < 0)
            return false;
        pairs.push_back(pair);
    }
    if (pairs.empty())
        return false;
    const KeyFormat format(one.info(), two.info(), pairs, options);
    return uniqueIn(1, one, format) && uniqueIn(2, two, format);
}

std::optional<KeySuggestion> suggestKey(xbase::Table& one, xbase::Table& two, const CompareOptions& options)
{
    const auto ignored = [&](const std::string& name) {
        return std::any_of(options.ignore.begin(), options.ignore.end(),
                           [&](const std::string& i) { return sameFieldName(i, name); });
    };
    for (const xbase::Table* table : {&one, &two})
        for (const std::string& expression : indexKeyExpressions(table->info().path)) {
            const std::vector<std::string> fields = plainFields(expression);
            if (fields.empty() || std::any_of(fields.begin(), fields.end(), ignored))
                continue;
            if (isUniqueKey(one, two, fields, options))
                return KeySuggestion{fields, expression};
        }
    std::vector<const xbase::Field*> candidates;
    for (const xbase::Field& field : one.info().fields) {
        const int other = findField(two.info(), field.name);
        if (suitable(field) && other >= 0 && suitable(two.info().fields[static_cast<std::size_t>(other)])
            && !ignored(field.name))
            candidates.push_back(&field);
    }
    std::stable_partition(candidates.begin(), candidates.end(), [](const xbase::Field* f) { return f->type == '+'; });
    for (const xbase::Field* field : candidates)
        if (isUniqueKey(one, two, {field->name}, options))
            return KeySuggestion{{field->name}, {}};
    return std::nullopt;
}

} // namespace twinfold::tablefold
