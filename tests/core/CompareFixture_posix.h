#pragma once

#include "tests/core/CompareFixture.h"

#include <string>
#include <sys/stat.h>

namespace twinfold::testing {

// The comparison fixture with the POSIX look at a file: its mode bits, owner, a link as itself, its
// times to the nanosecond. For the tests that only a POSIX system runs.
class PosixCompareFixture : public CompareFixture
{
protected:
    struct stat statOf(const std::string& relative) const
    {
        struct stat s
        {
        };
        ::lstat((m_root + "/" + relative).c_str(), &s);
        return s;
    }
};

} // namespace twinfold::testing
