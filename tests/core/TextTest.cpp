#include "core/Text.h"

#include <gtest/gtest.h>

using namespace twinfold;

TEST(TextHelpers, TrimAndPadCountCharacters)
{
    EXPECT_EQ(trimmed("  a b  "), "a b");
    EXPECT_EQ(trimmed("   "), "");
    EXPECT_EQ(trimmed("\ta\t"), "\ta\t"); // only blanks are trimmed
    EXPECT_EQ(trimmedRight("  a  "), "  a");
    EXPECT_EQ(padRight("новый", 7), "новый  ");
    EXPECT_EQ(padRight("новый", 3), "нов");
    EXPECT_EQ(padLeft("or", 5), "   or");
    EXPECT_EQ(padLeft("новый", 6), " новый");
    EXPECT_EQ(padLeft("abcdef", 3), "abc");
}

TEST(TextHelpers, ReplaceJoinAndSeparators)
{
    EXPECT_EQ(replaceAll("a;b;;c", ";", "\r\n"), "a\r\nb\r\n\r\nc");
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(semicolonsToLineBreaks("Error;;/home/a;b/"), "Error\r\n\r\n/home/a\r\nb/");
    EXPECT_EQ(joinLines({"one", "", "two"}), "one\r\n\r\ntwo");
    EXPECT_EQ(joinLines({}), "");
    EXPECT_TRUE(contains("main.prg", ".prg"));
    EXPECT_FALSE(contains("main.PRG", ".prg"));
    EXPECT_EQ(repeated("ab", 3), "ababab");
    EXPECT_EQ(repeated("ab", 0), "");
}
