// Project files come from the user's folders: any bytes, any encoding, any line ends.

#include "FuzzFolder.h"
#include "core/ProjectReader.h"
#include "core/SettingsRecord.h"

#include <cstdlib>

using namespace twinfold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::string> extensions(SettingsRecord::kExtensions.begin(),
                                                     SettingsRecord::kExtensions.end());
    const std::string project = fuzz::folder().write("project.hbp", fuzz::bytes(data, size));
    for (const int kind : {kBuildProject, kListFile}) {
        ProjectEntries entries = LOADPROJECT(kind, project, extensions);
        // An entry is one line's text: never empty, never holding the line end it was cut at.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].empty() || entries[i].find('\n') != std::string::npos)
                std::abort();
        sortEntries(entries);
    }
    return 0;
}
