#include "core/DbfLayout.h"

#include "core/ByteOrder.h"
#include "platform/Codepage.h"
#include "platform/LocalTime.h"

#include <cstring>
#include <ctime>

namespace twinfold::dbf {
namespace {

// A text cut to the field width and blank-padded; Windows-1251 has one byte per character, so the cut
// counts characters.
void putText(char* out, int width, std::string_view utf8)
{
    // used counts bytes written and at counts UTF-8 bytes read; they drift apart because a
    // Cyrillic letter takes two bytes in the input and one in the field.
    std::size_t used = 0, at = 0;
    const auto limit = static_cast<std::size_t>(width);
    while (used < limit && at < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[at]);
        if (b0 < 0x80) {
            out[used++] = static_cast<char>(b0);
            ++at;
            continue;
        }
        // The code page's own rules: an invalid byte stands for itself, a missing character is '?'.
        const auto cp = platform::nextCodePoint(utf8, at);
        // b0 was saved before nextCodePoint moved at, so it still holds the byte to write when the
        // sequence is invalid.
        const auto byte = cp ? platform::cp1251ByteOf(*cp) : std::optional<unsigned char>(b0);
        out[used++] = byte ? static_cast<char>(*byte) : '?';
    }
    std::memset(out + used, ' ', limit - used);
}

// Right-aligned digits; a number that has more digits than the field fills it with asterisks, as dBase
// does, rather than losing its leading digits unseen.
void putNumber(char* out, int width, std::uint64_t value)
{
    // The largest 64-bit value has 20 digits, so the buffer holds any value.
    char digits[24];
    int length = 0;
    // Digits come out lowest first and are written back from the right edge. The loop runs at
    // least once, so 0 gives one digit: in width 5 it becomes four blanks and "0".
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (length > width) {
        std::memset(out, '*', static_cast<std::size_t>(width));
        return;
    }
    std::memset(out, ' ', static_cast<std::size_t>(width - length));
    for (int i = 0; i < length; ++i)
        out[width - 1 - i] = digits[i];
}

// Writes eight characters, YYYYMMDD, or eight blanks when the date is empty or a part is out of
// range. The range check also keeps each part within its digits, since the month and day are
// written without a width test.
void putDate(char* out, const TableDate& date)
{
    if (date.isEmpty() || date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 ||
        date.day < 1 || date.day > 31) {
        std::memset(out, ' ', 8);
        return;
    }
    putNumber(out, 4, static_cast<std::uint64_t>(date.year));
    // putNumber pads with blanks, but a date needs zeros: year 987 comes out as " 987" and becomes
    // "0987".
    for (int i = 0; i < 4 && out[i] == ' '; ++i)
        out[i] = '0';
    out[4] = static_cast<char>('0' + date.month / 10);
    out[5] = static_cast<char>('0' + date.month % 10);
    out[6] = static_cast<char>('0' + date.day / 10);
    out[7] = static_cast<char>('0' + date.day % 10);
}

// NUL counts as padding as well as the blank. Leading blanks stay, and a field of nothing but
// padding becomes empty.
std::string_view trimRight(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.remove_suffix(1);
    return text;
}

// Accepts any bytes; the bool result lets it stand in the same && chains as getNumber and getDate.
bool getText(std::string_view field, std::string& text)
{
    text = platform::cp1251ToUtf8(trimRight(field));
    return true;
}

// Blank, digits, or the asterisks of an overflow (read as 0).
bool getNumber(std::string_view field, std::uint64_t& value)
{
    value = 0;
    bool seenDigit = false, seenStar = false;
    for (const char c : field) {
        if (c == ' ') {
            // Numbers are right-aligned, so blanks may only precede the digits: "  120" reads as
            // 120, while "120  " is rejected.
            if (seenDigit)
                return false;
        } else if (c >= '0' && c <= '9') {
            if (seenStar)
                return false;
            seenDigit = true;
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        } else if (c == '*') {
            seenStar = true;
        } else {
            return false;
        }
    }
    if (seenStar)
        value = 0;
    return true;
}

bool getDate(std::string_view field, TableDate& date)
{
    date = {};
    if (field.find_first_not_of(' ') == std::string_view::npos)
        return true;
    for (const char c : field)
        if (c < '0' || c > '9')
            return false;
    auto number = [&](std::size_t from, std::size_t length) {
        int value = 0;
        for (std::size_t i = from; i < from + length; ++i)
            value = value * 10 + (field[i] - '0');
        return value;
    };
    date = {static_cast<std::int16_t>(number(0, 4)), static_cast<std::uint8_t>(number(4, 2)),
            static_cast<std::uint8_t>(number(6, 2))};
    return date.year >= 1 && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31;
}

// Blank and '?' both read as false; decodeRecord looks at the character itself to tell an unset
// mark from a false one.
bool getLogical(char c, bool& value)
{
    switch (c) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        value = true;
        return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
    case ' ':
    case '?':
        value = false;
        return true;
    default:
        return false;
    }
}

} // namespace

std::string header(std::uint32_t recordCount, std::uint32_t nextId)
{
    // The zero fill supplies the reserved bytes and the NUL padding after each field name, so only
    // the other values are written below.
    std::string image(kHeaderLength, '\0');
    char* out = image.data();
    std::tm local{};
    platform::localTimeOf(static_cast<std::int64_t>(std::time(nullptr)), local);
    out[0] = static_cast<char>(kVersion);
    out[1] = static_cast<char>(local.tm_year); // years since 1900, as dBase counts them
    out[2] = static_cast<char>(local.tm_mon + 1);
    out[3] = static_cast<char>(local.tm_mday);
    putLe32(out + 4, recordCount);
    putLe16(out + 8, static_cast<std::uint16_t>(kHeaderLength));
    putLe16(out + 10, static_cast<std::uint16_t>(kRecordLength));
    out[29] = static_cast<char>(kCodePageMark);
    // Offsets within a record start at 1 because byte 0 is the deletion flag: NN is at 1, LCOPY at
    // 6, DIR1 at 7.
    std::uint32_t displacement = 1;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        char* descriptor = out + 32 + i * 32;
        const FieldDescriptor& field = kFields[i];
        std::memcpy(descriptor, field.name, std::strlen(field.name));
        descriptor[11] = field.type;
        putLe32(descriptor + 12, displacement);
        descriptor[16] = static_cast<char>(field.width);
        descriptor[17] = static_cast<char>(field.decimals);
        if (field.type == '+') {
            descriptor[18] = 0x0C; // auto-increment, as FoxPro marks it
            putLe32(descriptor + 19, nextId);
            descriptor[23] = 1;
        }
        displacement += static_cast<std::uint32_t>(field.width);
    }
    out[kHeaderLength - 1] = '\r';
    return image;
}

// Checks the lengths, the terminator and each field's name, type, width and decimals; the date,
// code page mark and displacements are not compared. The wide signed result holds every 32-bit
// count as well as -1.
long long recordCountOfOurHeader(std::string_view image)
{
    if (image.size() < kHeaderLength || static_cast<unsigned char>(image[0]) != kVersion)
        return -1;
    if (le16(image.data() + 8) != kHeaderLength || le16(image.data() + 10) != kRecordLength ||
        image[kHeaderLength - 1] != '\r')
        return -1;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const char* descriptor = image.data() + 32 + i * 32;
        const FieldDescriptor& field = kFields[i];
        // The name is padded with NULs to its full 11 bytes, so a longer name that merely starts
        // with ours does not match.
        char name[11] = {};
        std::memcpy(name, field.name, std::strlen(field.name));
        if (std::memcmp(descriptor, name, 11) != 0 || descriptor[11] != field.type ||
            static_cast<unsigned char>(descriptor[16]) != field.width ||
            static_cast<unsigned char>(descriptor[17]) != field.decimals)
            return -1;
    }
    return le32(image.data() + 4);
}

// A field that was never given a value since its row was appended holds blanks: the NN of a blank
// row, its LCOPY until a mark is set, the SIZE of a side without a file.
void encodeRecord(const WorkRow& row, std::uint32_t memoBlock, char* out)
{
    out[0] = ' ';
    char* p = out + 1;
    auto side = [&](const RowSide& s) {
        putText(p, 4, s.dir()), p += 4;
        putText(p, 90, s.path()), p += 90;
        putText(p, 50, s.file), p += 50;
        // A file that was found with 0 bytes is written as "0", which keeps it apart from a side
        // without a file. A size of more than ten digits turns into asterisks and reads back as 0.
        if (s.found || s.size != 0)
            putNumber(p, 10, s.size);
        else
            std::memset(p, ' ', 10);
        p += 10;
        putDate(p, s.date), p += 8;
        putText(p, 10, s.time()), p += 10;
        putText(p, 6, s.status()), p += 6;
    };
    if (row.nn > 0)
        putNumber(p, 5, static_cast<std::uint64_t>(row.nn));
    else
        std::memset(p, ' ', 5);
    p += 5;
    // The comparison decides the mark of every row it fills (NN from 1 on).
    const bool markGiven = row.lcopySet || row.lcopy || row.nn > 0;
    *p++ = markGiven ? (row.lcopy ? 'T' : 'F') : ' ';
    side(row.side1);
    side(row.side2);
    putText(p, 10, row.fileExt()), p += 10;
    putText(p, 10, row.runFunc()), p += 10;
    if (memoBlock == 0)
        std::memset(p, ' ', 10);
    else
        putNumber(p, 10, memoBlock);
    p += 10;
    // The ID is four raw little-endian bytes, not digits, and ends the record at byte 397.
    putLe32(p, row.id);
}

bool decodeRecord(std::string_view record, WorkRow& row, std::uint32_t& memoBlock, bool& deleted)
{
    if (record.size() != kRecordLength || (record[0] != ' ' && record[0] != '*'))
        return false;
    deleted = record[0] == '*';
    // Whatever the record does not store, such as whether a side's file was found, falls back to
    // its default here.
    row = {};
    std::size_t at = 1;
    // Each call moves on by one field, so the calls must follow the order of kFields. After a
    // failure the remaining fields are skipped and the position no longer matters, because the
    // result is already false.
    auto take = [&](std::size_t width) {
        const std::string_view field = record.substr(at, width);
        at += width;
        return field;
    };
    std::uint64_t number = 0;
    bool ok = getNumber(take(5), number);
    row.nn = static_cast<int>(number);
    const char lcopy = take(1)[0];
    ok = ok && number <= 99999 && getLogical(lcopy, row.lcopy);
    row.lcopySet = lcopy != ' ' && lcopy != '?';
    std::string text;
    auto textInto = [&](std::size_t width, auto set) {
        if (!ok)
            return;
        ok = getText(take(width), text);
        set(std::move(text));
    };
    auto side = [&](RowSide& s) {
        textInto(4, [&](std::string t) { s.setDir(std::move(t)); });
        textInto(90, [&](std::string t) { s.setPath(std::move(t)); });
        ok = ok && getText(take(50), s.file) && getNumber(take(10), s.size) && getDate(take(8), s.date);
        textInto(10, [&](std::string t) { s.setTime(std::move(t)); });
        textInto(6, [&](std::string t) { s.setStatus(std::move(t)); });
    };
    side(row.side1);
    side(row.side2);
    textInto(10, [&](std::string t) { row.setFileExt(std::move(t)); });
    textInto(10, [&](std::string t) { row.setRunFunc(std::move(t)); });
    std::uint64_t block = 0;
    // Ten digits can exceed 32 bits, so 9999999999 is refused rather than cut to another block
    // number. A blank field gives 0, meaning no memo.
    ok = ok && getNumber(take(10), block) && block <= 0xFFFFFFFFu;
    memoBlock = static_cast<std::uint32_t>(block);
    if (ok)
        row.id = le32(take(4).data());
    return ok;
}

} // namespace twinfold::dbf
