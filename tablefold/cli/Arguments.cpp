#include "tablefold/cli/Arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace twinfold::tablefold {

namespace {

std::vector<std::string> fieldList(const std::string& text)
{
    std::vector<std::string> fields;
    std::string current;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',') {
            if (!current.empty())
                fields.push_back(current);
            current.clear();
        } else if (text[i] != ' ') {
            current += text[i];
        }
    }
    return fields;
}

bool codePageNumber(const std::string& text, int& number)
{
    std::string digits = text;
    if (digits.size() > 2 && (digits.compare(0, 2, "cp") == 0 || digits.compare(0, 2, "CP") == 0))
        digits = digits.substr(2);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::atoi(digits.c_str());
    return number > 0;
}

// The choice that the option's value names; false with error set ("--format takes text, csv, json
// or html, not xml") for any other.
template <typename Choice>
bool oneOf(const std::string& option, const std::string& value,
           std::initializer_list<std::pair<const char*, Choice>> choices, Choice& chosen, std::string& error)
{
    std::string names;
    std::size_t i = 0;
    for (const auto& [name, choice] : choices) {
        if (value == name) {
            chosen = choice;
            return true;
        }
        names += i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ";
        names += name;
        ++i;
    }
    error = option + " takes " + names + ", not " + value;
    return false;
}

} // namespace

std::string usageText()
{
    return "Usage: tablefold [OPTIONS] TABLE1 TABLE2\n"
           "Compares two DBF tables (dBase, Clipper, Harbour, FoxPro) record by record.\n"
           "\n"
           "  --key F1[,F2...]        match records by these fields (default: by record number)\n"
           "  --ignore F1[,F2...]     leave these fields out of the comparison\n"
           "  --codepage N            read both tables in code page N (866, 1251, 1252 ...)\n"
           "  --codepage1 N, --codepage2 N   the same for one table\n"
           "  --deleted show|hide|ignore     records marked deleted: a state of their own (default),\n"
           "                          left out, or compared as any other\n"
           "  --blanks                trailing blanks count\n"
           "  --case                  letters compare without regard to case\n"
           "  --tolerance X           numbers that differ by X or less are the same\n"
           "  --format text|csv|json|html    the report's form (default text)\n"
           "  --summary               report the structure and the counts only\n"
           "  --output FILE           write the report to FILE instead of standard output\n"
           "  --help, --version\n"
           "\n"
           "Exit status: 0 when the tables hold the same data, 1 when they differ, 2 on an error.\n";
}

bool parseArguments(const std::vector<std::string>& arguments, Arguments& parsed, std::string& error)
{
    std::vector<std::string> tables;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
            tables.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
            hasValue = true;
        }
        const auto needsValue = [&]() {
            if (hasValue)
                return true;
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return false;
            }
            value = arguments[++i];
            return true;
        };
        const auto takesNone = [&]() {
            if (hasValue)
                error = argument + " takes no value";
            return !hasValue;
        };
        if (argument == "--help") {
            if (!takesNone())
                return false;
            parsed.help = true;
        } else if (argument == "--version") {
            if (!takesNone())
                return false;
            parsed.version = true;
        } else if (argument == "--blanks") {
            if (!takesNone())
                return false;
            parsed.compare.trailingBlanksCount = true;
        } else if (argument == "--case") {
            if (!takesNone())
                return false;
            parsed.compare.letterCaseCounts = false;
        } else if (argument == "--summary") {
            if (!takesNone())
                return false;
            parsed.summaryOnly = true;
        } else if (argument == "--key" || argument == "--ignore") {
            if (!needsValue())
                return false;
            std::vector<std::string>& list = argument == "--key" ? parsed.compare.key : parsed.compare.ignore;
            list = fieldList(value);
            if (list.empty()) {
                error = argument + " needs at least one field name";
                return false;
            }
        } else if (argument == "--codepage" || argument == "--codepage1" || argument == "--codepage2") {
            if (!needsValue())
                return false;
            int number = 0;
            if (!codePageNumber(value, number)) {
                error = argument + ": not a code page number: " + value;
                return false;
            }
            if (argument != "--codepage2")
                parsed.codePage1 = number;
            if (argument != "--codepage1")
                parsed.codePage2 = number;
        } else if (argument == "--deleted") {
            if (!needsValue())
                return false;
            if (!oneOf(argument, value, {{"show", DeletedRecords::Show}, {"hide", DeletedRecords::Hide},
                                         {"ignore", DeletedRecords::Ignore}},
                       parsed.compare.deleted, error))
                return false;
        } else if (argument == "--tolerance") {
            if (!needsValue())
                return false;
            char* end = nullptr;
            errno = 0;
            const double tolerance = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || errno != 0 || !std::isfinite(tolerance) || tolerance < 0) {
                error = "--tolerance takes a number of zero or more, not " + value;
                return false;
            }
            parsed.compare.tolerance = tolerance;
        } else if (argument == "--format") {
            if (!needsValue())
                return false;
            if (!oneOf(argument, value, {{"text", ReportFormat::Text}, {"csv", ReportFormat::Csv},
                                         {"json", ReportFormat::Json}, {"html", ReportFormat::Html}},
                       parsed.format, error))
                return false;
        } else if (argument == "--output") {
            if (!needsValue())
                return false;
            if (value.empty()) {
                error = "--output needs a file name";
                return false;
            }
            parsed.output = value;
        } else {
            error = "unknown option " + argument + " (see --help)";
            return false;
        }
    }
    if (parsed.help || parsed.version)
        return true;
    if (tables.size() != 2) {
        error = tables.size() < 2 ? "two tables are needed: tablefold [OPTIONS] TABLE1 TABLE2"
                                  : "more than two tables given: " + tables[2];
        return false;
    }
    parsed.table1 = tables[0];
    parsed.table2 = tables[1];
    return true;
}

} // namespace twinfold::tablefold
