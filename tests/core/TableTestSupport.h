#pragma once

#include "core/MessageBoxes.h"
#include "core/WorkRow.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace twinfold::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "twinfold-table-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    // With a trailing "/", as the program's folders are.
    std::string path() const { return m_path + "/"; }

private:
    std::string m_path;
};

struct RecordedBox
{
    std::string kind, title, text;
};

class RecordingBoxes : public MessageBoxes
{
public:
    void stop(const std::string& title, const std::string& text) override
    {
        boxes.push_back({"stop", title, text});
    }
    void information(const std::string& title, const std::string& text) override
    {
        boxes.push_back({"information", title, text});
    }
    std::vector<RecordedBox> boxes;
};

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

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
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return lines;
    std::string all;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        all.append(buffer, got);
    ::pclose(pipe);
    std::filesystem::remove(scriptPath);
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

// A blank row as dbfread reads it, ending with its ID.
inline std::string blankRecordLine(unsigned id)
{
    return "0|False||||0|None||||||0|None|||||None|" + std::to_string(id);
}

} // namespace twinfold::test
