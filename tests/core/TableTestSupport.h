#pragma once

#include "core/WorkRow.h"
#include "support/CommandOutput.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace twinfold::test {

// What the standard reader (python3 dbfread) makes of a table file: its encoding, then one line per
// field "NAME TYPE WIDTH DECIMALS", then one line per record with the values joined by "|" (None for a
// null, dates as YYYY-MM-DD).
inline std::vector<std::string> readWithDbfread(const std::string& tablePath)
{
    static const char* script = R"PY(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], load=False)
print(t.encoding)
for f in t.fields:
    print(f.name, f.type, f.length, f.decimal_count)
for r in t:
    print('|'.join(str(v) for v in r.values()))
)PY";
    const std::string scriptPath = tablePath + ".read.py";
    writeBytes(scriptPath, script);
    const std::string command =
        std::string(TWINFOLD_TEST_PYTHON) + " '" + scriptPath + "' '" + tablePath + "' 2>&1";
    const std::string all = commandOutput(command);
    std::filesystem::remove(scriptPath);
    std::vector<std::string> lines;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The record lines of readWithDbfread's output (after the encoding and the 20 field lines).
inline std::vector<std::string> dbfreadRecords(const std::string& tablePath)
{
    std::vector<std::string> lines = readWithDbfread(tablePath);
    if (lines.size() < 21)
        return lines; // an error message, shown by the failing comparison
    return {lines.begin() + 21, lines.end()};
}

// A blank row as dbfread reads it, ending with its ID: its fields were never given a value, so they
// hold blanks, which the reader gives as None for the numbers, the mark and the dates.
inline std::string blankRecordLine(unsigned id)
{
    return "None|None||||None|None||||||None|None|||||None|" + std::to_string(id);
}

} // namespace twinfold::test
