#pragma once

#include <cstdint>

namespace twinfold::tablefold {

// How far a comparison has come, told to the one who started it (the command line's progress line,
// later the window). Called from the thread that runs the comparison, every few thousand records.
class Progress
{
public:
    virtual ~Progress() = default;
    // done of total records read so far, over both tables and every pass.
    virtual void advanced(std::uint64_t done, std::uint64_t total) = 0;
};

} // namespace twinfold::tablefold
