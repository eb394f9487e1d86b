#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include <zlib.h>

namespace twinfold {

// One raw deflate stream with the archive's settings (level 6, window bits -15, memory level 8, the
// default strategy), kept for many entries: reset between them rather than set up and freed for each,
// which cost some 270 KB of allocations per file. The bytes are those of a fresh stream.
class DeflateStream
{
public:
    static constexpr int kLevel = 6;
    static constexpr int kMemoryLevel = 8;

    DeflateStream(); // throws std::bad_alloc when zlib gets no memory
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // Starts the next entry's stream.
    void restart();
    // Compresses the data and appends what deflate gives out; with finish the stream ends there.
    void compress(const char* data, std::size_t size, bool finish, std::string& out);

private:
    z_stream m_stream{};
    std::vector<unsigned char> m_out;
};

} // namespace twinfold
