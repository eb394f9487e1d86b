#pragma once

#include "tablefold/engine/Progress.h"

#include <chrono>
#include <cstdio>

// The progress line on standard error: only when it is a terminal, and only once a comparison has run
// for a second, so short runs and redirected runs stay silent.
namespace twinfold::tablefold {

class TerminalProgress : public Progress
{
public:
    explicit TerminalProgress(std::FILE* stream);
    ~TerminalProgress() override;
    void advanced(std::uint64_t done, std::uint64_t total) override;
    // Clears the line, if one was shown, before the program writes anything else there.
    void end();

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* m_stream;
    bool m_terminal;
    Clock::time_point m_start, m_lastShown;
    bool m_shown = false;
};

} // namespace twinfold::tablefold
