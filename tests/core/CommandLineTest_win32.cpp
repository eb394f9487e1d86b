// The help names the places the program keeps its files as Windows users look for them, and no
// Linux folder.
#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace twinfold {
namespace {

TEST(CommandLine, HelpNamesTheWindowsFolders)
{
    const std::string help = helpText("twinfold");
    for (const char* words : {"--data-folder            work in %LOCALAPPDATA%\\twinfold\n",
                              "The configuration lies beside the executable.\n", "go to BACKUP\\ under"})
        EXPECT_NE(help.find(words), std::string::npos) << words;
    for (const char* linuxWords : {"XDG", "~/", "BACKUP/"})
        EXPECT_EQ(help.find(linuxWords), std::string::npos) << linuxWords;
}

} // namespace
} // namespace twinfold
