#pragma once

#include "dbf/Notice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reading any xBase table (dBase II to 7, Clipper, Harbour, FoxPro, Visual FoxPro) with its memo file,
// read-only and shared: the application that owns the table may have it open. Nothing here writes.
// Memory does not grow with the table: records are read on demand (in blocks when they are read in
// order), memos one at a time.
namespace twinfold::xbase {

// One field descriptor as the table declares it.
struct Field
{
    std::string name;          // as stored: the bytes before the first NUL, upper-cased ASCII
    char type = 'C';           // the type letter as stored (C N F D L M G P W I B Y T @ + O V Q 0 ...)
    std::uint32_t length = 0;  // bytes in the record; a C field above 255 takes its high byte from decimals
    std::uint8_t decimals = 0; // 0 for a C field whose length took the byte
    std::uint32_t offset = 0;  // from the record's start; the deletion flag is byte 0
    std::uint8_t flags = 0;    // Visual FoxPro field flags: 0x01 system, 0x02 nullable, 0x04 binary
    int nullBit = -1;          // bit in _NullFlags that marks the value null, -1 for none
    int varLengthBit = -1;     // V and Q: bit in _NullFlags that says the value is shorter than the field
    bool hidden() const { return (flags & 0x01) != 0; } // _NullFlags and other system fields
};

enum class MemoKind
{
    None,       // the table declares no memo fields
    Dbt3,       // dBase III: 512-byte blocks, a text ends at 0x1A
    Dbt4,       // dBase IV: block size at offset 20, blocks start FF FF 08 08 with a length
    Fpt,        // FoxPro: big-endian header, block size at offset 6, typed blocks
    Smt,        // HiPer-SIx / Clipper SMT memos
};

struct MemoInfo
{
    MemoKind kind = MemoKind::None;
    std::string path;          // the memo file as found beside the table (any letter case); empty if none
    std::uint32_t blockSize = 0;
    std::string problem;       // why memo values are unreadable (missing, broken header); empty if none
    Notice notice;             // the problem as a code with its values, when there is one
};

struct CodePage
{
    int number = 0;            // 437, 850, 866, 1250, 1251, 1252 ...; 0 when the bytes are taken as they are
    std::string name;          // "cp1251", "cp866" ...
    enum class Source { DriverByte, User, Guessed, CodePageFile } source = Source::DriverByte;
    std::string file;          // Source::CodePageFile: the .cpg file it was read from
};

struct TableInfo
{
    std::string path;
    std::uint8_t version = 0;          // header byte 0
    int lastUpdateYear = 0, lastUpdateMonth = 0, lastUpdateDay = 0;
    std::uint32_t headerRecordCount = 0; // as the header says
    std::uint64_t recordCount = 0;     // whole records the file holds: the ones that are read
    std::uint32_t headerLength = 0;
    std::uint32_t recordLength = 0;
    std::uint8_t languageDriver = 0;
    CodePage codePage;
    std::vector<Field> fields;         // every descriptor, hidden ones too, in declared order
    MemoInfo memo;
    std::vector<std::string> warnings; // what was odd and how it was taken, in English
    std::vector<Notice> notices;       // the same warnings as codes with their values, one for each
    // Adds a warning in both forms.
    void warn(Notice notice)
    {
        warnings.push_back(englishText(notice));
        notices.push_back(std::move(notice));
    }
};

// A decoded value. Texts are UTF-8, decoded from the table's code page.
struct Value
{
    enum class Kind
    {
        Null,       // blank where blank means no value (N, D, L, T ...), or null through _NullFlags
        Text,       // C, M, V and memo texts; text holds it with trailing blanks as stored
        Number,     // N F I B(double) Y O +; text is the canonical decimal form, number its value
        Date,       // D: text "YYYY-MM-DD"
        DateTime,   // T @: text "YYYY-MM-DDTHH:MM:SS" (milliseconds dropped)
        Logical,    // L: logical holds it
        Bytes,      // G P Q, binary memos and unknown types: bytes holds the raw bytes
        Unreadable, // a memo that cannot be read, a date or number that does not parse: bytes holds
                    // the field's own bytes, text the reason
    };
    Kind kind = Kind::Null;
    std::string text;
    double number = 0;
    bool logical = false;
    std::string bytes;
};

struct OpenOptions
{
    int codePage = 0; // the user's choice; 0: the driver byte's, or a guess when the byte is 0
};

class Table
{
public:
    // Opens the table and its memo file. Returns nullptr and sets error ("not a table: ...", the
    // system's reason for a file that cannot be opened) when the file cannot be read as a table.
    static std::unique_ptr<Table> open(const std::string& path, const OpenOptions& options, std::string& error);
    // The same, with the reason as a code with its values (error's English is englishText(why)).
    static std::unique_ptr<Table> open(const std::string& path, const OpenOptions& options, Notice& why);
    virtual ~Table() = default;

    virtual const TableInfo& info() const = 0;
    // The raw bytes of record index (0-based), deletion flag first; a view valid until the next call.
    // Reads in record order are served from a block buffer that is read ahead; a record asked for out of
    // order is read alone (and the read grows again if the next ones follow it). Empty when the record
    // cannot be read.
    virtual std::string_view record(std::uint64_t index) = 0;
    static bool isDeleted(std::string_view record) { return !record.empty() && record[0] == '*'; }
    // The value of a field of a record read through record().
    virtual Value value(const Field& field, std::string_view record) = 0;
};

} // namespace twinfold::xbase
