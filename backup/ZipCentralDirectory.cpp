#include "backup/ZipCentralDirectory.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace twinfold {

namespace {

constexpr std::uint32_t kEndOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kDirectoryEntrySignature = 0x02014b50;
constexpr std::size_t kEndOfDirectorySize = 22; // no archive comment is ever written
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kDirectoryEntryFixedSize = 46;
constexpr std::size_t kInternalAttributesOffset = 36;

std::uint64_t readLittleEndian(const unsigned char* p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

bool readAt(std::fstream& file, std::uint64_t offset, unsigned char* buffer, std::size_t size)
{
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(file.gcount()) == size;
}

} // namespace

bool clearInternalAttributes(const std::string& archivePath)
{
    std::fstream file(archivePath, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    const auto fileSize = static_cast<std::uint64_t>(file.tellg());
    if (fileSize < kEndOfDirectorySize)
        return false;

    unsigned char end[kEndOfDirectorySize];
    const std::uint64_t endOffset = fileSize - kEndOfDirectorySize;
    if (!readAt(file, endOffset, end, sizeof end) || readLittleEndian(end, 4) != kEndOfDirectorySignature)
        return false;
    std::uint64_t entries = readLittleEndian(end + 10, 2);
    std::uint64_t directorySize = readLittleEndian(end + 12, 4);
    std::uint64_t directoryOffset = readLittleEndian(end + 16, 4);

    if (entries == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        unsigned char locator[kZip64LocatorSize];
        if (endOffset < kZip64LocatorSize ||
            !readAt(file, endOffset - kZip64LocatorSize, locator, sizeof locator) ||
            readLittleEndian(locator, 4) != kZip64LocatorSignature)
            return false;
        unsigned char end64[56];
        if (!readAt(file, readLittleEndian(locator + 8, 8), end64, sizeof end64) ||
            readLittleEndian(end64, 4) != kZip64EndSignature)
            return false;
        entries = readLittleEndian(end64 + 32, 8);
        directorySize = readLittleEndian(end64 + 40, 8);
        directoryOffset = readLittleEndian(end64 + 48, 8);
    }
    if (directoryOffset + directorySize > fileSize)
        return false;

    std::vector<unsigned char> directory(directorySize);
    if (!readAt(file, directoryOffset, directory.data(), directory.size()))
        return false;
    std::size_t pos = 0;
    for (std::uint64_t i = 0; i < entries; ++i) {
        if (pos + kDirectoryEntryFixedSize > directory.size() ||
            readLittleEndian(&directory[pos], 4) != kDirectoryEntrySignature)
            return false;
        directory[pos + kInternalAttributesOffset] = 0;
        directory[pos + kInternalAttributesOffset + 1] = 0;
        pos += kDirectoryEntryFixedSize + readLittleEndian(&directory[pos + 28], 2) +
               readLittleEndian(&directory[pos + 30], 2) + readLittleEndian(&directory[pos + 32], 2);
    }
    file.seekp(static_cast<std::streamoff>(directoryOffset));
    file.write(reinterpret_cast<const char*>(directory.data()),
               static_cast<std::streamsize>(directory.size()));
    file.flush();
    return static_cast<bool>(file);
}

} // namespace twinfold
