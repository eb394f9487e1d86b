#pragma once

#include "core/MessageBoxes.h"
#include "platform/Registry.h"

#include <string>

// The steps of WinMerge's registry search on Windows (GETINSTALLWINMERGE, ComparisonProgramSearch.h),
// for the search itself and its tests. The search goes through the places where WinMerge's
// installers write their uninstall entries: HKEY_LOCAL_MACHINE in the 64-bit view, then in the
// 32-bit view (Wow6432Node), then HKEY_CURRENT_USER. When the "DisplayIcon" of an entry in any of
// them names WinMerge in any letter case, WinMerge's folder is the "Inno Setup: App Path" of its
// installer's entry "WinMerge_is1" in the first of those places that has one ("" when none has).
// A key of the scan that exists but cannot be opened is reported in a stop box and taken as empty.
namespace twinfold {

// One step of a key's subkey enumeration, the name given a buffer of 128 characters: 0 and the name,
// or the system's code, also for a name that does not fit.
long REGENUMKEY(const platform::RegistryKey& key, unsigned index, std::string& name);

} // namespace twinfold
