#include "backup/ZipCentralDirectory.h"

#include "core/ByteOrder.h"
#include "platform/FileHandles.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <string>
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
constexpr std::uint64_t kZip64Version = 45; // the ZIP64 format came with version 4.5 of the format

bool readAt(int fd, std::uint64_t offset, unsigned char* buffer, std::size_t size)
{
    return platform::readAt(fd, buffer, size, offset);
}

bool writeAt(int fd, std::uint64_t offset, const void* data, std::size_t size)
{
    return platform::writeAt(fd, static_cast<const char*>(data), size, static_cast<std::int64_t>(offset));
}

} // namespace

bool finishCentralDirectory(int file)
{
    std::uint64_t fileSize = 0;
    if (!platform::fileSizeOf(file, fileSize) || fileSize < kEndOfDirectorySize)
        return false;

    unsigned char end[kEndOfDirectorySize];
    const std::uint64_t endOffset = fileSize - kEndOfDirectorySize;
    if (!readAt(file, endOffset, end, sizeof end) || readLittleEndian(end, 4) != kEndOfDirectorySignature)
        return false;
    std::uint64_t entries = readLittleEndian(end + 10, 2);
    std::uint64_t directorySize = readLittleEndian(end + 12, 4);
    std::uint64_t directoryOffset = readLittleEndian(end + 16, 4);

    unsigned char locator[kZip64LocatorSize];
    const bool hasZip64Record = endOffset >= kZip64LocatorSize &&
                                readAt(file, endOffset - kZip64LocatorSize, locator, sizeof locator) &&
                                readLittleEndian(locator, 4) == kZip64LocatorSignature;
    if (hasZip64Record) {
        unsigned char end64[56];
        if (!readAt(file, readLittleEndian(locator + 8, 8), end64, sizeof end64) ||
            readLittleEndian(end64, 4) != kZip64EndSignature)
            return false;
        entries = readLittleEndian(end64 + 32, 8);
        directorySize = readLittleEndian(end64 + 40, 8);
        directoryOffset = readLittleEndian(end64 + 48, 8);
    } else if (directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        return false;
    }
    if (directoryOffset + directorySize > fileSize)
        return false;

    std::vector<unsigned char> directory(directorySize);
    if (!readAt(file, directoryOffset, directory.data(), directory.size()))
        return false;
    // The directory is walked by its size, not by the count: minizip caps the count at 65,535 and
    // writes no ZIP64 record for more entries.
    std::uint64_t counted = 0;
    std::size_t pos = 0;
    while (pos < directory.size()) {
        if (pos + kDirectoryEntryFixedSize > directory.size() ||
            readLittleEndian(&directory[pos], 4) != kDirectoryEntrySignature)
            return false;
        directory[pos + kInternalAttributesOffset] = 0;
        directory[pos + kInternalAttributesOffset + 1] = 0;
        pos += kDirectoryEntryFixedSize + readLittleEndian(&directory[pos + 28], 2) +
               readLittleEndian(&directory[pos + 30], 2) + readLittleEndian(&directory[pos + 32], 2);
        ++counted;
    }
    if (pos != directory.size())
        return false;
    if (!writeAt(file, directoryOffset, directory.data(), directory.size()))
        return false;

    if (hasZip64Record) {
        if (counted != entries)
            return false;
    } else if (counted >= 0xFFFF && directoryOffset + directorySize == endOffset) {
        // The plain count cannot hold the number (65,535 itself reads as "see the ZIP64 record" to
        // readers): a ZIP64 end record and its locator go before the plain end record.
        std::string tail;
        putLittleEndian(tail, kZip64EndSignature, 4);
        putLittleEndian(tail, 44, 8); // the record's size after these first 12 bytes
        putLittleEndian(tail, kZip64Version, 2);
        putLittleEndian(tail, kZip64Version, 2);
        putLittleEndian(tail, 0, 4); // this disk
        putLittleEndian(tail, 0, 4); // the disk the directory starts on
        putLittleEndian(tail, counted, 8);
        putLittleEndian(tail, counted, 8);
        putLittleEndian(tail, directorySize, 8);
        putLittleEndian(tail, directoryOffset, 8);
        putLittleEndian(tail, kZip64LocatorSignature, 4);
        putLittleEndian(tail, 0, 4);         // the disk of the ZIP64 end record
        putLittleEndian(tail, endOffset, 8); // where it starts: the plain end record's old place
        putLittleEndian(tail, 1, 4);         // disks in all
        end[8] = end[9] = end[10] = end[11] = 0xFF;
        tail.append(reinterpret_cast<const char*>(end), sizeof end);
        if (!writeAt(file, endOffset, tail.data(), tail.size()))
            return false;
    } else if (counted != entries) {
        return false;
    }
    return true;
}

} // namespace twinfold
