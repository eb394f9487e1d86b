#include "dbf/CodePages.h"

#include "platform/Codepage.h"

#include <array>
#include <utility>

namespace twinfold::xbase {

namespace {

// The language driver bytes that dBase, FoxPro, Clipper and Harbour write, with the code page each
// names. Several bytes name one page: they differ in the collation (the language's sort order), which
// a reader does not need. The multi-byte pages of East Asia (932, 936, 949, 950) and the Kamenicky
// (895) and Mazovia (620) pages are named but not decoded.
constexpr std::pair<std::uint8_t, int> kDrivers[] = {
    {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x04, 10000}, {0x08, 865},   {0x09, 437},  {0x0A, 850},
    {0x0B, 437},  {0x0D, 437},  {0x0E, 850},  {0x0F, 437},   {0x10, 850},   {0x11, 437},  {0x12, 850},
    {0x13, 932},  {0x14, 850},  {0x15, 437},  {0x16, 850},   {0x17, 865},   {0x18, 437},  {0x19, 437},
    {0x1A, 850},  {0x1B, 437},  {0x1C, 863},  {0x1D, 850},   {0x1F, 852},   {0x22, 852},  {0x23, 852},
    {0x24, 860},  {0x25, 850},  {0x26, 866},  {0x37, 850},   {0x40, 852},   {0x4D, 936},  {0x4E, 949},
    {0x4F, 950},  {0x50, 874},  {0x57, 1252}, {0x58, 1252},  {0x59, 1252},  {0x64, 852},  {0x65, 866},
    {0x66, 865},  {0x67, 861},  {0x68, 895},  {0x69, 620},   {0x6A, 737},   {0x6B, 857},  {0x6C, 863},
    {0x78, 950},  {0x79, 949},  {0x7A, 936},  {0x7B, 932},   {0x7C, 874},   {0x7D, 1255}, {0x7E, 1256},
    {0x86, 737},  {0x87, 852},  {0x88, 857},  {0x96, 10007}, {0x97, 10029}, {0xC8, 1250}, {0xC9, 1251},
    {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
};

const UpperHalf& latin1UpperHalf()
{
    static const UpperHalf half = [] {
        UpperHalf made{};
        for (unsigned i = 0; i < made.size(); ++i)
            made[i] = static_cast<char32_t>(0x80 + i);
        return made;
    }();
    return half;
}

const UpperHalf* upperHalfOf(int number)
{
    if (number == 1251)
        return &platform::cp1251UpperHalf();
    if (number == 866)
        return &platform::cp866UpperHalf();
    if (number == kLatin1CodePage)
        return &latin1UpperHalf();
    return builtInUpperHalf(number);
}

} // namespace

int codePageOfDriver(std::uint8_t driver)
{
    for (const auto& [byte, page] : kDrivers)
        if (byte == driver)
            return page;
    return 0;
}

bool isKnownCodePage(int number)
{
    return number == kUtf8CodePage || upperHalfOf(number) != nullptr;
}

std::string codePageName(int number)
{
    switch (number) {
    case 0: return "bytes";
    case kLatin1CodePage: return "iso-8859-1";
    case kUtf8CodePage: return "utf-8";
    default: return "cp" + std::to_string(number);
    }
}

TextDecoder::TextDecoder(int codePage) : m_utf8(codePage == kUtf8CodePage)
{
    const UpperHalf* half = m_utf8 ? nullptr : upperHalfOf(codePage);
    m_upperHalf = half ? *half : latin1UpperHalf();
}

std::string TextDecoder::decode(std::string_view bytes) const
{
    if (!m_utf8)
        return platform::singleByteToUtf8(bytes, m_upperHalf);
    std::string text;
    text.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        if (platform::nextCodePoint(bytes, pos))
            text.append(bytes.substr(start, pos - start));
        else // nextCodePoint steps over one byte that starts no valid character
            text += platform::singleByteToUtf8(bytes.substr(start, 1), m_upperHalf);
    }
    return text;
}

void RussianCodePageGuess::feed(std::string_view bytes)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0xAF)
            ++m_cp866Letters;
        else if ((b >= 0xC0 && b <= 0xDF) || b >= 0xF0)
            ++m_cp1251Letters;
    }
}

} // namespace twinfold::xbase
