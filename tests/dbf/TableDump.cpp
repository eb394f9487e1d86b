// Prints what the reader reads from a table, for the comparison with python3-dbfread's reading
// (dbfread_agreement_test.py): one JSON object with the table's layout, then one line per record.
//
//   dbf_dump [--codepage N] TABLE

#include "dbf/Table.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace twinfold::xbase;

namespace {

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return jsonString(out);
}

std::string valueJson(const Value& value)
{
    switch (value.kind) {
    case Value::Kind::Null:
        return "[\"null\"]";
    case Value::Kind::Text:
        return "[\"text\"," + jsonString(value.text) + "]";
    case Value::Kind::Number:
        return "[\"number\"," + jsonString(value.text) + "]";
    case Value::Kind::Date:
        return "[\"date\"," + jsonString(value.text) + "]";
    case Value::Kind::DateTime:
        return "[\"datetime\"," + jsonString(value.text) + "]";
    case Value::Kind::Logical:
        return std::string("[\"logical\",") + (value.logical ? "true" : "false") + "]";
    case Value::Kind::Bytes:
        return "[\"bytes\"," + hex(value.bytes) + "]";
    case Value::Kind::Unreadable:
        return "[\"unreadable\"," + hex(value.bytes) + "," + jsonString(value.text) + "]";
    }
    return "[]";
}

const char* sourceName(CodePage::Source source)
{
    switch (source) {
    case CodePage::Source::DriverByte:
        return "driver";
    case CodePage::Source::User:
        return "user";
    case CodePage::Source::Guessed:
        return "guessed";
    case CodePage::Source::CodePageFile:
        return "cpg";
    }
    return "";
}

} // namespace

int main(int argc, char** argv)
{
    OpenOptions options;
    int at = 1;
    if (argc == 4 && std::string(argv[1]) == "--codepage") {
        options.codePage = std::atoi(argv[2]);
        at = 3;
    }
    if (at != argc - 1) {
        std::fprintf(stderr, "usage: dbf_dump [--codepage N] TABLE\n");
        return 2;
    }
    std::string error;
    const std::unique_ptr<Table> table = Table::open(argv[at], options, error);
    if (!table) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const TableInfo& info = table->info();
    std::string head = "{\"version\":" + std::to_string(info.version) + ",\"codepage\":" +
                       jsonString(info.codePage.name) + ",\"codepageSource\":\"" + sourceName(info.codePage.source) +
                       "\",\"headerRecords\":" + std::to_string(info.headerRecordCount) +
                       ",\"records\":" + std::to_string(info.recordCount) + ",\"memo\":" + jsonString(info.memo.path) +
                       ",\"fields\":[";
    for (std::size_t i = 0; i < info.fields.size(); ++i) {
        const Field& f = info.fields[i];
        head += std::string(i ? "," : "") + "{\"name\":" + jsonString(f.name) + ",\"type\":" +
                jsonString(std::string(1, f.type)) + ",\"length\":" + std::to_string(f.length) +
                ",\"decimals\":" + std::to_string(f.decimals) + ",\"hidden\":" + (f.hidden() ? "true" : "false") + "}";
    }
    head += "],\"warnings\":[";
    // Each part appended on its own: GCC 12 at -O3 takes "," + a string for overlapping copies.
    for (std::size_t i = 0; i < info.warnings.size(); ++i) {
        if (i)
            head += ',';
        head += jsonString(info.warnings[i]);
    }
    std::printf("%s]}\n", head.c_str());
    for (std::uint64_t r = 0; r < info.recordCount; ++r) {
        const std::string_view record = table->record(r);
        std::string line = std::string("{\"deleted\":") + (Table::isDeleted(record) ? "true" : "false") + ",\"values\":[";
        for (std::size_t i = 0; i < info.fields.size(); ++i) {
            if (i)
                line += ',';
            line += valueJson(table->value(info.fields[i], record));
        }
        std::printf("%s]}\n", line.c_str());
    }
    return 0;
}
