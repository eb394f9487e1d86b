#include "tablefold/cli/TerminalProgress.h"

#include <unistd.h>

namespace twinfold::tablefold {

namespace {

constexpr auto kQuietFor = std::chrono::seconds(1);
constexpr auto kShowEvery = std::chrono::milliseconds(200);

} // namespace

TerminalProgress::TerminalProgress(std::FILE* stream)
    : m_stream(stream), m_terminal(::isatty(::fileno(stream)) == 1), m_start(Clock::now())
{
}

TerminalProgress::~TerminalProgress()
{
    end();
}

void TerminalProgress::advanced(std::uint64_t done, std::uint64_t total)
{
    if (!m_terminal || total == 0)
        return;
    const Clock::time_point now = Clock::now();
    if (now - m_start < kQuietFor || (m_shown && now - m_lastShown < kShowEvery))
        return;
    const unsigned percent = static_cast<unsigned>(done * 100 / total);
    std::fprintf(m_stream, "\rtablefold: %u%% of the records compared", percent > 100 ? 100u : percent);
    std::fflush(m_stream);
    m_shown = true;
    m_lastShown = now;
}

void TerminalProgress::end()
{
    if (!m_shown)
        return;
    std::fprintf(m_stream, "\r%*s\r", 40, "");
    std::fflush(m_stream);
    m_shown = false;
}

} // namespace twinfold::tablefold
