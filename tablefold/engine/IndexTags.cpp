#include "tablefold/engine/IndexTags.h"

#include "dbf/Bytes.h"
#include "platform/Codepage.h"
#include "platform/FileDescriptor.h"
#include "platform/FileHandles.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string_view>

namespace twinfold::tablefold {

namespace {

constexpr std::size_t kCdxPage = 512;
constexpr std::size_t kCdxHeader = 1024;
constexpr std::size_t kNtxPage = 1024;
// The tag list of a compound index is a B-tree of a few nodes; more than this, or deeper, is a damaged
// file (a loop of pointers), not one to follow.
constexpr std::size_t kMostTagListNodes = 1024;
constexpr int kDeepestTagList = 16;

// Reads size bytes at offset into out; false when the source ends first or cannot be read.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t size, std::string& out)>;

// Reads an index file by its descriptor, a piece at a time: only what the walk asks for.
class IndexFile
{
public:
    explicit IndexFile(const std::string& path) : m_fd(platform::openRegularFileForReading(path))
    {
        if (m_fd.valid() && !platform::fileSizeOf(m_fd.get(), m_size))
            m_size = 0;
    }
    std::uint64_t size() const { return m_size; }
    ReadAt reader() const
    {
        return [this](std::uint64_t offset, std::size_t size, std::string& out) {
            if (offset > m_size || size > m_size - offset)
                return false;
            out.assign(size, '\0');
            return platform::readAt(m_fd.get(), out.data(), size, offset);
        };
    }

private:
    platform::FileDescriptor m_fd;
    std::uint64_t m_size = 0;
};

std::uint64_t littleEndian(std::string_view bytes, std::size_t at, std::size_t count)
{
    return xbase::littleEndian(bytes.substr(at, count));
}

unsigned little16(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned>(littleEndian(bytes, at, 2));
}

std::uint32_t little32(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(littleEndian(bytes, at, 4));
}

std::uint32_t big32(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(xbase::bigEndian(bytes.substr(at, 4)));
}

bool endsWithIgnoringCase(const std::string& name, std::string_view ending)
{
    return name.size() > ending.size() &&
           platform::equalIgnoringCase(std::string_view(name).substr(name.size() - ending.size()), ending);
}

// An expression as index headers store it: printable ASCII up to the first NUL, starting with a letter.
std::string storedExpression(const std::string& bytes, std::size_t at, std::size_t limit)
{
    std::string expression;
    for (std::size_t i = at; i < std::min(bytes.size(), at + limit) && bytes[i] != '\0'; ++i) {
        const char c = bytes[i];
        if (c < 0x20 || c > 0x7E)
            return {};
        expression += c;
    }
    if (expression.empty() || !std::isalpha(static_cast<unsigned char>(expression[0])))
        return {};
    return expression;
}

// A compact index header (the tag list's or a tag's, 1024 bytes on a page boundary): root node at 0,
// key length at 12, options at 14 (0x20 compact, 0x40 compound), the expression pool's length at
// 510, the key expression at 512.
bool compactHeader(const std::string& header, std::uint64_t fileSize)
{
    const std::uint32_t root = little32(header, 0);
    const unsigned keyLength = little16(header, 12);
    const auto options = static_cast<unsigned char>(header[14]);
    const unsigned poolLength = little16(header, 510);
    return keyLength > 0 && keyLength <= 240 && (options & 0x20) != 0 && poolLength <= kCdxPage && root % kCdxPage == 0
           && root >= kCdxHeader && std::uint64_t{root} + kCdxPage <= fileSize;
}

// The offsets of the tags' headers that the tag list's B-tree holds, in the list's order (by tag
// name). An interior node holds (key, record, child) entries with the numbers big-endian; a leaf packs
// each key's record number, duplicate and trailing counts into a few little-endian bytes, the record
// number being the offset of the tag's header. False on anything that is no such tree.
class TagListWalk
{
public:
    TagListWalk(const ReadAt& read, std::uint64_t fileSize, unsigned keyLength)
        : m_read(read), m_fileSize(fileSize), m_keyLength(keyLength)
    {
    }

    bool walk(std::uint32_t node, int depth, std::vector<std::uint32_t>& tags)
    {
        if (depth > kDeepestTagList || m_visited.size() >= kMostTagListNodes || node % kCdxPage != 0
            || node < kCdxHeader || std::uint64_t{node} + kCdxPage > m_fileSize
            || std::find(m_visited.begin(), m_visited.end(), node) != m_visited.end())
            return false;
        m_visited.push_back(node);
        std::string page;
        if (!m_read(node, kCdxPage, page))
            return false;
        const unsigned attributes = little16(page, 0);
        const unsigned keys = little16(page, 2);
        if (attributes > 3)
            return false;
        if ((attributes & 0x02) == 0) {
            const std::size_t entry = m_keyLength + 8;
            if (keys == 0 || 12 + keys * entry > kCdxPage)
                return false;
            for (unsigned k = 0; k < keys; ++k)
                if (!walk(big32(page, 12 + k * entry + m_keyLength + 4), depth + 1, tags))
                    return false;
            return true;
        }
        const std::uint32_t recordMask = little32(page, 14);
        const unsigned recordBits = static_cast<unsigned char>(page[20]);
        const unsigned duplicateBits = static_cast<unsigned char>(page[21]);
        const unsigned trailBits = static_cast<unsigned char>(page[22]);
        const unsigned entryBytes = static_cast<unsigned char>(page[23]);
        if (entryBytes == 0 || entryBytes > 8 || recordBits == 0 || recordBits > 32
            || recordBits + duplicateBits + trailBits > 8 * entryBytes || 24 + keys * entryBytes > kCdxPage)
            return false;
        for (unsigned k = 0; k < keys; ++k)
            tags.push_back(static_cast<std::uint32_t>(littleEndian(page, 24 + k * entryBytes, entryBytes)) & recordMask);
        return true;
    }

private:
    const ReadAt& m_read;
    std::uint64_t m_fileSize;
    unsigned m_keyLength;
    std::vector<std::uint32_t> m_visited;
};

// The key expressions of a compound index's tags, found through its tag list; nothing when the file
// is damaged anywhere on the way.
std::vector<std::string> cdxTagExpressions(const ReadAt& read, std::uint64_t fileSize)
{
    std::string header;
    if (!read(0, kCdxHeader, header) || !compactHeader(header, fileSize) || (header[14] & 0x40) == 0)
        return {};
    std::vector<std::uint32_t> tags;
    TagListWalk walk(read, fileSize, little16(header, 12));
    if (!walk.walk(little32(header, 0), 0, tags))
        return {};
    std::vector<std::string> expressions;
    for (const std::uint32_t tag : tags) {
        if (tag % kCdxPage != 0 || tag < kCdxHeader || !read(tag, kCdxHeader, header) || !compactHeader(header, fileSize))
            return {};
        const std::string expression = storedExpression(header, 512, little16(header, 510));
        if (expression.empty())
            return {};
        if (std::find(expressions.begin(), expressions.end(), expression) == expressions.end())
            expressions.push_back(expression);
    }
    return expressions;
}

// Clipper and Harbour: the signature's low bits 6 (Harbour adds flags above them; 0x40 counts pages,
// not bytes; 0x100, several tags in one file, is another layout), the root page at 4, the item size
// (the key and two 4-byte numbers) at 12, the key size at 14, the most items of a page at 18 and half
// of them at 20, the expression at 22 in 256 bytes, NUL-ended.
std::string ntxExpression(const std::string& header, std::uint64_t fileSize)
{
    if (header.size() < 278)
        return {};
    const unsigned signature = little16(header, 0);
    const std::uint32_t root = little32(header, 4);
    const unsigned itemSize = little16(header, 12), keySize = little16(header, 14);
    const unsigned mostItems = little16(header, 18), halfItems = little16(header, 20);
    if ((signature & 0x06) != 0x06 || (signature & 0x100) != 0 || keySize == 0 || keySize > 256
        || itemSize != keySize + 8 || mostItems == 0 || mostItems * (itemSize + 2) > kNtxPage || halfItems > mostItems)
        return {};
    const std::uint64_t rootOffset = (signature & 0x40) ? std::uint64_t{root} * kNtxPage : root;
    if (rootOffset < kNtxPage || rootOffset % kNtxPage != 0 || rootOffset + kNtxPage > fileSize)
        return {};
    if (std::find(header.begin() + 22, header.begin() + 278, '\0') == header.begin() + 278)
        return {};
    return storedExpression(header, 22, 256);
}

} // namespace

std::string ntxKeyExpression(const std::string& header)
{
    return ntxExpression(header, header.size());
}

std::vector<std::string> cdxKeyExpressions(const std::string& bytes)
{
    const ReadAt read = [&bytes](std::uint64_t offset, std::size_t size, std::string& out) {
        if (offset > bytes.size() || size > bytes.size() - offset)
            return false;
        out.assign(bytes, static_cast<std::size_t>(offset), size);
        return true;
    };
    return cdxTagExpressions(read, bytes.size());
}

std::vector<std::string> indexKeyExpressions(const std::string& tablePath)
{
    const std::string folder = platform::folderOf(tablePath);
    const std::string name = platform::fileNameOf(tablePath);
    const std::string stem = platform::nameWithoutExtension(name);
    // In byte order, so that each list below is too.
    std::vector<std::string> cdx, ntxOwn, ntxOther;
    for (const std::string& file : platform::folderEntries(folder.empty() ? "." : folder)) {
        const std::string path = platform::joinPath(folder, file);
        const platform::FileStatus status = platform::fileStatus(path);
        if (!status.exists || status.isFolder || status.isOther)
            continue;
        if (platform::equalIgnoringCase(file, stem + ".cdx") || platform::equalIgnoringCase(file, name + ".cdx"))
            cdx.push_back(path);
        else if (endsWithIgnoringCase(file, ".ntx"))
            (platform::equalIgnoringCase(file, stem + ".ntx") ? ntxOwn : ntxOther).push_back(path);
    }
    std::vector<std::string> expressions;
    for (const std::string& file : cdx) {
        const IndexFile index(file);
        for (const std::string& expression : cdxTagExpressions(index.reader(), index.size()))
            expressions.push_back(expression);
    }
    for (const auto* list : {&ntxOwn, &ntxOther})
        for (const std::string& file : *list) {
            const IndexFile index(file);
            std::string header;
            if (!index.reader()(0, kNtxPage, header))
                continue;
            const std::string expression = ntxExpression(header, index.size());
            if (!expression.empty())
                expressions.push_back(expression);
        }
    return expressions;
}

std::vector<std::string> plainFields(const std::string& expression)
{
    std::vector<std::string> fields;
    std::string current;
    bool afterName = false; // a name ended, so only blanks, "+" or "->" may follow
    for (std::size_t i = 0; i <= expression.size(); ++i) {
        const char c = i < expression.size() ? expression[i] : '+';
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            if (afterName || (current.empty() && std::isdigit(static_cast<unsigned char>(c))))
                return {};
            current += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (c == ' ') {
            afterName = !current.empty() || afterName;
        } else if (c == '-' && i + 1 < expression.size() && expression[i + 1] == '>' && (!current.empty())) {
            current.clear(); // an alias: the field follows
            afterName = false;
            ++i;
        } else if (c == '+') {
            if (current.empty())
                return {};
            fields.push_back(current);
            current.clear();
            afterName = false;
        } else {
            return {};
        }
    }
    return fields;
}

} // namespace twinfold::tablefold
