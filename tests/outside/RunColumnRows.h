#pragma once
// The rows that the tests of the Run column and File open hand to the comparison program's start
// (CompareToolTest_posix.cpp, RunWinMergeTest_win32.cpp).
#include "core/WorkRow.h"

#include <string>

namespace twinfold::test {

// A row with each side's folder and file as the table holds them, and the program its Run column
// names.
inline WorkRow rowOf(const std::string& path1, const std::string& file1, const std::string& path2,
                     const std::string& file2, const std::string& runFunc = "WinMerge")
{
    WorkRow row;
    row.side1.setPath(path1);
    row.side1.file = file1;
    row.side2.setPath(path2);
    row.side2.file = file2;
    row.setRunFunc(runFunc);
    return row;
}

} // namespace twinfold::test
