#pragma once

#include "core/WorkRow.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The record layout of the work table file and its encoding. The table is a FoxPro-style DBF (version
// byte 0xF5, "with memo") whose memo file is an FPT; header byte 29 carries 0xC9 so that readers decode
// the text fields as Windows-1251.
namespace twinfold::dbf {

struct FieldDescriptor
{
    const char* name;
    char type; // C N D L M or '+' (auto-increment, a 4-byte little-endian integer)
    int width;
    int decimals;
};

inline constexpr std::array<FieldDescriptor, 20> kFields = {{
    {"NN", 'N', 5, 0},       {"LCOPY", 'L', 1, 0},    {"DIR1", 'C', 4, 0},   {"PATH1", 'C', 90, 0},
    {"FILE1", 'C', 50, 0},   {"SIZE1", 'N', 10, 0},   {"DATE1", 'D', 8, 0},  {"TIME1", 'C', 10, 0},
    {"STATUS1", 'C', 6, 0},  {"DIR2", 'C', 4, 0},     {"PATH2", 'C', 90, 0}, {"FILE2", 'C', 50, 0},
    {"SIZE2", 'N', 10, 0},   {"DATE2", 'D', 8, 0},    {"TIME2", 'C', 10, 0}, {"STATUS2", 'C', 6, 0},
    {"FILEEXT", 'C', 10, 0}, {"RUNFUNC", 'C', 10, 0}, {"FBMP", 'M', 10, 0},  {"ID", '+', 4, 0},
}};

inline constexpr std::uint8_t kVersion = 0xF5;
inline constexpr std::uint8_t kCodePageMark = 0xC9; // Windows-1251
inline constexpr std::size_t kHeaderLength = 32 + kFields.size() * 32 + 1;
inline constexpr std::size_t kRecordLength = [] {
    std::size_t length = 1; // deletion flag
    for (const auto& field : kFields)
        length += static_cast<std::size_t>(field.width);
    return length;
}();
inline constexpr char kEndOfFile = 0x1A;

// The header with its field descriptors; nextId is kept in the ID descriptor as FoxPro does.
std::string header(std::uint32_t recordCount, std::uint32_t nextId);
// Record count of a header whose layout is exactly ours; -1 for anything else.
long long recordCountOfOurHeader(std::string_view image);

// One record (kRecordLength bytes) into out; memoBlock 0 leaves FBMP blank.
void encodeRecord(const WorkRow& row, std::uint32_t memoBlock, char* out);
// False when the bytes are not a valid record of our layout. deleted tells a record marked deleted.
bool decodeRecord(std::string_view record, WorkRow& row, std::uint32_t& memoBlock, bool& deleted);

} // namespace twinfold::dbf
