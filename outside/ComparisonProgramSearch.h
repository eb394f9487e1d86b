#pragma once

#include "core/MessageBoxes.h"

#include <string>

// How the outside comparison program is found is the system's own: on Windows through the registry
// entries that WinMerge's installer leaves (ComparisonProgramSearch_win32.cpp), elsewhere on PATH
// (ComparisonProgramSearch_posix.cpp). The build takes one of the two files.
namespace twinfold {

// Windows: WinMerge's install folder, or "", after the registry scan (which reports a key it cannot
// open in a stop box). Elsewhere: the first of meld, kdiff3, kompare, bcompare on PATH, or "".
std::string GETINSTALLWINMERGE(MessageBoxes& boxes);
// The executable to start, or "" when no comparison program is installed.
std::string findComparisonProgram(MessageBoxes& boxes);
// Whether the program found can be started: Windows, a file stands there; elsewhere, a file that
// may be executed.
bool isStartableProgram(const std::string& program);
// What the not-installed message says after its fixed texts ("" on Windows, where they say it all).
std::string notInstalledHint(int nPubLang);

} // namespace twinfold
