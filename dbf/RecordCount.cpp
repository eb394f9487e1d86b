#include "dbf/RecordCount.h"

#include "platform/FileHandles.h"

#include <algorithm>
#include <string>
#include <vector>

namespace twinfold::xbase {

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::size_t kScanBlock = 1 << 16;

// The number of records from first on, up to last, that start with a deletion flag.
std::uint64_t recordsWithFlags(int fd, const TableInfo& info, std::uint64_t first, std::uint64_t last)
{
    const std::uint64_t perBlock = std::max<std::uint64_t>(1, kScanBlock / info.recordLength);
    std::vector<char> block;
    std::uint64_t index = first;
    while (index < last) {
        const std::uint64_t count = std::min(perBlock, last - index);
        block.resize(static_cast<std::size_t>(count * info.recordLength));
        if (!platform::readAt(fd, block.data(), block.size(), info.headerLength + index * info.recordLength))
            return index - first;
        for (std::uint64_t k = 0; k < count; ++k, ++index) {
            const char flag = block[static_cast<std::size_t>(k * info.recordLength)];
            if (flag != ' ' && flag != '*')
                return index - first;
        }
    }
    return index - first;
}

bool isLoneEndMark(int fd, std::uint64_t at, std::uint64_t size)
{
    char byte = 0;
    return size == 1 && platform::readAt(fd, &byte, 1, at) && byte == kEndOfFile;
}

} // namespace

void countRecords(int fd, std::uint64_t fileSize, TableInfo& info)
{
    const std::uint64_t data = fileSize > info.headerLength ? fileSize - info.headerLength : 0;
    const std::uint64_t whole = data / info.recordLength;
    const std::uint64_t stated = info.headerRecordCount;
    std::uint64_t count = std::min(stated, whole);
    if (stated < whole)
        count += recordsWithFlags(fd, info, stated, whole);
    info.recordCount = count;

    if (count != stated)
        info.warnings.push_back("the header counts " + std::to_string(stated) + " records, the file holds " +
                                std::to_string(count) + ": " + std::to_string(count) + " are read");
    const std::uint64_t end = info.headerLength + count * info.recordLength;
    const std::uint64_t rest = fileSize > end ? fileSize - end : 0;
    if (rest == 0 || isLoneEndMark(fd, end, rest))
        return;
    if (stated > count && rest < info.recordLength)
        info.warnings.push_back("the last record is cut short (" + std::to_string(rest) + " of " +
                                std::to_string(info.recordLength) + " bytes): left out");
    else
        info.warnings.push_back(std::to_string(rest) + " bytes after the last record are not records: left out");
}

} // namespace twinfold::xbase
