#include "platform/Codepage.h"

#include "support/CommandOutput.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace twinfold::platform;

namespace {

// One line per byte 0..255: the hex of what Python's codec makes of it, or "-" when it has none.
std::vector<std::string> pythonLines(const std::string& script)
{
    const std::string command = std::string(TWINFOLD_TEST_PYTHON) + " -c \"" + script + "\"";
    std::vector<std::string> lines;
    std::istringstream output(twinfold::test::commandOutput(command));
    for (std::string line; std::getline(output, line);) {
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string hex(const std::string& bytes)
{
    std::ostringstream out;
    for (unsigned char c : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        out << two;
    }
    return out.str();
}

std::string byteText(int b)
{
    return std::string(1, static_cast<char>(b));
}

} // namespace

TEST(CodePages, Cp1251DecodesAsPythonDoes)
{
    const auto expected = pythonLines("import sys\n"
                                      "for b in range(256):\n"
                                      "    try: print(bytes([b]).decode('cp1251').encode('utf-8').hex())\n"
                                      "    except UnicodeDecodeError: print('-')");
    ASSERT_EQ(expected.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        const std::string utf8 = cp1251ToUtf8(byteText(b));
        if (expected[b] == "-") {
            // The one hole of the page keeps its byte as U+0098, so nothing is lost.
            EXPECT_EQ(b, 0x98);
            EXPECT_EQ(hex(utf8), "c298");
        } else {
            EXPECT_EQ(hex(utf8), expected[b]) << "byte " << b;
        }
        EXPECT_EQ(utf8ToCp1251(utf8), byteText(b)) << "round trip of byte " << b;
        EXPECT_TRUE(fitsCp1251(utf8));
    }
}

TEST(CodePages, Cp1251ToCp866AsPythonDoes)
{
    const auto expected = pythonLines("for b in range(256):\n"
                                      "    try: print(bytes([b]).decode('cp1251').encode('cp866').hex())\n"
                                      "    except UnicodeError: print('-')");
    ASSERT_EQ(expected.size(), 256u);
    int without = 0;
    for (int b = 0; b < 256; ++b) {
        std::string oem;
        const bool ok = cp1251ToCp866(byteText(b), oem);
        if (expected[b] == "-") {
            EXPECT_FALSE(ok) << "byte " << b;
            ++without;
        } else {
            EXPECT_TRUE(ok) << "byte " << b;
            EXPECT_EQ(hex(oem), expected[b]) << "byte " << b;
        }
    }
    EXPECT_GT(without, 0);
}

TEST(CodePages, CharactersOutsideCp1251)
{
    struct Case
    {
        std::string utf8;
        std::string cp1251;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"abc", "abc", true},
        {"Привет", "\xcf\xf0\xe8\xe2\xe5\xf2", true},
        {"Ёж €", "\xa8\xe6 \x88", true},
        {"日本.prg", "??.prg", false},
        {"a\xF0\x9F\x98\x80z", "a?z", false}, // emoji, four bytes
        {"bad\xff", "bad\xff", false},        // invalid UTF-8 keeps its byte but does not fit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
        EXPECT_EQ(fitsCp1251(c.utf8), c.fits) << c.utf8;
    }
}

TEST(CodePages, Utf8Validity)
{
    EXPECT_TRUE(isValidUtf8("plain ascii"));
    EXPECT_TRUE(isValidUtf8("Ёлка 日本 \xF0\x9F\x98\x80"));
    EXPECT_FALSE(isValidUtf8("\xcf\xf0\xe8")); // Windows-1251 bytes
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));     // overlong "/"
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(isValidUtf8("\xE2\x82"));     // cut short
}

// A file's text is UTF-8 only when it says so (a byte-order mark) or shows it (valid non-ASCII
// UTF-8); the mark comes off either way, and plain ASCII stays Windows-1251.
TEST(CodePages, FileTextEncodingFromTheBytes)
{
    struct Case
    {
        std::string bytes, rest;
        bool utf8, bom;
    };
    const std::vector<Case> cases = {
        {"plain ascii", "plain ascii", false, false},
        {"\xEF\xBB\xBFplain", "plain", true, true},
        {"\xD0\x9F\xD1\x80\xD0\xB8", "\xD0\x9F\xD1\x80\xD0\xB8", true, false}, // "При" in UTF-8
        {"\xCF\xF0\xE8", "\xCF\xF0\xE8", false, false},                               // "При" in Windows-1251
        {"\xEF\xBB\xBF\xCF\xF0\xE8", "\xCF\xF0\xE8", false, true},                  // a mark before invalid UTF-8
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        std::string_view bytes = c.bytes;
        const FileTextEncoding encoding = takeFileTextEncoding(bytes);
        EXPECT_EQ(encoding.utf8, c.utf8) << c.bytes;
        EXPECT_EQ(encoding.bom, c.bom) << c.bytes;
        EXPECT_EQ(bytes, c.rest) << c.bytes;
    }
}

TEST(LetterCase, AsciiAndRussianLettersOnly)
{
    EXPECT_EQ(lowerText("ABC xyz АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
              "abc xyz абвгдежзийклмнопрстуфхцчшщъыьэюя");
    EXPECT_EQ(upperText("abc XYZ абвгдежзийклмнопрстуфхцчшщъыьэюя"),
              "ABC XYZ АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    // Ё/ё, Ukrainian and Latin letters outside ASCII stay as they are.
    EXPECT_EQ(lowerText("ЁІЇЄÄ"), "ЁІЇЄÄ");
    EXPECT_EQ(upperText("ёіїєä"), "ёіїєä");
    EXPECT_EQ(lowerText("A\xffZ"), "a\xffz");
    EXPECT_TRUE(equalIgnoringCase("Src/MAIN.prg", "src/main.PRG"));
    EXPECT_TRUE(equalIgnoringCase("ПАПКА", "папка"));
    EXPECT_FALSE(equalIgnoringCase("Ёж", "ёж"));
}

TEST(SortOrder, Windows1251BytesPrefixFirst)
{
    std::vector<std::string> names = {"Zeta.prg", "alpha.prg", "Beta.prg"};
    std::sort(names.begin(), names.end(), textLess);
    EXPECT_EQ(names, (std::vector<std::string>{"Beta.prg", "Zeta.prg", "alpha.prg"}));

    std::vector<std::string> paths = {"srca.prg", "src\\a.prg", "srcA.prg"};
    std::sort(paths.begin(), paths.end(), textLess);
    EXPECT_EQ(paths, (std::vector<std::string>{"srcA.prg", "src\\a.prg", "srca.prg"}));

    // Cyrillic after ASCII, Ё (0xA8) before А (0xC0), я (0xFF) last of the page, then the rest by code point.
    std::vector<std::string> mixed = {"日", "я", "z", "А", "Ё", "€", "ab", "a", "\xF0\x9F\x98\x80"};
    std::sort(mixed.begin(), mixed.end(), textLess);
    EXPECT_EQ(mixed,
              (std::vector<std::string>{"a", "ab", "z", "€", "Ё", "А", "я", "日", "\xF0\x9F\x98\x80"}));

    EXPECT_EQ(compareText("same", "same"), 0);
    EXPECT_LT(compareText("", "a"), 0);
    EXPECT_GT(compareText("abc", "ab"), 0);
}

// The sort key orders every pair of texts as compareText does: page bytes, the page's last letter,
// characters outside the page, stray bytes, prefixes.
TEST(SortOrder, KeysOrderAsTheTextsCompare)
{
    const std::vector<std::string> texts = {
        "",         "a",
        "ab",       "a b",
        "b",        "Z",
        "_",        "я",
        "яя",       "яa",
        "ю",        "Ё",
        "ё",        "€",
        "\x80",     "\xFF",
        "a\xFF",    "aя",
        "a日",      "日",
        "日本",     "\xF0\x9F\x98\x80",
        "\xC3\xA4", "ä",
        "\xD0",     "\xD0\xD0",
        "ж\x01",    "ж",
        "src/a",    "src\\a",
        "\x7F",     "\x01",
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const std::string& a : texts)
        for (const std::string& b : texts)
            EXPECT_EQ(sign(textSortKey(a).compare(textSortKey(b))), sign(compareText(a, b)))
                << "[" << a << "] [" << b << "]";
}

// Every character of one, two or three UTF-8 bytes, and the invalid forms of those lengths
// (overlong, surrogates, cut short), gets the key of its order number: a page byte below 0xFF as
// itself, from 0xFF on 0xFF and three bytes of the number less 255; a stray byte orders as itself.
TEST(SortOrder, KeyOfEachCharacterIsItsOrderNumber)
{
    auto keyOfOrder = [](std::uint32_t order) {
        if (order < 0xFF)
            return std::string(1, static_cast<char>(order));
        const std::uint32_t rest = order - 0xFF;
        return std::string{'\xFF', static_cast<char>(rest >> 16), static_cast<char>((rest >> 8) & 0xFF),
                           static_cast<char>(rest & 0xFF)};
    };
    auto utf8Of = [](char32_t cp) {
        std::string out;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        return out;
    };
    std::size_t wrong = 0;
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const auto byte = cp1251ByteOf(cp);
        // Built by append: GCC 12 at -O3 warns falsely of overlap in "a" + text + "b".
        std::string expected = "a";
        expected.append(keyOfOrder(byte ? *byte : 256u + cp)).append("b");
        std::string text = "a";
        text.append(utf8Of(cp)).append("b");
        wrong += textSortKey(text) != expected;
        std::string appended = "kept";
        appendTextSortKey(appended, text);
        wrong += appended != std::string("kept").append(expected);
    }
    EXPECT_EQ(wrong, 0u);
    auto bytesAsThemselves = [&](const std::string& bytes) {
        std::string key;
        for (const char c : bytes)
            key += keyOfOrder(static_cast<unsigned char>(c));
        return key;
    };
    for (const std::string invalid : {"\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80",
                                      "\xED\xBF\xBF", "\xD0", "\xE2\x84", "\xD0\xD0", "\xE2\x84\xE2", "\xFF"})
        EXPECT_EQ(textSortKey(invalid), bytesAsThemselves(invalid)) << invalid;
}

// The converter of whole lines gives what the text converter gives, after what the buffer held.
TEST(CodePages, Cp1251AppendedAsUtf8)
{
    std::string all;
    for (unsigned b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string out = "kept";
    appendCp1251AsUtf8(out, all);
    EXPECT_EQ(out, "kept" + cp1251ToUtf8(all));
}

TEST(CharacterCounting, CountsCodePoints)
{
    EXPECT_EQ(characterCount(""), 0u);
    EXPECT_EQ(characterCount("abc"), 3u);
    EXPECT_EQ(characterCount("новый"), 5u);
    EXPECT_EQ(characterCount("a\xff"
                             "b"),
              3u);
    EXPECT_EQ(leftCharacters("новый", 3), "нов");
    EXPECT_EQ(leftCharacters("日本語", 2), "日本");
    EXPECT_EQ(leftCharacters("ab", 10), "ab");
    EXPECT_EQ(leftCharacters("ab", 0), "");
}
