#pragma once

#include "core/MessageBoxes.h"
#include "platform/Registry.h"

#include <string>

// The steps of WinMerge's registry search on Windows, for the search itself and its tests.
namespace twinfold {

// Scans the uninstall entries under root for one whose "DisplayIcon" names WinMerge in any letter
// case; when there is one, WinMerge's folder is the "Inno Setup: App Path" of its installer's entry
// "WinMerge_is1" under HKEY_LOCAL_MACHINE, whatever the root ("" when that entry or value is missing).
// A key of the scan that cannot be opened is reported in a stop box and taken as empty.
std::string GETINSTALLWINMERGE(MessageBoxes& boxes, platform::RegistryRoot root);
// One step of a key's subkey enumeration, the name given a buffer of 128 characters: 0 and the name,
// or the system's code, also for a name that does not fit.
long REGENUMKEY(const platform::RegistryKey& key, unsigned index, std::string& name);

} // namespace twinfold
