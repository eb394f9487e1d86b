#include "outside/TablefoldProgram.h"

#include "outside/ComparisonProgramSearch.h"
#include "platform/PathText.h"
#include "platform/ProgramLauncher.h"

namespace twinfold {

namespace {

constexpr const char* kProgramName = "tablefold";

} // namespace

std::string findTablefold(const std::string& twinfoldExecutable)
{
    const std::string folder = platform::folderOf(twinfoldExecutable);
    if (!folder.empty()) {
        const std::string beside = platform::joinPath(folder, platform::programFileName(kProgramName));
        if (isStartableProgram(beside))
            return beside;
    }
    const std::string onPath = platform::findOnPath(kProgramName);
    return !onPath.empty() && isStartableProgram(onPath) ? onPath : std::string();
}

std::vector<std::string> tablefoldArguments(const std::string& path1, const std::string& path2, int nPubLang)
{
    // "--" ends the options: a table path is never read as one, whatever it starts with.
    return {"--window", "--language", std::to_string(nPubLang), "--", path1, path2};
}

} // namespace twinfold
