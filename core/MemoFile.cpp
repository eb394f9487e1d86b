#include "core/MemoFile.h"

#include <cstring>

namespace twinfold::memo {
namespace {

void putBe32(char* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
}

std::uint32_t be32(const char* in)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

} // namespace

void putHeader(char* out, std::uint32_t nextFreeBlock)
{
    std::memset(out, 0, kHeaderSize);
    putBe32(out, nextFreeBlock);
    out[6] = static_cast<char>(kBlockSize >> 8);
    out[7] = static_cast<char>(kBlockSize & 0xFF);
}

void putText(char* out, std::string_view text)
{
    const std::size_t size = blocksFor(text.size()) * std::size_t{kBlockSize};
    putBe32(out, 1);
    putBe32(out + 4, static_cast<std::uint32_t>(text.size()));
    std::memcpy(out + 8, text.data(), text.size());
    std::memset(out + 8 + text.size(), 0, size - 8 - text.size());
}

// Uses the block size stored in the image, not kBlockSize. On false, text is left unchanged.
bool readText(std::string_view image, std::uint32_t block, std::string& text)
{
    if (image.size() < kHeaderSize)
        return false;
    const std::uint32_t blockSize =
        (static_cast<unsigned char>(image[6]) << 8) | static_cast<unsigned char>(image[7]);
    if (blockSize == 0)
        return false;
    const std::uint64_t at = static_cast<std::uint64_t>(block) * blockSize;
    // Block 0 lies inside the header and is refused here. The 8 head bytes must fit before the
    // length is read from them.
    if (at < kHeaderSize || at + 8 > image.size())
        return false;
    const std::uint32_t length = be32(image.data() + at + 4);
    if (be32(image.data() + at) != 1 || at + 8 + length > image.size())
        return false;
    text.assign(image.substr(at + 8, length));
    return true;
}

} // namespace twinfold::memo
