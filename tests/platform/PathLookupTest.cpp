/*
 * Runs tables of names and patterns through three text functions and compares the answers; no
 * files are made, and the expected results are the same on every system.
 */
#include "platform/PathLookup.h"

#include <gtest/gtest.h>

// The name rules the look-up keeps on every system; how each system finds a path is tested in
// PathLookupTest_posix.cpp and PathLookupTest_win32.cpp.
using namespace twinfold::platform;

TEST(PathLookup, NameAsWindowsTakesIt)
{
    // A name made up of nothing but blanks and dots comes back unchanged, so "." and ".." survive
    // and trimming leaves no empty name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tb.prg ", "tb.prg"}, {"tb.prg. .", "tb.prg"}, {"  main.prg", "  main.prg"}, {"a b.c", "a b.c"},
        {".", "."},            {"..", ".."},            {" . ", " . "},               {"", ""},
    };
    for (const auto& [name, taken] : cases)
        EXPECT_EQ(withoutTrailingBlanksAndDots(name), taken) << "[" << name << "]";
}

TEST(WildcardMatch, StarAndQuestionMarkOnCharacters)
{
    struct Case
    {
        std::string pattern, name;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"*", "anything", true},     {"*.prg", "a.PRG", true},
        {"?.prg", "ж.prg", true},    {"??.prg", "ж.prg", false},
        {"a*b*c", "aXbYbZc", true},  {"a*b*c", "aXbYbZ", false},
        {"*a", "", false},           {"", "", true},
        {"[ab]", "a", false},        {"[ab]", "[AB]", true},
        {"ФАЙЛ*", "файл.prg", true}, {"Ё*", "ё", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
    EXPECT_TRUE(hasWildcard("a*.prg"));
    EXPECT_TRUE(hasWildcard("a?.prg"));
    EXPECT_FALSE(hasWildcard("[a].prg"));
}
