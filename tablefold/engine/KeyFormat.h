#pragma once

#include "dbf/Table.h"
#include "tablefold/engine/CompareOptions.h"
#include "tablefold/engine/Structure.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The key of a record as bytes of one fixed width, the same for both tables, so that equal keys are
// equal bytes and records of both tables sort alike. A key field that lies alike in both tables
// (same type, size and code page) is taken as its raw bytes; others are decoded: numbers of another
// size as an order-keeping 8-byte form, texts of another size padded with blanks, the rest (another
// type, another code page, letters without case) as their comparable text. Trailing blanks never part
// two keys.
namespace twinfold::tablefold {

class KeyFormat
{
public:
    KeyFormat(const xbase::TableInfo& one, const xbase::TableInfo& two, std::vector<FieldPair> fields,
              const CompareOptions& options);

    std::size_t width() const { return m_width; }
    const std::vector<FieldPair>& fields() const { return m_fieldPairs; }
    // Writes the key of a record of table side (1 or 2) into out (width() bytes); false when every
    // field of the key is empty. table decodes the fields that are not taken as bytes.
    bool write(int side, xbase::Table& table, std::string_view record, char* out) const;

private:
    enum class Form
    {
        Bytes,
        PaddedText,
        Number,
        Text,
    };
    struct Part
    {
        Form form;
        const xbase::Field* field1;
        const xbase::Field* field2;
        std::uint32_t width;
    };

    std::vector<FieldPair> m_fieldPairs;
    std::vector<Part> m_parts;
    std::size_t m_width = 0;
    const CompareOptions& m_options;
};

} // namespace twinfold::tablefold
