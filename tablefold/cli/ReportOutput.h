#pragma once

#include "platform/OwnFiles.h"

#include <memory>
#include <string>
#include <string_view>

// Where a report goes: standard output, or a file named by --output, which is written as a temporary
// beside it and renamed over the name once whole (so it never stands half-written, and a link in its
// place is replaced, never written through).
namespace twinfold::tablefold {

class ReportOutput
{
public:
    // An empty path: standard output. valid() tells whether the file could be started.
    explicit ReportOutput(const std::string& path);
    ~ReportOutput();
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    bool valid() const;
    void write(std::string_view text);
    ReportOutput& operator<<(std::string_view text)
    {
        write(text);
        return *this;
    }
    // Everything written out (and the file renamed into place); false with error set otherwise.
    bool finish(std::string& error);
    // The system's error number of the failure that finish() reported, 0 for none.
    int errorNumber() const { return m_errno; }

private:
    void flush();

    std::string m_path;
    std::unique_ptr<platform::TemporaryFile> m_file;
    std::string m_buffer;
    int m_errno = 0;
};

} // namespace twinfold::tablefold
