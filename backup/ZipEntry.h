#pragma once

#include <cstdint>
#include <string>

namespace twinfold {

// How a file's name is written into the archive. Windows programs of the program's users read entry
// names in the OEM code page (CP866); a name CP866 cannot hold goes in UTF-8 with the UTF-8 flag.
struct ZipEntryName
{
    std::string stored;           // the bytes of the header's name field
    bool utf8Flag = false;        // general purpose bit 11
    std::string unicodePathField; // Info-ZIP Unicode Path extra field (0x7075), empty for ASCII names
};

// "." and ".." parts resolved, "/" separators (every separator of the system becomes one), no leading
// "/". Relative paths are taken as they stand. A Windows drive stays at the front ("C:/Work/a.prg"),
// and ".." never climbs above it.
std::string normalisedEntryPath(const std::string& path);
// An absolute path of this system with its "." and ".." parts resolved on the text, as Windows
// resolves them before it looks a name up: "src/../x" needs no "src".
std::string withoutDotParts(const std::string& absolutePath);
ZipEntryName encodeEntryName(const std::string& utf8Name);

// External attributes: DOS bits in the low byte (read-only 0x01, hidden 0x02, archive 0x20) and the
// Unix mode word of a regular file in the high 16 bits.
std::uint32_t externalAttributes(const std::string& fileName, bool readOnly, bool hidden);
// True when the entry needs ZIP64 sizes: the file, or its deflated form, which grows a little for data
// that does not compress, can reach 4 GiB.
bool needsZip64(std::uint64_t fileSize);
// Programs a Windows user runs by name get the execute bits, so they stay runnable once unpacked.
bool hasProgramExtension(const std::string& fileName);

} // namespace twinfold
