#include "backup/DeflateStream.h"

#include <new>

namespace twinfold {

namespace {

constexpr std::size_t kOutputSize = 65536;

} // namespace

DeflateStream::DeflateStream() : m_out(kOutputSize)
{
    if (deflateInit2(&m_stream, kLevel, Z_DEFLATED, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

DeflateStream::~DeflateStream()
{
    deflateEnd(&m_stream);
}

void DeflateStream::restart()
{
    deflateReset(&m_stream);
}

void DeflateStream::compress(const char* data, std::size_t size, bool finish, std::string& out)
{
    // Blocks are 16384 bytes, far below what one call of deflate can take.
    m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    m_stream.avail_in = static_cast<uInt>(size);
    const int flush = finish ? Z_FINISH : Z_NO_FLUSH;
    for (;;) {
        m_stream.next_out = m_out.data();
        m_stream.avail_out = static_cast<uInt>(m_out.size());
        const int status = deflate(&m_stream, flush);
        out.append(reinterpret_cast<const char*>(m_out.data()), m_out.size() - m_stream.avail_out);
        // Z_BUF_ERROR only says that no progress was possible: all input taken, nothing more to give.
        if (status == Z_STREAM_END || (m_stream.avail_out != 0 && !finish) || status == Z_BUF_ERROR)
            break;
    }
}

} // namespace twinfold
