#include "dbf/Header.h"

#include "dbf/Bytes.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace twinfold::xbase {

namespace {

// Where a layout keeps each part of a field descriptor.
struct Layout
{
    std::size_t headerSize;     // the fixed part before the first descriptor
    std::size_t descriptorSize;
    std::size_t nameLength;
    std::size_t typeAt, lengthAt, decimalsAt;
    bool hasFlags;              // Visual FoxPro's field flags at byte 18
};

constexpr Layout kDBase2{8, 16, 11, 11, 12, 15, false};
constexpr Layout kDBase3{32, 32, 11, 11, 16, 17, false};
constexpr Layout kVisualFoxPro{32, 32, 11, 11, 16, 17, true};
constexpr Layout kDBase7{68, 48, 32, 32, 33, 34, false};

// dBase II's header is fixed: 8 bytes, room for 32 descriptors of 16 bytes, the end mark.
constexpr std::uint32_t kDBase2HeaderLength = 8 + 32 * 16 + 1;
constexpr char kEndOfDescriptors = 0x0D;
constexpr std::string_view kTypeLetters = "CNFDLMGPWIBYT@+OVQ0";

const Layout& layoutOf(Family family)
{
    switch (family) {
    case Family::DBase2:
        return kDBase2;
    case Family::DBase7:
        return kDBase7;
    case Family::VisualFoxPro:
        return kVisualFoxPro;
    case Family::DBase3:
        break;
    }
    return kDBase3;
}

std::string hexByte(std::uint8_t byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// The bytes before the first NUL without trailing blanks, ASCII letters raised: FoxPro writes names
// in capitals, other programs as typed, and xBase names never differ in case alone.
std::string fieldName(std::string_view bytes)
{
    std::string name(bytes.substr(0, bytes.find('\0')));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

struct Descriptors
{
    std::vector<Field> fields;
    bool endMark = false;
};

// The descriptors from the layout's first one up to the end mark, or up to end.
Descriptors readDescriptors(std::string_view image, const Layout& layout, std::size_t end)
{
    Descriptors found;
    end = std::min(end, image.size());
    for (std::size_t at = layout.headerSize; at < end; at += layout.descriptorSize) {
        if (image[at] == kEndOfDescriptors) {
            found.endMark = true;
            break;
        }
        // Zeros where the end mark belongs: the list has ended all the same.
        if (image[at] == '\0' || at + layout.descriptorSize > end)
            break;
        const std::string_view d = image.substr(at, layout.descriptorSize);
        Field field;
        field.name = fieldName(d.substr(0, layout.nameLength));
        field.type = d[layout.typeAt];
        field.length = byteAt(d, layout.lengthAt);
        field.decimals = byteAt(d, layout.decimalsAt);
        if (layout.hasFlags)
            field.flags = byteAt(d, 18);
        // Clipper and Harbour keep the high byte of a long character field's length in decimals.
        if (field.type == 'C' && field.decimals != 0) {
            field.length += 256u * field.decimals;
            field.decimals = 0;
        }
        found.fields.push_back(std::move(field));
    }
    return found;
}

// Lays the fields out one after another from byte 1 (byte 0 is the deletion flag), as every writer
// does. A field that would end past the record is left out with those after it. True when the fields
// fill the record exactly.
bool placeFields(TableInfo& info)
{
    std::uint32_t offset = 1;
    for (std::size_t i = 0; i < info.fields.size(); ++i) {
        Field& field = info.fields[i];
        if (std::uint64_t(offset) + field.length > info.recordLength) {
            info.warnings.push_back("field " + field.name + " and the " + std::to_string(info.fields.size() - i - 1) +
                                    " after it run past the end of the " + std::to_string(info.recordLength) +
                                    "-byte record: left out");
            info.fields.resize(i);
            return false;
        }
        field.offset = offset;
        offset += field.length;
    }
    if (offset < info.recordLength) {
        info.warnings.push_back("records are " + std::to_string(info.recordLength) + " bytes, their fields take " +
                                std::to_string(offset) + ": the rest of each record is not read");
        return false;
    }
    return true;
}

// Visual FoxPro keeps in _NullFlags one bit per nullable field and one per varchar or varbinary field
// (set when the value is shorter than the field), given out in field order, the length bit first.
void assignNullFlagBits(TableInfo& info)
{
    const auto flags = std::find_if(info.fields.begin(), info.fields.end(), [](const Field& f) { return f.type == '0'; });
    const int bitsThere = flags == info.fields.end() ? 0 : int(flags->length) * 8;
    if (flags != info.fields.end())
        flags->flags |= 0x01; // a system field, whatever its flags say
    int next = 0;
    bool missing = false;
    for (Field& field : info.fields) {
        if (field.type == '0')
            continue;
        if (field.type == 'V' || field.type == 'Q') {
            if (next < bitsThere)
                field.varLengthBit = next;
            else
                missing = true;
            ++next;
        }
        if ((field.flags & 0x02) != 0) {
            if (next < bitsThere)
                field.nullBit = next;
            else
                missing = true;
            ++next;
        }
    }
    if (missing)
        info.warnings.push_back(flags == info.fields.end()
                                    ? "nullable fields without a _NullFlags field: no value is taken as null"
                                    : "_NullFlags has fewer bits than its fields need: the fields past it are never null");
}

void warnOfDuplicateNames(TableInfo& info)
{
    std::map<std::string, int> seen;
    for (const Field& field : info.fields)
        if (++seen[field.name] == 2)
            info.warnings.push_back("more than one field is named \"" + field.name + "\"");
}

bool typesKnown(const TableInfo& info)
{
    return std::all_of(info.fields.begin(), info.fields.end(), [](const Field& f) {
        return !f.name.empty() && kTypeLetters.find(f.type) != std::string_view::npos;
    });
}

// dBase II: count and record length in 16 bits, the date as month, day, year.
bool readDBase2(std::string_view image, TableInfo& info)
{
    if (image.size() < kDBase2HeaderLength)
        return false;
    info.headerRecordCount = static_cast<std::uint32_t>(littleEndian(image.substr(1, 2)));
    info.lastUpdateMonth = byteAt(image, 3);
    info.lastUpdateDay = byteAt(image, 4);
    info.lastUpdateYear = 1900 + byteAt(image, 5);
    info.recordLength = static_cast<std::uint32_t>(littleEndian(image.substr(6, 2)));
    info.headerLength = kDBase2HeaderLength;
    info.languageDriver = 0;
    const Descriptors found = readDescriptors(image, kDBase2, kDBase2HeaderLength);
    info.fields = found.fields;
    return info.recordLength > 0 && (found.endMark || found.fields.size() == 32) && typesKnown(info) &&
           placeFields(info);
}

} // namespace

Family familyOf(std::uint8_t version)
{
    if (version == 0x02)
        return Family::DBase2;
    if (version == 0x30 || version == 0x31 || version == 0x32)
        return Family::VisualFoxPro;
    if ((version & 0x07) == 0x04)
        return Family::DBase7;
    return Family::DBase3;
}

bool isKnownVersion(std::uint8_t version)
{
    switch (version) {
    case 0x02: // dBase II, FoxBASE
    case 0x03: // dBase III, Clipper, Harbour without memo
    case 0x83: // dBase III with DBT memo
    case 0x8B: // dBase IV with DBT memo
    case 0x7B: // dBase IV with memo (SQL table)
    case 0x43: // dBase IV SQL table
    case 0x63: // dBase IV SQL system table
    case 0xCB: // dBase IV SQL table with memo
    case 0x04: // dBase 7
    case 0x8C: // dBase 7 with memo
    case 0x30: // Visual FoxPro
    case 0x31: // Visual FoxPro with auto-increment
    case 0x32: // Visual FoxPro with varchar or varbinary
    case 0xF5: // FoxPro 2 with FPT memo, Harbour's DBFCDX
    case 0xFB: // FoxBASE with memo
    case 0xE5: // Clipper and Harbour with SMT memo (HiPer-SIx)
        return true;
    default:
        return false;
    }
}

std::uint32_t statedHeaderLength(std::string_view probe)
{
    if (probe.size() < 12)
        return kDBase2HeaderLength;
    const auto stated = static_cast<std::uint32_t>(littleEndian(probe.substr(8, 2)));
    // Version 0x02 is dBase II's fixed header or FoxBASE's dBase III one: enough for either.
    return byteAt(probe, 0) == 0x02 ? std::max(stated, kDBase2HeaderLength) : stated;
}

bool readHeader(std::string_view image, TableInfo& info, std::string& reason)
{
    if (image.size() < kHeaderProbe) {
        reason = "shorter than a table's header";
        return false;
    }
    info.version = byteAt(image, 0);
    info.fields.clear();
    const std::size_t firstWarning = info.warnings.size();
    if (info.version == 0x02) {
        if (readDBase2(image, info))
            return true;
        // FoxBASE writes 0x02 with the dBase III layout.
        info.fields.clear();
        info.warnings.resize(firstWarning);
    }

    Family family = familyOf(info.version);
    if (family == Family::DBase2)
        family = Family::DBase3;
    const Layout& layout = layoutOf(family);
    info.lastUpdateYear = 1900 + byteAt(image, 1);
    info.lastUpdateMonth = byteAt(image, 2);
    info.lastUpdateDay = byteAt(image, 3);
    info.headerRecordCount = static_cast<std::uint32_t>(littleEndian(image.substr(4, 4)));
    info.headerLength = static_cast<std::uint32_t>(littleEndian(image.substr(8, 2)));
    info.recordLength = static_cast<std::uint32_t>(littleEndian(image.substr(10, 2)));
    info.languageDriver = byteAt(image, 29);
    // Bytes of another kind rarely start with a version byte the reader knows; for them, that is the
    // reason to give.
    const bool strict = !isKnownVersion(info.version) || info.version == 0x02;
    const std::string incoherent = "its version byte " + hexByte(info.version) +
                                   (info.version == 0x02 ? " is dBase II's" : " is unknown") +
                                   " and its header does not hold together";
    const auto refuse = [&](std::string why) {
        reason = strict ? incoherent : std::move(why);
        return false;
    };
    if (info.recordLength == 0)
        return refuse("its header gives records of 0 bytes");
    if (info.headerLength < layout.headerSize + 1)
        return refuse("its header is " + std::to_string(info.headerLength) + " bytes, too short for the field list");
    if (info.headerLength > image.size())
        return refuse("its header of " + std::to_string(info.headerLength) + " bytes is longer than the file");

    const Descriptors found = readDescriptors(image, layout, info.headerLength);
    info.fields = found.fields;
    const bool fits = placeFields(info);
    // A byte the reader does not know, and 0x02 that was not dBase II, are taken only with a header
    // that holds together in the dBase III layout.
    if (strict) {
        if (!found.endMark || !fits || !typesKnown(info))
            return refuse(incoherent);
        info.warnings.push_back(info.version == 0x02
                                    ? "version byte 0x02 with a dBase III header (FoxBASE): read as such"
                                    : "unknown version byte " + hexByte(info.version) +
                                          ": read as a dBase III table, whose layout its header has");
    } else if (!found.endMark) {
        info.warnings.push_back("the field list has no end mark: " + std::to_string(info.fields.size()) +
                                " fields are read");
    }
    if (family == Family::VisualFoxPro)
        assignNullFlagBits(info);
    if (info.fields.empty())
        info.warnings.push_back("the table has no fields");
    warnOfDuplicateNames(info);
    return true;
}

} // namespace twinfold::xbase
