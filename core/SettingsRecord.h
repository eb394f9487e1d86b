#pragma once

#include <array>
#include <string>

namespace twinfold {

// The ten values of the settings record, in record order.
struct SettingsRecord
{
    static constexpr std::array<const char*, 7> kExtensions = {".prg", ".ch", ".c", ".rc", ".lib", ".bak", ".dbf"};
    static constexpr std::array<const char*, 7> kSwitchKeys = {"lCheckPrg", "lCheckCh",  "lCheckC",  "lCheckRc",
                                                               "lCheckLib", "lCheckBak", "lCheckDbf"};
    std::string folder1;     // Path1
    std::string folder2;     // Path2
    std::string projectFile; // FileProject
    std::array<bool, 7> switches = {true, true, true, true, true, true, true};
};

} // namespace twinfold
