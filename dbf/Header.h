#pragma once

#include "dbf/Table.h"

#include <cstdint>
#include <string>
#include <string_view>

// The header of a table file and its field descriptors, in each of the layouts the xBase programs
// write: dBase II's 8-byte header with 16-byte descriptors, the 32-byte header with 32-byte
// descriptors of dBase III to V, FoxPro and Visual FoxPro, and dBase 7's 68-byte header with 48-byte
// descriptors.
namespace twinfold::xbase {

// The table layouts, told apart by the version byte.
enum class Family
{
    DBase2,
    DBase3,     // and Clipper, Harbour, dBase IV and V: the 32-byte header
    DBase7,     // 68-byte header, 48-byte descriptors, dBase 7's sortable numbers
    VisualFoxPro, // 0x30 to 0x32: the backlink after the descriptors, field flags, _NullFlags
};

Family familyOf(std::uint8_t version);
// True for the version bytes the reader knows; any other is read when its header is consistent.
bool isKnownVersion(std::uint8_t version);

// The first bytes of a file, at least as many as the layout it has needs: 521 bytes for dBase II,
// else the header length the file states (the caller reads kHeaderProbe bytes first, then that).
inline constexpr std::size_t kHeaderProbe = 32;

// The header length the first kHeaderProbe bytes state (for dBase II its fixed 521 bytes).
std::uint32_t statedHeaderLength(std::string_view probe);

// Reads the header image (the file's first bytes, as many as statedHeaderLength gave or the file has)
// into info: version, date, counts, lengths, language driver and every field with its offset and
// _NullFlags bits; what was odd goes into info.warnings. False, with the reason, for bytes that are
// not a table. The record count is the header's; countRecords decides the one to read.
bool readHeader(std::string_view image, TableInfo& info, std::string& reason);

} // namespace twinfold::xbase
