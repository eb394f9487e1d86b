#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Table and memo files written byte by byte from the formats, for tests of the reader.
namespace twinfold::test::xbase {

inline std::string littleEndian(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

inline std::string bigEndian(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Text padded with blanks (or cut) to a field's width.
inline std::string padded(const std::string& text, std::size_t width, char pad = ' ')
{
    std::string out = text.substr(0, width);
    out.resize(width, pad);
    return out;
}

struct FieldPlan
{
    std::string name;
    char type = 'C';
    unsigned length = 10;
    unsigned decimals = 0;
    std::uint8_t flags = 0; // Visual FoxPro's field flags
};

enum class Layout
{
    DBase2,       // 8-byte header, 16-byte descriptors, fixed 521-byte header
    DBase3,       // 32-byte header, 32-byte descriptors (dBase III to V, FoxPro, Clipper, Harbour)
    VisualFoxPro, // as DBase3, with the 263-byte backlink after the descriptors
    DBase7,       // 68-byte header, 48-byte descriptors
};

struct TablePlan
{
    std::uint8_t version = 0x03;
    Layout layout = Layout::DBase3;
    std::uint8_t driver = 0;
    std::vector<FieldPlan> fields;
    std::vector<std::string> records;               // each with its deletion flag, as long as a record
    std::optional<std::uint32_t> headerRecordCount; // the records' number when not given
    std::optional<std::uint32_t> recordLength;      // the fields' sum when not given
    bool endOfFileMark = true;
};

inline std::uint32_t fieldsLength(const TablePlan& plan)
{
    std::uint32_t length = 1;
    for (const FieldPlan& f : plan.fields)
        length += f.length;
    return length;
}

// A C field above 255 bytes keeps its high byte in decimals, as Clipper and Harbour write it.
inline std::string lengthBytes(const FieldPlan& f)
{
    if (f.type == 'C' && f.length > 255)
        return std::string(1, char(f.length & 0xFF)) + char(f.length >> 8);
    return std::string(1, char(f.length)) + char(f.decimals);
}

inline std::string tableBytes(const TablePlan& plan)
{
    const std::uint32_t recordLength = plan.recordLength.value_or(fieldsLength(plan));
    const std::uint32_t count = plan.headerRecordCount.value_or(std::uint32_t(plan.records.size()));
    std::string out;
    if (plan.layout == Layout::DBase2) {
        out += char(plan.version);
        out += littleEndian(count, 2);
        out += "\x07\x04\x58"; // 4 July 1988, month first
        out += littleEndian(recordLength, 2);
        std::uint32_t address = 1;
        for (const FieldPlan& f : plan.fields) {
            out += padded(f.name, 11, '\0');
            out += f.type;
            out += char(f.length);
            out += littleEndian(address, 2);
            out += char(f.decimals);
            address += f.length;
        }
        out += '\x0D';
        out.resize(521, '\0');
    } else {
        const bool dBase7 = plan.layout == Layout::DBase7;
        const std::size_t fixed = dBase7 ? 68 : 32;
        const std::size_t descriptor = dBase7 ? 48 : 32;
        const std::size_t backlink = plan.layout == Layout::VisualFoxPro ? 263 : 0;
        const std::size_t headerLength = fixed + descriptor * plan.fields.size() + 1 + backlink;
        out += char(plan.version);
        out += "\x7C\x0C\x1F"; // 31 December 2024
        out += littleEndian(count, 4);
        out += littleEndian(headerLength, 2);
        out += littleEndian(recordLength, 2);
        out.resize(29, '\0');
        out += char(plan.driver);
        out.resize(fixed, '\0');
        std::uint32_t offset = 1;
        for (const FieldPlan& f : plan.fields) {
            std::string d;
            if (dBase7) {
                d = padded(f.name, 32, '\0') + f.type + lengthBytes(f);
            } else {
                d = padded(f.name, 11, '\0') + f.type + littleEndian(offset, 4) + lengthBytes(f) + char(f.flags);
            }
            d.resize(descriptor, '\0');
            out += d;
            offset += f.length;
        }
        out += '\x0D';
        out.resize(headerLength, '\0');
    }
    for (const std::string& record : plan.records)
        out += record;
    if (plan.endOfFileMark)
        out += '\x1A';
    return out;
}

// A record: the deletion flag, then each field's bytes as given.
inline std::string record(const std::vector<std::string>& fields, bool deleted = false)
{
    std::string out(1, deleted ? '*' : ' ');
    for (const std::string& f : fields)
        out += f;
    return out;
}

// A memo file image: a 512-byte header, then each memo at the block given (in blocks of blockSize).
struct MemoBlock
{
    std::uint32_t block;
    std::string bytes; // the block's bytes as the format lays them out, header included
};

inline std::string memoImage(const std::string& header, std::uint32_t blockSize, const std::vector<MemoBlock>& blocks)
{
    std::string out = header;
    out.resize(512, '\0');
    for (const MemoBlock& b : blocks) {
        const std::size_t at = std::size_t(b.block) * blockSize;
        if (out.size() < at + b.bytes.size())
            out.resize(at + b.bytes.size(), '\0');
        out.replace(at, b.bytes.size(), b.bytes);
    }
    out.resize((out.size() + blockSize - 1) / blockSize * blockSize, '\0');
    return out;
}

// dBase III: 512-byte blocks, text ended by two 0x1A.
inline std::string dbt3Block(const std::string& text)
{
    return text + "\x1A\x1A";
}

// dBase IV: FF FF 08 00 and the length, the 8 header bytes included.
inline std::string dbt4Block(const std::string& text)
{
    return std::string("\xFF\xFF\x08\x00", 4) + littleEndian(text.size() + 8, 4) + text;
}

inline std::string dbt4Header(std::uint32_t nextFree, std::uint32_t blockSize)
{
    std::string h = littleEndian(nextFree, 4);
    h.resize(20, '\0');
    return h + littleEndian(blockSize, 2);
}

// FoxPro: big-endian next free block and block size; blocks typed (1 text, 0 picture, 2 object).
inline std::string fptHeader(std::uint32_t nextFree, std::uint32_t blockSize)
{
    return bigEndian(nextFree, 4) + std::string(2, '\0') + bigEndian(blockSize, 2);
}

inline std::string fptBlock(const std::string& data, std::uint32_t type = 1)
{
    return bigEndian(type, 4) + bigEndian(data.size(), 4) + data;
}

// SMT: little-endian next free block and block size; the memo's bytes alone in its blocks.
inline std::string smtHeader(std::uint32_t nextFree, std::uint32_t blockSize)
{
    return littleEndian(nextFree, 4) + littleEndian(blockSize, 2);
}

// A memo field's reference: the block as 10 digits, as a 4-byte integer, or SMT's 10 bytes.
inline std::string digitsReference(std::uint32_t block)
{
    std::string digits = std::to_string(block);
    return std::string(10 - digits.size(), ' ') + digits;
}

inline std::string smtReference(std::uint16_t type, std::uint32_t length, std::uint32_t block)
{
    return littleEndian(type, 2) + littleEndian(length, 4) + littleEndian(block, 4);
}

} // namespace twinfold::test::xbase
