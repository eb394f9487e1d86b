#include "outside/ComparisonProgramSearch.h"

#include "core/Language.h"
#include "platform/ProgramLauncher.h"

#include <filesystem>
#include <system_error>

namespace twinfold {

namespace {

// The comparison programs that take two paths on their command line, in the order they are preferred.
constexpr const char* kComparisonPrograms[] = {"meld", "kdiff3", "kompare", "bcompare"};

} // namespace

std::string GETINSTALLWINMERGE(MessageBoxes&)
{
    for (const char* program : kComparisonPrograms) {
        const std::string found = platform::findOnPath(program);
        if (!found.empty())
            return found;
    }
    return "";
}

std::string findComparisonProgram(MessageBoxes& boxes)
{
    return GETINSTALLWINMERGE(boxes);
}

bool isStartableProgram(const std::string& program)
{
    std::error_code error;
    const auto status = std::filesystem::status(program, error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    using std::filesystem::perms;
    return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
           perms::none;
}

// What was looked for and where, so the user knows what to install.
std::string notInstalledHint(int nPubLang)
{
    std::string names;
    for (const char* program : kComparisonPrograms)
        names += (names.empty() ? "" : ", ") + std::string(program);
    return pickText(nPubLang, "Искали в PATH: ", "Looked for on PATH: ") + names +
           pickText(nPubLang, " (например, apt-get install meld)", " (for example, apt-get install meld)");
}

} // namespace twinfold
