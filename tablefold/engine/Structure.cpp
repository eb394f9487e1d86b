#include "tablefold/engine/Structure.h"

#include <algorithm>
#include <map>
#include <utility>

namespace twinfold::tablefold {

namespace {

std::string upperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool isIgnored(const std::string& name, const std::vector<std::string>& ignored)
{
    return std::any_of(ignored.begin(), ignored.end(), [&](const std::string& i) { return sameFieldName(i, name); });
}

// A field's name with the count of its earlier namesakes, so duplicates pair in order.
std::vector<std::pair<std::string, int>> visibleNames(const xbase::TableInfo& table,
                                                      const std::vector<std::string>& ignored,
                                                      std::vector<int>& indices)
{
    std::vector<std::pair<std::string, int>> names;
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const xbase::Field& field = table.fields[i];
        if (field.hidden() || isIgnored(field.name, ignored))
            continue;
        const std::string upper = upperAscii(field.name);
        names.emplace_back(upper, seen[upper]++);
        indices.push_back(static_cast<int>(i));
    }
    return names;
}

// Positions (into the common list) that keep their order in both tables: the longest run common to
// both orders. The others are reported as moved.
std::vector<bool> keptOrder(const std::vector<int>& orderInTable1)
{
    // Longest increasing subsequence of table 1's positions taken in table 2's order.
    const std::size_t n = orderInTable1.size();
    std::vector<int> tails, tailIndex, previous(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), orderInTable1[i]);
        const std::size_t length = static_cast<std::size_t>(at - tails.begin());
        if (at == tails.end()) {
            tails.push_back(orderInTable1[i]);
            tailIndex.push_back(static_cast<int>(i));
        } else {
            *at = orderInTable1[i];
            tailIndex[length] = static_cast<int>(i);
        }
        previous[i] = length > 0 ? tailIndex[length - 1] : -1;
    }
    std::vector<bool> kept(n, false);
    for (int i = tailIndex.empty() ? -1 : tailIndex.back(); i >= 0; i = previous[static_cast<std::size_t>(i)])
        kept[static_cast<std::size_t>(i)] = true;
    return kept;
}

} // namespace

const char* fieldChangeName(FieldChangeKind kind)
{
    switch (kind) {
    case FieldChangeKind::Added: return "added";
    case FieldChangeKind::Removed: return "removed";
    case FieldChangeKind::Retyped: return "retyped";
    case FieldChangeKind::Resized: return "resized";
    case FieldChangeKind::Moved: return "moved";
    }
    return "";
}

bool sameFieldName(const std::string& a, const std::string& b)
{
    return upperAscii(a) == upperAscii(b);
}

int findField(const xbase::TableInfo& table, const std::string& name)
{
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        if (!table.fields[i].hidden() && sameFieldName(table.fields[i].name, name))
            return static_cast<int>(i);
    return -1;
}

Structure compareStructure(const xbase::TableInfo& one, const xbase::TableInfo& two,
                           const std::vector<std::string>& ignored)
{
    std::vector<int> indices1, indices2;
    const auto names1 = visibleNames(one, ignored, indices1);
    const auto names2 = visibleNames(two, ignored, indices2);
    std::map<std::pair<std::string, int>, std::size_t> position1;
    for (std::size_t i = 0; i < names1.size(); ++i)
        position1[names1[i]] = i;

    Structure structure;
    std::vector<int> orderInTable1;
    std::vector<bool> matched1(names1.size(), false);
    for (std::size_t i = 0; i < names2.size(); ++i) {
        const auto found = position1.find(names2[i]);
        if (found == position1.end()) {
            structure.changes.push_back({FieldChangeKind::Added, {-1, indices2[i]}});
            continue;
        }
        matched1[found->second] = true;
        const FieldPair pair{indices1[found->second], indices2[i]};
        structure.common.push_back(pair);
        orderInTable1.push_back(static_cast<int>(found->second));
        const xbase::Field& field1 = one.fields[static_cast<std::size_t>(pair.field1)];
        const xbase::Field& field2 = two.fields[static_cast<std::size_t>(pair.field2)];
        if (field1.type != field2.type)
            structure.changes.push_back({FieldChangeKind::Retyped, pair});
        else if (field1.length != field2.length || field1.decimals != field2.decimals)
            structure.changes.push_back({FieldChangeKind::Resized, pair});
    }
    const std::vector<bool> kept = keptOrder(orderInTable1);
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (!kept[i])
            structure.changes.push_back({FieldChangeKind::Moved, structure.common[i]});
    for (std::size_t i = 0; i < names1.size(); ++i)
        if (!matched1[i])
            structure.changes.push_back({FieldChangeKind::Removed, {indices1[i], -1}});
    // One list in table 2's order of the fields, each field's changes together.
    std::stable_sort(structure.changes.begin(), structure.changes.end(), [](const FieldChange& a, const FieldChange& b) {
        const auto rank = [](const FieldChange& c) { return c.fields.field2 >= 0 ? c.fields.field2 : 1 << 30; };
        return rank(a) < rank(b);
    });
    return structure;
}

} // namespace twinfold::tablefold
