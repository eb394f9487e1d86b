#pragma once
// The table of look-ups that the path look-up's tests run on every system (PathLookupTest_posix.cpp,
// PathLookupTest_win32.cpp): a name asked under a test folder and the path found for it.
#include "platform/PathText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace twinfold::test {

struct FindCase
{
    std::string asked;
    std::string found; // "" when nothing is found
};

// Runs each asked name under root through find and checks the path it gives: the found name under
// root, with this system's separators throughout.
template <typename Find>
void expectFinds(const TempFolder& root, const std::vector<FindCase>& cases, Find find)
{
    for (const FindCase& c : cases) {
        const auto found = find(root / c.asked);
        if (c.found.empty()) {
            EXPECT_FALSE(found.has_value()) << c.asked;
            continue;
        }
        ASSERT_TRUE(found.has_value()) << c.asked;
        EXPECT_EQ(found->path, platform::withFolderSeparators(root / c.found)) << c.asked;
    }
}

} // namespace twinfold::test
