#pragma once

#include "dbf/Table.h"
#include "platform/FileDescriptor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The memo file beside a table (DBT of dBase III and IV, FPT of FoxPro, SMT of HiPer-SIx), read one
// memo at a time.
namespace twinfold::xbase {

// What a memo field's bytes in the record say.
struct MemoReference
{
    enum class Kind
    {
        None,     // blank or block 0: no memo
        Block,    // a memo at block
        Invalid,  // bytes that name no block
    } kind = Kind::None;
    std::uint64_t block = 0;
    std::int64_t length = -1; // SMT references carry the memo's length; -1 elsewhere
};

// The block number as 10 digits (dBase, Clipper, FoxPro 2), as a 4-byte integer (Visual FoxPro,
// Harbour), or, in an SMT table, as 10 bytes: type (2), length (4) and block (4), little-endian.
MemoReference memoReference(std::string_view fieldBytes, MemoKind kind);

class MemoFile
{
public:
    // Finds the memo file that the table's version calls for beside it (its name with the memo's
    // extension, letter case aside) and reads its header. memo always gets the kind and, when the file
    // is missing or its header broken, the problem; the result is nullptr then.
    static std::unique_ptr<MemoFile> open(const std::string& tablePath, std::uint8_t version, MemoInfo& memo);

    struct Memo
    {
        std::string data;
        bool binary = false; // an FPT block typed as a picture or an object
    };
    // The memo the reference names; false with the reason when it cannot be read.
    bool read(const MemoReference& reference, Memo& memo, std::string& reason) const;

private:
    MemoFile(int fd, std::uint64_t size, MemoKind kind, std::uint32_t blockSize);
    bool readUpToEndMark(std::uint64_t offset, Memo& memo) const;
    bool readCounted(std::uint64_t offset, std::uint64_t length, Memo& memo, std::string& reason) const;

    platform::FileDescriptor m_fd;
    std::uint64_t m_size;
    MemoKind m_kind;
    std::uint32_t m_blockSize;
};

} // namespace twinfold::xbase
