#pragma once

#include "support/TempFolder.h"

#include <cstdint>
#include <string>
#include <vector>

// dBase III tables written byte by byte for the comparison's tests (the product never writes a table):
// fields of the types C, N, D and L, values given as the text they hold, records marked deleted.
namespace twinfold::test {

struct TestField
{
    std::string name;
    char type = 'C';
    int length = 10;
    int decimals = 0;
};

struct TestRecord
{
    std::vector<std::string> values; // one per field: C left-aligned, the others right-aligned
    bool deleted = false;
};

inline std::string dbase3TableBytes(const std::vector<TestField>& fields, const std::vector<TestRecord>& records,
                                    std::uint8_t languageDriver = 0xC9)
{
    std::size_t recordLength = 1;
    for (const TestField& field : fields)
        recordLength += static_cast<std::size_t>(field.length);
    const std::size_t headerLength = 32 + 32 * fields.size() + 1;
    std::string bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = 124;
    bytes[2] = 1;
    bytes[3] = 4;
    const auto put16 = [&bytes](std::size_t at, std::size_t value) {
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    const std::size_t count = records.size();
    for (int i = 0; i < 4; ++i)
        bytes[4 + static_cast<std::size_t>(i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
    put16(8, headerLength);
    put16(10, recordLength);
    bytes[29] = static_cast<char>(languageDriver);
    std::size_t offset = 1;
    for (const TestField& field : fields) {
        std::string descriptor(32, '\0');
        descriptor.replace(0, std::min<std::size_t>(field.name.size(), 10), field.name.substr(0, 10));
        descriptor[11] = field.type;
        descriptor[16] = static_cast<char>(field.length);
        descriptor[17] = static_cast<char>(field.decimals);
        bytes += descriptor;
        offset += static_cast<std::size_t>(field.length);
    }
    bytes += '\x0D';
    for (const TestRecord& record : records) {
        std::string row(1, record.deleted ? '*' : ' ');
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto length = static_cast<std::size_t>(fields[i].length);
            std::string value = i < record.values.size() ? record.values[i] : std::string();
            value = value.substr(0, length);
            const std::string padding(length - value.size(), ' ');
            row += fields[i].type == 'C' ? value + padding : padding + value;
        }
        bytes += row;
    }
    bytes += '\x1A';
    return bytes;
}

inline std::string writeTable(const TempFolder& folder, const std::string& name, const std::vector<TestField>& fields,
                              const std::vector<TestRecord>& records, std::uint8_t languageDriver = 0xC9)
{
    return folder.write(name, dbase3TableBytes(fields, records, languageDriver));
}

} // namespace twinfold::test
