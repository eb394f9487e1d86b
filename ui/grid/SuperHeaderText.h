#pragma once

#include "config/Configuration.h"
#include "core/SettingsRecord.h"

#include <string>

namespace twinfold {

// MYTITLESHEADER: the four lines of the grid's super-header, joined by CR LF, naming the two folders
// and the project file of the settings record (defaults already applied).
std::string MYTITLESHEADER(const SettingsRecord& settings, int nPubLang);

// The same from the configuration file, read afresh.
inline std::string MYTITLESHEADER(const Configuration& configuration, int nPubLang)
{
    return MYTITLESHEADER(configuration.MYCONFIGLOAD(), nPubLang);
}

} // namespace twinfold
