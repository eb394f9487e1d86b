#include "tablefold/cli/ReportOutput.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace twinfold::tablefold {

namespace {

constexpr std::size_t kFlushAt = std::size_t{1} << 16;

} // namespace

ReportOutput::ReportOutput(const std::string& path) : m_path(path)
{
    if (!path.empty()) {
        m_file = std::make_unique<platform::TemporaryFile>(path, 0644);
        if (!m_file->valid())
            m_errno = errno;
        else
            m_file->setPermissions(0644); // a report is an ordinary file, not the temporary's 0600
    }
}

ReportOutput::~ReportOutput() = default;

bool ReportOutput::valid() const
{
    return m_errno == 0;
}

void ReportOutput::write(std::string_view text)
{
    m_buffer.append(text);
    if (m_buffer.size() >= kFlushAt)
        flush();
}

void ReportOutput::flush()
{
    if (m_errno == 0 && !m_buffer.empty()) {
        if (m_file) {
            if (!platform::writeAll(m_file->fd(), m_buffer.data(), m_buffer.size()))
                m_errno = errno ? errno : EIO;
        } else if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout) != m_buffer.size()) {
            m_errno = errno ? errno : EIO;
        }
    }
    m_buffer.clear();
}

bool ReportOutput::finish(std::string& error)
{
    flush();
    if (m_errno == 0) {
        if (m_file) {
            if (!m_file->commit())
                m_errno = errno ? errno : EIO;
        } else if (std::fflush(stdout) != 0) {
            m_errno = errno ? errno : EIO;
        }
    }
    if (m_errno == 0)
        return true;
    error = (m_path.empty() ? std::string("standard output") : m_path) + ": " + std::strerror(m_errno);
    if (m_file)
        m_file->discard();
    return false;
}

} // namespace twinfold::tablefold
