#pragma once

#include <string>
#include <string_view>

// Windows takes and gives its texts in UTF-16; the rest of the program keeps UTF-8. The platform
// files of Windows convert at the call, so no UTF-16 text travels further.
namespace twinfold::platform {

// Bytes that are not UTF-8 become U+FFFD, so a text never comes back cut short.
std::wstring toWide(std::string_view utf8);
// A lone surrogate (which a Windows file name may hold) becomes U+FFFD.
std::string fromWide(std::wstring_view utf16);

} // namespace twinfold::platform
