/*
 * Builds a whole memo file in memory from a list of texts and reads single texts back by block
 * number. Both directions treat a text as raw bytes, without converting its encoding. The block
 * numbers buildImage hands out are the ones readText takes, as long as they are used with the same
 * image.
 */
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

std::string buildImage(const std::vector<std::string>& texts, std::vector<std::uint32_t>& blocks)
{
    // This sum must round exactly as the writing loop does. With its 8-byte head, a 56-byte text
    // fills one block and a 57-byte text takes two.
    std::size_t size = kHeaderSize;
    for (const auto& text : texts)
        if (!text.empty())
            size += (8 + text.size() + kBlockSize - 1) / kBlockSize * kBlockSize;
    std::string image(size, '\0');
    blocks.assign(texts.size(), 0);
    std::size_t at = kHeaderSize;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        if (text.empty())
            continue;
        // Numbers count from the start of the file, header included, so the first text gets block
        // 512 / 64 = 8.
        blocks[i] = static_cast<std::uint32_t>(at / kBlockSize);
        putBe32(image.data() + at, 1);
        putBe32(image.data() + at + 4, static_cast<std::uint32_t>(text.size()));
        std::memcpy(image.data() + at + 8, text.data(), text.size());
        at += (8 + text.size() + kBlockSize - 1) / kBlockSize * kBlockSize;
    }
    putBe32(image.data(), static_cast<std::uint32_t>(at / kBlockSize));
    image[6] = static_cast<char>(kBlockSize >> 8);
    image[7] = static_cast<char>(kBlockSize & 0xFF);
    return image;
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
