#pragma once

#include <string>

namespace twinfold {

// The help box of the settings dialog: a ruler, the four explanation lines and the ruler again, each
// followed by two line ends (CR LF), in the language of the number given.
std::string helpText(int nPubLang);
// "Помощь" for language 1, "Help" otherwise.
std::string helpTitle(int nPubLang);

} // namespace twinfold
