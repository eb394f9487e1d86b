#include "tablefold/cli/ReportValues.h"
#include "tablefold/cli/Reports.h"
#include "tablefold/engine/ValueEquality.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace twinfold::tablefold {

namespace {

// Bytes that are no UTF-8 become U+FFFD, so that every reader takes the document.
std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid && length == 2 && c < 0xC2)
            valid = false; // overlong
        if (!valid) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out + "\"";
}

// A number as JSON writes one: the canonical text when it already is JSON, else from the double.
std::string jsonNumber(const xbase::Value& value)
{
    if (!std::isfinite(value.number))
        return "null";
    const std::string& text = value.text;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    const std::size_t integer = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    bool json = i > integer && !(text[integer] == '0' && i - integer > 1);
    if (json && i < text.size() && text[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        json = i > fraction;
    }
    if (json && i == text.size())
        return text;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value.number);
    return buffer;
}

std::string jsonValue(const xbase::Value& value)
{
    using Kind = xbase::Value::Kind;
    switch (value.kind) {
    case Kind::Null: return "null";
    case Kind::Number: return jsonNumber(value);
    case Kind::Logical: return value.logical ? "true" : "false";
    default: return jsonString(displayText(value));
    }
}

std::string fieldsObject(const std::vector<NamedValue>& values)
{
    std::string out = "{";
    for (const NamedValue& value : values)
        out += (out.size() > 1 ? ", " : "") + jsonString(value.name) + ": " + jsonValue(value.value);
    return out + "}";
}

std::string recordNumber(std::uint32_t record)
{
    return record == kNoRecord ? "null" : std::to_string(std::uint64_t{record} + 1);
}

std::string tableObject(const xbase::TableInfo& info)
{
    std::string out = "{\"path\": " + jsonString(info.path) + ", \"version\": " + std::to_string(info.version)
                      + ", \"codepage\": " + (info.codePage.name.empty() ? "null" : jsonString(info.codePage.name))
                      + ", \"records\": " + std::to_string(info.recordCount) + ", \"fields\": [";
    bool first = true;
    for (const xbase::Field& field : info.fields) {
        if (field.hidden())
            continue;
        out += std::string(first ? "" : ", ") + "{\"name\": " + jsonString(field.name) + ", \"type\": "
               + jsonString(std::string(1, field.type)) + ", \"length\": " + std::to_string(field.length)
               + ", \"decimals\": " + std::to_string(field.decimals) + "}";
        first = false;
    }
    return out + "]}";
}

} // namespace

void writeJsonReport(Comparison& comparison, const ReportRequest& request, ReportOutput& out)
{
    const xbase::TableInfo& one = comparison.info(1);
    const xbase::TableInfo& two = comparison.info(2);
    out << "{\n\"tables\": [" << tableObject(one) << ",\n  " << tableObject(two) << "],\n\"structure\": [";
    bool first = true;
    for (const FieldChange& change : comparison.structure().changes) {
        const std::string& name = change.fields.field1 >= 0 ? one.fields[static_cast<std::size_t>(change.fields.field1)].name
                                                            : two.fields[static_cast<std::size_t>(change.fields.field2)].name;
        out << (first ? "" : ",") << "\n  {\"field\": " << jsonString(name) << ", \"change\": \""
            << fieldChangeName(change.kind) << "\"}";
        first = false;
    }
    out << "],\n\"match\": {\"by\": \"" << (comparison.byKey() ? "key" : "record") << "\", \"key\": [";
    first = true;
    for (const FieldPair& key : comparison.keyFields()) {
        out << (first ? "" : ", ") << jsonString(one.fields[static_cast<std::size_t>(key.field1)].name);
        first = false;
    }
    out << "]},\n\"records\": [";
    first = true;
    for (std::uint64_t i = 0; !request.summaryOnly && i < comparison.differenceCount(); ++i) {
        const RecordPair pair = comparison.difference(i);
        std::string key = "null";
        if (comparison.byKey()) {
            key = "[";
            for (const NamedValue& part : keyValues(comparison, pair))
                key += (key.size() > 1 ? ", " : "") + jsonValue(part.value);
            key += "]";
        }
        std::string fields;
        if (pair.state == PairState::Only1 || pair.state == PairState::Only2) {
            const int side = pair.state == PairState::Only1 ? 1 : 2;
            fields = fieldsObject(recordValues(comparison, side, side == 1 ? pair.record1 : pair.record2));
        } else {
            fields = "{";
            for (const ChangedValue& changed : changedValues(comparison, pair))
                fields += (fields.size() > 1 ? ", " : "") + jsonString(changed.name) + ": [" + jsonValue(changed.one)
                          + ", " + jsonValue(changed.two) + "]";
            fields += "}";
        }
        out << (first ? "" : ",") << "\n  {\"state\": \"" << pairStateName(pair.state) << "\", \"record1\": "
            << recordNumber(pair.record1) << ", \"record2\": " << recordNumber(pair.record2) << ", \"key\": " << key
            << ", \"fields\": " << fields << "}";
        first = false;
    }
    const Summary& summary = comparison.summary();
    out << "],\n\"summary\": {\"same\": " << std::to_string(summary.same) << ", \"changed\": "
        << std::to_string(summary.changed) << ", \"only1\": " << std::to_string(summary.only1) << ", \"only2\": "
        << std::to_string(summary.only2) << ", \"deleted1\": " << std::to_string(summary.deleted1)
        << ", \"deleted2\": " << std::to_string(summary.deleted2) << "}\n}\n";
}

} // namespace twinfold::tablefold
