#pragma once

#include "dbf/Table.h"
#include "tablefold/engine/CompareOptions.h"
#include "tablefold/engine/Structure.h"

#include <string_view>
#include <vector>

// Whether two records hold the same values in the fields both tables have. The raw bytes are compared
// first, over runs of fields that lie alike in both records; only a field whose bytes differ, a memo
// (whose bytes are a block number in another file) or one that _NullFlags may make null is decoded.
namespace twinfold::tablefold {

class RecordComparer
{
public:
    RecordComparer(xbase::Table& one, xbase::Table& two, const std::vector<FieldPair>& fields,
                   const CompareOptions& options);

    // The records' deletion flags are not looked at here.
    bool same(std::string_view record1, std::string_view record2);
    // Positions (into the field pairs) of the fields whose values differ.
    std::vector<int> changedFields(std::string_view record1, std::string_view record2);
    bool sameField(int pair, std::string_view record1, std::string_view record2);

private:
    struct Span // bytes that are equal exactly when the values are
    {
        std::uint32_t offset1, offset2, length;
    };
    struct Compared
    {
        const xbase::Field* field1;
        const xbase::Field* field2;
        bool bytesDecide; // equal bytes mean equal values
    };
    bool fitsIn(std::string_view record1, std::string_view record2) const;

    xbase::Table& m_one;
    xbase::Table& m_two;
    const CompareOptions& m_options;
    std::vector<Compared> m_fields;
    std::vector<Span> m_spans;      // the fields whose bytes decide, runs of them joined
    std::vector<int> m_alwaysDecoded; // the others
    std::uint32_t m_length1 = 0, m_length2 = 0; // the record lengths the fields need
};

} // namespace twinfold::tablefold
