#include "tablefold/engine/KeyFormat.h"

#include "dbf/FieldValue.h"
#include "tablefold/engine/ValueEquality.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace twinfold::tablefold {

namespace {

bool isText(char type)
{
    return type == 'C';
}

bool isNumber(char type)
{
    return type == 'N' || type == 'F';
}

// Types whose blank bytes mean no value.
bool blankMeansEmpty(char type)
{
    return type == 'C' || type == 'N' || type == 'F' || type == 'D' || type == 'L';
}

bool allBlank(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\0'; });
}

bool plain(const xbase::Field& field)
{
    return field.nullBit < 0 && field.varLengthBit < 0;
}

} // namespace

KeyFormat::KeyFormat(const xbase::TableInfo& one, const xbase::TableInfo& two, std::vector<FieldPair> fields,
                     const CompareOptions& options)
    : m_fieldPairs(std::move(fields)), m_options(options)
{
    const bool sameCodePage = one.codePage.number == two.codePage.number;
    for (const FieldPair& pair : m_fieldPairs) {
        const xbase::Field& field1 = one.fields[static_cast<std::size_t>(pair.field1)];
        const xbase::Field& field2 = two.fields[static_cast<std::size_t>(pair.field2)];
        const bool bothPlain = plain(field1) && plain(field2);
        const bool textAsBytes = isText(field1.type) && sameCodePage && options.letterCaseCounts;
        Part part{Form::Text, &field1, &field2, 0};
        if (bothPlain && field1.type == field2.type && field1.length == field2.length
            && field1.decimals == field2.decimals && (textAsBytes || (!isText(field1.type) && !xbase::isMemoField(field1))))
            part = {Form::Bytes, &field1, &field2, field1.length};
        else if (bothPlain && isText(field1.type) && isText(field2.type) && textAsBytes)
            part = {Form::PaddedText, &field1, &field2, std::max(field1.length, field2.length)};
        else if (isNumber(field1.type) && isNumber(field2.type))
            part = {Form::Number, &field1, &field2, 9};
        else // UTF-8 of a single-byte code page takes at most three bytes a character
            part.width = 3 * std::max(field1.length, field2.length) + 1;
        m_parts.push_back(part);
        m_width += part.width;
    }
}

bool KeyFormat::write(int side, xbase::Table& table, std::string_view record, char* out) const
{
    bool empty = true;
    for (const Part& part : m_parts) {
        const xbase::Field& field = side == 1 ? *part.field1 : *part.field2;
        const bool readable = record.size() >= field.offset + field.length;
        const std::string_view bytes = readable ? record.substr(field.offset, field.length) : std::string_view();
        switch (part.form) {
        case Form::Bytes:
            // A record that cannot be read (cut short, a cancelled run) gives an empty view, whose
            // null data memcpy must not be handed even for no bytes.
            std::copy(bytes.begin(), bytes.end(), out);
            std::memset(out + bytes.size(), 0, part.width - bytes.size());
            if (!blankMeansEmpty(field.type) || !allBlank(bytes))
                empty = false;
            break;
        case Form::PaddedText: {
            std::memset(out, ' ', part.width);
            std::copy(bytes.begin(), bytes.end(), out);
            if (!allBlank(bytes))
                empty = false;
            break;
        }
        case Form::Number: {
            const xbase::Value value = readable ? table.value(field, record) : xbase::Value{};
            std::memset(out, 0, part.width);
            if (value.kind == xbase::Value::Kind::Number) {
                // Doubles in an order that bytes keep: negatives reversed, positives above them.
                std::uint64_t bits = std::bit_cast<std::uint64_t>(value.number == 0 ? 0.0 : value.number);
                bits = (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
                out[0] = 1;
                for (int i = 0; i < 8; ++i)
                    out[1 + i] = static_cast<char>(bits >> (56 - 8 * i));
                empty = false;
            }
            break;
        }
        case Form::Text: {
            const xbase::Value value = readable ? table.value(field, record) : xbase::Value{};
            std::string text = comparableText(displayText(value), m_options);
            text.resize(std::min<std::size_t>(text.size(), part.width));
            std::memset(out, 0, part.width);
            std::memcpy(out, text.data(), text.size());
            if (!text.empty())
                empty = false;
            break;
        }
        }
        out += part.width;
    }
    return !empty;
}

} // namespace twinfold::tablefold
