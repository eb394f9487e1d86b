#include "tablefold/engine/RecordComparer.h"

#include "dbf/FieldValue.h"
#include "tablefold/engine/ValueEquality.h"

#include <algorithm>
#include <cstring>

namespace twinfold::tablefold {

namespace {

bool isText(char type)
{
    return type == 'C' || type == 'V';
}

} // namespace

RecordComparer::RecordComparer(xbase::Table& one, xbase::Table& two, const std::vector<FieldPair>& fields,
                               const CompareOptions& options)
    : m_one(one), m_two(two), m_options(options)
{
    const xbase::TableInfo& info1 = one.info();
    const xbase::TableInfo& info2 = two.info();
    const bool sameCodePage = info1.codePage.number == info2.codePage.number;
    for (const FieldPair& pair : fields) {
        const xbase::Field& field1 = info1.fields[static_cast<std::size_t>(pair.field1)];
        const xbase::Field& field2 = info2.fields[static_cast<std::size_t>(pair.field2)];
        const bool bytesDecide = field1.type == field2.type && field1.length == field2.length
                                 && field1.decimals == field2.decimals && !xbase::isMemoField(field1)
                                 && !xbase::isMemoField(field2) && field1.nullBit < 0 && field2.nullBit < 0
                                 && field1.varLengthBit < 0 && field2.varLengthBit < 0
                                 && (sameCodePage || !isText(field1.type));
        m_fields.push_back({&field1, &field2, bytesDecide});
        m_length1 = std::max(m_length1, field1.offset + field1.length);
        m_length2 = std::max(m_length2, field2.offset + field2.length);
    }
    // Fields in table 1's order, so that runs of neighbours become one span.
    std::vector<int> order(m_fields.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return m_fields[static_cast<std::size_t>(a)].field1->offset < m_fields[static_cast<std::size_t>(b)].field1->offset;
    });
    for (const int i : order) {
        const Compared& compared = m_fields[static_cast<std::size_t>(i)];
        if (!compared.bytesDecide) {
            m_alwaysDecoded.push_back(i);
            continue;
        }
        const Span span{compared.field1->offset, compared.field2->offset, compared.field1->length};
        if (!m_spans.empty() && m_spans.back().offset1 + m_spans.back().length == span.offset1
            && m_spans.back().offset2 + m_spans.back().length == span.offset2)
            m_spans.back().length += span.length;
        else
            m_spans.push_back(span);
    }
}

bool RecordComparer::fitsIn(std::string_view record1, std::string_view record2) const
{
    return record1.size() >= m_length1 && record2.size() >= m_length2;
}

bool RecordComparer::sameField(int pair, std::string_view record1, std::string_view record2)
{
    const Compared& compared = m_fields[static_cast<std::size_t>(pair)];
    if (compared.bytesDecide
        && std::memcmp(record1.data() + compared.field1->offset, record2.data() + compared.field2->offset,
                       compared.field1->length)
               == 0)
        return true;
    // Blanks, letter case, the tolerance or another way of writing the same number may still make
    // the values the same.
    return sameValue(m_one.value(*compared.field1, record1), m_two.value(*compared.field2, record2), m_options);
}

bool RecordComparer::same(std::string_view record1, std::string_view record2)
{
    if (!fitsIn(record1, record2))
        return false; // a record that could not be read is never taken for the same
    bool spansEqual = true;
    for (const Span& span : m_spans)
        if (std::memcmp(record1.data() + span.offset1, record2.data() + span.offset2, span.length) != 0) {
            spansEqual = false;
            break;
        }
    if (spansEqual) {
        for (const int pair : m_alwaysDecoded)
            if (!sameField(pair, record1, record2))
                return false;
        return true;
    }
    // Field by field, decoding only where the bytes differ, until one value does.
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (!sameField(static_cast<int>(i), record1, record2))
            return false;
    return true;
}

std::vector<int> RecordComparer::changedFields(std::string_view record1, std::string_view record2)
{
    std::vector<int> changed;
    if (!fitsIn(record1, record2)) {
        // A record that could not be read: every field counts as changed.
        for (std::size_t i = 0; i < m_fields.size(); ++i)
            changed.push_back(static_cast<int>(i));
        return changed;
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (!sameField(static_cast<int>(i), record1, record2))
            changed.push_back(static_cast<int>(i));
    return changed;
}

} // namespace twinfold::tablefold
