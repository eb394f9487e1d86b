#pragma once

#include "core/MessageBoxes.h"
#include "core/SidePath.h"
#include "core/WorkRow.h"

#include <string>

namespace twinfold {

// Starts the given comparison program ("" when none was found) for the row with its two paths as two
// arguments; reports a missing program, or one that cannot be started, in a stop box.
void startComparisonProgram(const std::string& program, const WorkRow& row, int nPubLang,
                            MessageBoxes& boxes);
// Finds the comparison program (tools/ComparisonProgramSearch.h) and starts it for the row with the
// two paths as two arguments, or reports why not.
void RUNWINMERGE(const WorkRow& row, int nPubLang, MessageBoxes& boxes);
// Starts Tablefold's window for the row's two tables, in the language nPubLang, waiting for nothing;
// false when Tablefold is not found (beside the running executable, then on PATH), a side of the row
// has no file, or it cannot be started.
bool RUNTABLEFOLD(const WorkRow& row, int nPubLang);
// The Run column's action: by RUNFUNC, the comparison program, Tablefold for tables (the notice that
// it is not there when it cannot start), or nothing.
void RUNCOMPARE(const WorkRow& row, int nPubLang, MessageBoxes& boxes);
// Opens the side's file (1, else 2) with its associated application; returns the path used.
std::string RUNFILE(const WorkRow& row, int side);

} // namespace twinfold
