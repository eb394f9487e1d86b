#pragma once

namespace twinfold {

// The language number nPubLang: 1 to 5 (Russian, English, Ukrainian, Byelorussian, Kazakh). Every
// text that exists in two languages is Russian for 1 and English otherwise, chosen when it is built.
inline bool isRussian(int nPubLang)
{
    return nPubLang == 1;
}
inline const char* pickText(int nPubLang, const char* russian, const char* english)
{
    return isRussian(nPubLang) ? russian : english;
}

} // namespace twinfold
