#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The FPT memo file that holds the FBMP values, in the FoxPro layout: a 512-byte header with the next
// free block and the block size (both big-endian), then blocks that each start with the memo type (1,
// text) and the length of its data (both big-endian).
namespace twinfold::memo {

inline constexpr std::uint32_t kBlockSize = 64;
inline constexpr std::size_t kHeaderSize = 512;

// The blocks a text of this length takes; an empty text takes none.
inline std::uint32_t blocksFor(std::size_t length)
{
    return length == 0 ? 0 : static_cast<std::uint32_t>((8 + length + kBlockSize - 1) / kBlockSize);
}
// The header (kHeaderSize bytes) of a file whose next free block is nextFreeBlock.
void putHeader(char* out, std::uint32_t nextFreeBlock);
// One text's blocks (blocksFor(text.size()) * kBlockSize bytes, the unused end zero).
void putText(char* out, std::string_view text);

// The text held in a block; false when the image is not a memo file of this layout or the block is
// outside it.
bool readText(std::string_view image, std::uint32_t block, std::string& text);

} // namespace twinfold::memo
