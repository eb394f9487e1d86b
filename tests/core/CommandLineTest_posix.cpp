// The help names the places the program keeps its files as Linux users look for them.
#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace twinfold {
namespace {

TEST(CommandLine, HelpNamesTheXdgFolders)
{
    const std::string help = helpText("twinfold");
    for (const char* words : {"--data-folder            work in $XDG_DATA_HOME/twinfold (default ~/.local/share/twinfold)",
                              "$XDG_CONFIG_HOME/twinfold (default ~/.config/twinfold).", "go to BACKUP/ under"})
        EXPECT_NE(help.find(words), std::string::npos) << words;
}

} // namespace
} // namespace twinfold
