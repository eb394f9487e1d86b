#pragma once

#include "tablefold/engine/CompareOptions.h"

#include <string>
#include <vector>

// The command line: tablefold [OPTIONS] TABLE1 TABLE2.
namespace twinfold::tablefold {

enum class ReportFormat
{
    Text,
    Csv,
    Json,
    Html,
};

struct Arguments
{
    CompareOptions compare;
    int codePage1 = 0; // 0: the table's own (its driver byte, or a guess)
    int codePage2 = 0;
    ReportFormat format = ReportFormat::Text;
    bool summaryOnly = false;
    std::string output; // empty: standard output
    bool help = false;
    bool version = false;
    std::string table1, table2;
};

// Reads the arguments after the program name. False with error set (one line, without the program's
// name) when they cannot be taken.
bool parseArguments(const std::vector<std::string>& arguments, Arguments& parsed, std::string& error);

// The text of --help.
std::string usageText();

} // namespace twinfold::tablefold
