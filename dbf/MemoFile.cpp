#include "dbf/MemoFile.h"

#include "dbf/Bytes.h"
#include "dbf/FilesBesideTable.h"
#include "platform/FileHandles.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace twinfold::xbase {

namespace {

// Every memo file starts with a 512-byte header; no memo lies inside it.
constexpr std::uint64_t kHeaderSize = 512;
constexpr char kEndOfText = 0x1A;
constexpr std::size_t kReadChunk = 1 << 14;

struct MemoFormat
{
    MemoKind kind;
    const char* extension;
};

// The memo file each version byte calls for; a table that does not say (0x03 with memo fields, an
// unknown byte) takes the first of them that is there.
std::vector<MemoFormat> formatsFor(std::uint8_t version)
{
    switch (version) {
    case 0x83:
    case 0xFB:
        return {{MemoKind::Dbt3, ".dbt"}};
    case 0x8B:
    case 0x7B:
    case 0xCB:
    case 0x8C:
    case 0x04:
        return {{MemoKind::Dbt4, ".dbt"}};
    case 0xF5:
    case 0x30:
    case 0x31:
    case 0x32:
        return {{MemoKind::Fpt, ".fpt"}};
    case 0xE5:
        return {{MemoKind::Smt, ".smt"}};
    default:
        return {{MemoKind::Fpt, ".fpt"}, {MemoKind::Dbt3, ".dbt"}, {MemoKind::Smt, ".smt"}};
    }
}

bool allDigitsOrBlanks(std::string_view bytes, bool& anyDigit)
{
    anyDigit = false;
    for (const char c : bytes) {
        if (c >= '0' && c <= '9')
            anyDigit = true;
        else if (c != ' ' && c != '\0')
            return false;
    }
    return true;
}

void setProblem(MemoInfo& memo, Notice notice)
{
    memo.problem = englishText(notice);
    memo.notice = std::move(notice);
}

} // namespace

MemoReference memoReference(std::string_view bytes, MemoKind kind)
{
    MemoReference reference;
    bool anyDigit = false;
    if (bytes.size() == 4) {
        // Some writers blank the integer of an empty memo.
        if (bytes == "    ")
            return reference;
        reference.block = littleEndian(bytes);
    } else if (allDigitsOrBlanks(bytes, anyDigit)) {
        if (!anyDigit)
            return reference;
        for (const char c : bytes)
            if (c >= '0' && c <= '9')
                reference.block = reference.block * 10 + std::uint64_t(c - '0');
    } else if (kind == MemoKind::Smt && bytes.size() == 10) {
        reference.length = static_cast<std::int64_t>(littleEndian(bytes.substr(2, 4)));
        reference.block = littleEndian(bytes.substr(6, 4));
    } else {
        reference.kind = MemoReference::Kind::Invalid;
        return reference;
    }
    if (reference.block != 0)
        reference.kind = MemoReference::Kind::Block;
    return reference;
}

std::unique_ptr<MemoFile> MemoFile::open(const std::string& tablePath, std::uint8_t version, MemoInfo& memo)
{
    const FilesBesideTable beside(tablePath);
    const std::vector<MemoFormat> formats = formatsFor(version);
    memo = MemoInfo{};
    memo.kind = formats.front().kind;
    for (const MemoFormat& format : formats) {
        memo.path = beside.find(format.extension);
        if (!memo.path.empty()) {
            memo.kind = format.kind;
            break;
        }
    }
    if (memo.path.empty()) {
        setProblem(memo, {NoticeCode::MemoNotFound, {beside.stem() + formats.front().extension}});
        return nullptr;
    }

    const std::string name = platform::fileNameOf(memo.path);
    platform::FileDescriptor fd(platform::openRegularFileForReading(memo.path));
    std::uint64_t size = 0;
    if (!fd.valid() || !platform::fileSizeOf(fd.get(), size)) {
        setProblem(memo, {NoticeCode::MemoCannotBeRead, {name, std::to_string(errno)}});
        return nullptr;
    }
    std::array<char, 24> header{};
    if (size < kHeaderSize || !platform::readAt(fd.get(), header.data(), header.size(), 0)) {
        setProblem(memo, {NoticeCode::MemoShorterThanHeader, {name}});
        return nullptr;
    }
    const std::string_view h(header.data(), header.size());
    switch (memo.kind) {
    case MemoKind::Dbt3:
        memo.blockSize = 512;
        break;
    case MemoKind::Dbt4:
        // dBase III's writers leave it 0: their blocks are 512 bytes.
        memo.blockSize = static_cast<std::uint32_t>(littleEndian(h.substr(20, 2)));
        if (memo.blockSize == 0)
            memo.blockSize = 512;
        break;
    case MemoKind::Fpt:
        memo.blockSize = static_cast<std::uint32_t>(bigEndian(h.substr(6, 2)));
        break;
    case MemoKind::Smt:
        memo.blockSize = static_cast<std::uint32_t>(littleEndian(h.substr(4, 2)));
        break;
    case MemoKind::None:
        break;
    }
    if (memo.blockSize == 0) {
        setProblem(memo, {NoticeCode::MemoZeroBlockSize, {name}});
        return nullptr;
    }
    return std::unique_ptr<MemoFile>(new MemoFile(fd.release(), size, memo.kind, memo.blockSize));
}

MemoFile::MemoFile(int fd, std::uint64_t size, MemoKind kind, std::uint32_t blockSize)
    : m_fd(fd), m_size(size), m_kind(kind), m_blockSize(blockSize)
{
}

bool MemoFile::read(const MemoReference& reference, Memo& memo, std::string& reason) const
{
    memo = Memo{};
    const std::string block = "memo block " + std::to_string(reference.block);
    // Block numbers of 10 digits reach past 2^64 / block size only in junk.
    if (reference.block > m_size / m_blockSize) {
        reason = block + " lies past the end of the memo file";
        return false;
    }
    const std::uint64_t offset = reference.block * m_blockSize;
    if (offset < kHeaderSize) {
        reason = block + " lies inside the memo file's header";
        return false;
    }
    if (offset >= m_size) {
        reason = block + " lies past the end of the memo file";
        return false;
    }
    std::array<char, 8> head{};
    const bool hasHead = platform::readAt(m_fd.get(), head.data(), head.size(), offset);
    const std::string_view h(head.data(), head.size());
    switch (m_kind) {
    case MemoKind::Fpt: {
        if (!hasHead) {
            reason = block + " is cut short by the end of the memo file";
            return false;
        }
        memo.binary = bigEndian(h.substr(0, 4)) != 1;
        return readCounted(offset + 8, bigEndian(h.substr(4, 4)), memo, reason);
    }
    case MemoKind::Smt:
        if (reference.length < 0) {
            reason = block + " is named without its length, which an SMT memo needs";
            return false;
        }
        return readCounted(offset, static_cast<std::uint64_t>(reference.length), memo, reason);
    case MemoKind::Dbt3:
    case MemoKind::Dbt4:
        // dBase IV marks its blocks and counts their bytes, the 8 of the mark included; a block
        // without the mark is dBase III's, ended by 0x1A, as dBase IV itself still reads them.
        if (hasHead && h.substr(0, 3) == std::string_view("\xFF\xFF\x08", 3) && (h[3] == 0 || h[3] == 8)) {
            const std::uint64_t counted = littleEndian(h.substr(4, 4));
            return readCounted(offset + 8, counted >= 8 ? counted - 8 : 0, memo, reason);
        }
        return readUpToEndMark(offset, memo);
    case MemoKind::None:
        break;
    }
    reason = "the table has no memo file";
    return false;
}

bool MemoFile::readCounted(std::uint64_t offset, std::uint64_t length, Memo& memo, std::string& reason) const
{
    if (offset > m_size || length > m_size - offset) {
        reason = "the memo of " + std::to_string(length) + " bytes runs past the end of the memo file";
        return false;
    }
    memo.data.resize(static_cast<std::size_t>(length));
    if (length > 0 && !platform::readAt(m_fd.get(), memo.data.data(), memo.data.size(), offset)) {
        reason = std::string("the memo file cannot be read: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// dBase III's text runs to its first 0x1A, or to the end of the file when a writer left the mark out.
bool MemoFile::readUpToEndMark(std::uint64_t offset, Memo& memo) const
{
    char chunk[kReadChunk];
    while (offset < m_size) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, m_size - offset));
        if (!platform::readAt(m_fd.get(), chunk, want, offset))
            break;
        const char* end = static_cast<const char*>(std::memchr(chunk, kEndOfText, want));
        memo.data.append(chunk, end ? std::size_t(end - chunk) : want);
        if (end)
            break;
        offset += want;
    }
    return true;
}

} // namespace twinfold::xbase
