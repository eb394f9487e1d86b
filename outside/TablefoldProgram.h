#pragma once

#include <string>
#include <vector>

// Tablefold, the table comparison that the Run column starts for ".dbf" rows. It is looked for beside
// the twinfold executable first (an installed pair, the unpacked Windows release, a build folder),
// then on PATH.
namespace twinfold {

// The executable to start, or "" when there is none.
std::string findTablefold(const std::string& twinfoldExecutable);
// Its window for the two tables, in Twinfold's language: "--window --language N -- PATH1 PATH2".
std::vector<std::string> tablefoldArguments(const std::string& path1, const std::string& path2, int nPubLang);

} // namespace twinfold
