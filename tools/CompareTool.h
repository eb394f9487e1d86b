#pragma once

#include "core/MessageBoxes.h"
#include "core/SidePath.h"
#include "core/WorkRow.h"

#include <string>

namespace twinfold {

// The outside comparison program: the first of meld, kdiff3, kompare, bcompare on PATH, or "".
std::string GETINSTALLWINMERGE();
// Starts the given comparison program ("" when none was found) for the row with its two paths as two
// arguments; reports a missing or no longer executable program in a stop box.
void startComparisonProgram(const std::string& program, const WorkRow& row, int nPubLang,
                            MessageBoxes& boxes);
// Starts the comparison program for the row with the two paths as two arguments, or reports why not.
void RUNWINMERGE(const WorkRow& row, int nPubLang, MessageBoxes& boxes);
// The Run column's action: by RUNFUNC, the comparison program, the notice for tables, or nothing.
void RUNCOMPARE(const WorkRow& row, int nPubLang, MessageBoxes& boxes);
// Opens the side's file (1, else 2) with its associated application; returns the path used.
std::string RUNFILE(const WorkRow& row, int side);

} // namespace twinfold
