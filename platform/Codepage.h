#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The program's text rules. Inside the program texts are UTF-8; Windows-1251 is the encoding of the
// files the program keeps and writes, and the key of sorting and letter case.
namespace twinfold::platform {

// UTF-8 to Windows-1251; a character that Windows-1251 lacks becomes '?'. Invalid UTF-8 bytes are
// taken as Windows-1251 bytes.
std::string utf8ToCp1251(std::string_view utf8);
// True when every character of the text exists in Windows-1251. Invalid UTF-8 does not fit: it would
// come back from Windows-1251 as other characters.
bool fitsCp1251(std::string_view utf8);
std::string cp1251ToUtf8(std::string_view cp1251);
// The same appended to out, so a reader converting line after line reuses one buffer.
void appendCp1251AsUtf8(std::string& out, std::string_view cp1251);
// Windows-1251 bytes to CP866 (the OEM page of Russian systems); false when a byte has no CP866 form.
bool cp1251ToCp866(std::string_view cp1251, std::string& cp866);
bool isValidUtf8(std::string_view bytes);
// No byte above 0x7F: the text is the same in UTF-8, Windows-1251 and its own sort key.
bool isAscii(std::string_view bytes);
// One step through UTF-8 from pos: the code point, or nothing for a byte that starts no valid
// sequence (which then stands for itself and is consumed alone).
std::optional<char32_t> nextCodePoint(std::string_view utf8, std::size_t& pos);
// The Windows-1251 byte of a character, or nothing when that page lacks it.
std::optional<unsigned char> cp1251ByteOf(char32_t cp);
// The characters of bytes 0x80 to 0xFF of Windows-1251 and of CP866, for the readers of files that
// other programs write in either page.
const std::array<char32_t, 128>& cp1251UpperHalf();
const std::array<char32_t, 128>& cp866UpperHalf();
// Bytes of a single-byte code page whose lower half is ASCII to UTF-8.
std::string singleByteToUtf8(std::string_view bytes, const std::array<char32_t, 128>& upperHalf);

// A text file the user may have written on either system (project, configuration): a UTF-8
// byte-order mark comes off the front of bytes; the rest is UTF-8 when it is valid UTF-8 and has the
// mark or non-ASCII bytes, otherwise Windows-1251.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
struct FileTextEncoding
{
    bool utf8 = false;
    bool bom = false;
};
FileTextEncoding takeFileTextEncoding(std::string_view& bytes);

// Lower- and upper-casing change the ASCII letters and the 32 Russian letters А–Я / а–я only.
std::string lowerText(std::string_view utf8);
std::string upperText(std::string_view utf8);
// Order of the Windows-1251 bytes taken as unsigned numbers; a character that Windows-1251 lacks sorts
// after all of them by code point; a text that begins another sorts first. Negative, 0 or positive.
int compareText(std::string_view a, std::string_view b);
inline bool textLess(std::string_view a, std::string_view b)
{
    return compareText(a, b) < 0;
}
// A key whose plain byte order (std::string's) is the order of compareText: a sort of many texts
// makes each key once instead of decoding characters in every comparison.
std::string textSortKey(std::string_view utf8);
// The same appended to key: at most twice as long as the text, so a caller can put the keys of
// many texts into one block reserved ahead.
void appendTextSortKey(std::string& key, std::string_view utf8);
// Equal without regard to the letter case defined above.
bool equalIgnoringCase(std::string_view a, std::string_view b);
// Number of characters (code points) in a UTF-8 text.
std::size_t characterCount(std::string_view utf8);
// The first n characters of a UTF-8 text.
std::string leftCharacters(std::string_view utf8, std::size_t n);

} // namespace twinfold::platform
