#pragma once

#include "dbf/CodePageTables.h"

#include <cstdint>
#include <string>
#include <string_view>

// The code pages of xBase tables: the one a table's language driver byte names, the decoding of its
// texts into UTF-8, and the guess for the many tables whose byte says nothing.
namespace twinfold::xbase {

// Code pages that no driver byte names but shapefiles' .cpg files do, by their Windows numbers.
inline constexpr int kLatin1CodePage = 28591; // ISO-8859-1
inline constexpr int kUtf8CodePage = 65001;

// The code page the language driver byte (header byte 29) names, 0 for none (byte 0) or a byte the
// reader does not know.
int codePageOfDriver(std::uint8_t driver);
// True when texts of the page can be decoded: the single-byte pages of the driver bytes,
// ISO-8859-1 and UTF-8.
bool isKnownCodePage(int number);
// "cp1251", "cp866" ..., "iso-8859-1", "utf-8"; "bytes" for 0, whose bytes are taken as Latin-1
// characters.
std::string codePageName(int number);

// Decodes the bytes of one code page into UTF-8. Page 0 (and any page it does not know) takes each
// byte as the Unicode character of the same number, so that every byte still shows and compares.
class TextDecoder
{
public:
    explicit TextDecoder(int codePage = 0);
    // UTF-8 is taken as it is, but for bytes that are no valid UTF-8 (a text cut inside a
    // character): each of those is taken as the Latin-1 character of its number.
    std::string decode(std::string_view bytes) const;

private:
    UpperHalf m_upperHalf;
    bool m_utf8 = false;
};

// Tells CP866 from Windows-1251 by the letters of a table's own text: feed it the bytes of its
// character fields, then ask. Russian text in CP866 has its letters in 0x80 to 0xAF and 0xE0 to 0xEF;
// in Windows-1251 in 0xC0 to 0xFF. Bytes 0xE0 to 0xEF are letters in both and tell nothing; the
// others are letters in one page and box drawing or punctuation in the other, rare in data.
class RussianCodePageGuess
{
public:
    void feed(std::string_view bytes);
    // 866 or 1251; Windows-1251 when the text has no letters that tell (ASCII text reads the same).
    int codePage() const { return m_cp866Letters > m_cp1251Letters ? 866 : 1251; }
    bool hadEvidence() const { return m_cp866Letters + m_cp1251Letters > 0; }

private:
    std::uint64_t m_cp866Letters = 0, m_cp1251Letters = 0;
};

} // namespace twinfold::xbase
