// Case-blind look-up of many entries in one large folder: the folder's listing is read once per
// PathLookup, so the cost grows with entries times listing length, never with folder reads.
#include "Stopwatch.h"
#include "platform/Codepage.h"
#include "platform/PathLookup.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int lookups = argc > 2 ? std::atoi(argv[2]) : 20000;
    const twinfold::test::TempFolder folder;
    const std::string root = folder.path();
    for (int i = 0; i < files; ++i)
        std::ofstream(root + "/Module" + std::to_string(i) + ".PRG") << "x";

    twinfold::platform::PathLookup lookup;
    int found = 0;
    const auto start = twinfold::bench::Clock::now();
    for (int i = 0; i < lookups; ++i) {
        // Written in another case than on disk, so every look-up takes the case-blind path.
        const std::string name = "module" + std::to_string(i % files) + ".prg";
        if (lookup.findFirstPlainFile(root + "/" + name))
            ++found;
    }
    const double ms = twinfold::bench::millisecondsSince(start);
    std::printf("case-blind look-ups: %d in a folder of %d files, %d found, %.1f ms (%.2f us each)\n",
                lookups, files, found, ms, ms * 1000.0 / lookups);
    return found == lookups ? 0 : 1;
}
