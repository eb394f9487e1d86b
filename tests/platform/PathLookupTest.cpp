#include "platform/PathLookup.h"
#include "platform/PathLookupParts.h"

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

// A folder's listing is held in blocks: every name comes back byte for byte after names were put in
// at its start, in its middle and at its end, and the lowered names stay sorted with the first name
// in byte order for each, as the look-up's case-blind step takes it.
TEST(PathLookup, ListingsInBlocksGiveEveryNameBack)
{
    const std::vector<std::string> listed = {"b.prg", "A.prg", " a.prg ", "a.prg", "Ä.c", "", "zz", "B.PRG"};
    lookup::NameBlock names(listed);
    ASSERT_EQ(names.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(names[i], listed[i]) << i;

    std::vector<std::string> expected = listed;
    const std::vector<std::pair<std::size_t, std::string>> inserts = {
        {0, "first"}, {4, "middle"}, {10, "last"}, {3, ""}, {1, "ёж"}};
    lookup::NameBlock grown(listed);
    for (const auto& [at, name] : inserts) {
        grown.insert(at, name);
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), name);
    }
    ASSERT_EQ(grown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(grown[i], expected[i]) << i;

    const auto asciiLower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    lookup::LoweredNames lowered = lookup::lowerAll(names, asciiLower);
    // "A.prg" is first in byte order of the three that lower to "a.prg", "B.PRG" of "b.prg".
    const std::vector<std::pair<std::string, std::string>> finds = {
        {"a.prg", "A.prg"}, {"b.prg", "B.PRG"}, {" a.prg ", " a.prg "}, {"zz", "zz"}, {"Ä.c", "Ä.c"}, {"", ""}};
    for (const auto& [key, name] : finds) {
        const auto match = lookup::findLowered(lowered, key);
        ASSERT_TRUE(match) << key;
        EXPECT_EQ(names[*match], name) << key;
    }
    EXPECT_FALSE(lookup::findLowered(lowered, "c.prg"));
    for (std::size_t i = 1; i < lowered.texts.size(); ++i)
        EXPECT_LT(lowered.texts[i - 1], lowered.texts[i]);

    // Names made after the listing: a new lowered name goes into its place, a case variant that sorts
    // first takes over its lowered name.
    names.push_back("C.prg");
    EXPECT_TRUE(lookup::addLowered(lowered, names, "c.prg", static_cast<std::uint32_t>(names.size() - 1)));
    names.push_back("0.prg");
    EXPECT_TRUE(lookup::addLowered(lowered, names, "0.prg", static_cast<std::uint32_t>(names.size() - 1)));
    names.push_back("B.PRg");
    EXPECT_FALSE(lookup::addLowered(lowered, names, "b.prg", static_cast<std::uint32_t>(names.size() - 1)));
    const std::vector<std::pair<std::string, std::string>> later = {
        {"c.prg", "C.prg"}, {"0.prg", "0.prg"}, {"b.prg", "B.PRG"}, {"a.prg", "A.prg"}, {"zz", "zz"}};
    for (const auto& [key, name] : later) {
        const auto match = lookup::findLowered(lowered, key);
        ASSERT_TRUE(match) << key;
        EXPECT_EQ(names[*match], name) << key;
    }
    names.push_back("A.PRG");
    EXPECT_FALSE(lookup::addLowered(lowered, names, "a.prg", static_cast<std::uint32_t>(names.size() - 1)));
    EXPECT_EQ(names[*lookup::findLowered(lowered, "a.prg")], "A.PRG");
    for (std::size_t i = 1; i < lowered.texts.size(); ++i)
        EXPECT_LT(lowered.texts[i - 1], lowered.texts[i]);
}
