#pragma once

#include <optional>
#include <string>
#include <vector>

// How Tablefold's window is asked for on the command line:
//   tablefold --window [--language N] [OPTIONS] [TABLE1 TABLE2]
// --language is the language number of Twinfold's configuration, which Twinfold passes when its Run
// column starts the window: Russian for 1, English otherwise; without it the user's locale decides.
// The other options are the command line's own and set the window's first comparison.
namespace twinfold::tablefold {

struct WindowOptions
{
    bool window = false;
    std::optional<int> language;
    std::vector<std::string> rest; // the arguments for the command line's own parser
    std::string error;             // a --language without a number
};

WindowOptions takeWindowOptions(const std::vector<std::string>& arguments);

// Runs the window's application on the process's arguments (argv with Qt's own options, which the
// application takes out); the exit status.
int runTablefoldWindow(int argc, char** argv);

} // namespace twinfold::tablefold
