#include "backup/ZipEntry.h"

#include "core/ByteOrder.h"
#include "platform/Codepage.h"
#include "platform/PathText.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

namespace twinfold {

namespace {

constexpr std::uint16_t kUnicodePathTag = 0x7075;
constexpr std::uint32_t kDosReadOnly = 0x01;
constexpr std::uint32_t kDosHidden = 0x02;
constexpr std::uint32_t kDosArchive = 0x20;
constexpr std::uint32_t kUnixRegularFile = 0100000;

bool isAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool endsWithIgnoringAsciiCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    const std::size_t start = text.size() - suffix.size();
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (asciiLower(text[start + i]) != suffix[i])
            return false;
    return true;
}

} // namespace

std::string normalisedEntryPath(const std::string& path)
{
    std::vector<std::string> parts;
    // A drive ("C:") is the root itself, not a folder to climb out of.
    const std::size_t pinned = platform::rootOf(path).find(':') != std::string::npos ? 1 : 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !platform::isFolderSeparator(path[end]))
            ++end;
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            // Above the root there is nothing to climb to; the root stays, as it does for the system.
            if (parts.size() > pinned)
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string joined;
    for (const auto& part : parts) {
        if (!joined.empty())
            joined += '/';
        joined += part;
    }
    return joined;
}

std::string withoutDotParts(const std::string& absolutePath)
{
    const std::string root = platform::rootOf(absolutePath);
    std::string rest = normalisedEntryPath(absolutePath.substr(root.size()));
    std::replace(rest.begin(), rest.end(), '/', platform::folderSeparator());
    return root + rest;
}

ZipEntryName encodeEntryName(const std::string& utf8Name)
{
    ZipEntryName name;
    if (isAscii(utf8Name)) {
        name.stored = utf8Name;
        return name;
    }
    // A name that is no UTF-8 (bytes written on another system) goes as its bytes, without the flag
    // or a Unicode Path field, either of which would declare them UTF-8 to every reader.
    if (!platform::isValidUtf8(utf8Name)) {
        name.stored = utf8Name;
        return name;
    }
    std::string cp866;
    if (platform::fitsCp1251(utf8Name) && platform::cp1251ToCp866(platform::utf8ToCp1251(utf8Name), cp866)) {
        name.stored = cp866;
    } else {
        name.stored = utf8Name;
        name.utf8Flag = true;
    }
    const auto crc = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(name.stored.data()), static_cast<uInt>(name.stored.size())));
    std::string& field = name.unicodePathField;
    putLittleEndian(field, kUnicodePathTag, 2);
    putLittleEndian(field, static_cast<std::uint32_t>(1 + 4 + utf8Name.size()), 2);
    field.push_back(1); // version of the field
    putLittleEndian(field, crc, 4);
    field += utf8Name;
    return name;
}

bool needsZip64(std::uint64_t fileSize)
{
    // Deflate's worst case, as zlib bounds it for data it cannot compress.
    const std::uint64_t largestDeflated =
        fileSize + (fileSize >> 12) + (fileSize >> 14) + (fileSize >> 25) + 13;
    return fileSize >= 0xFFFFFFFFull || largestDeflated >= 0xFFFFFFFFull;
}

bool hasProgramExtension(const std::string& fileName)
{
    for (const char* extension : {".exe", ".com", ".bat", ".cmd", ".sh"})
        if (endsWithIgnoringAsciiCase(fileName, extension))
            return true;
    return false;
}

std::uint32_t externalAttributes(const std::string& fileName, bool readOnly, bool hidden)
{
    std::uint32_t dos = kDosArchive;
    if (readOnly)
        dos |= kDosReadOnly;
    if (hidden)
        dos |= kDosHidden;
    std::uint32_t mode = kUnixRegularFile | (readOnly ? 0444u : 0666u);
    if (hasProgramExtension(fileName))
        mode |= 0111u;
    return (mode << 16) | dos;
}

} // namespace twinfold
