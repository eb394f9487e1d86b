#pragma once

#include <optional>
#include <string>
#include <vector>

// How Tablefold's window is asked for on the command line:
//   tablefold --window [--language N] [QT OPTIONS] [OPTIONS] [TABLE1 TABLE2]
// --language is the language number of Twinfold's configuration, which Twinfold passes when its Run
// column starts the window: Russian for 1, English otherwise; without it the user's locale decides.
// The other options are the command line's own and set the window's first comparison.
namespace twinfold::tablefold {

struct WindowOptions
{
    bool window = false;
    std::optional<int> language;
    std::vector<std::string> rest;    // the arguments for the command line's own parser
    std::vector<std::string> toolkit; // Qt's own options (-style NAME ...), for the application object
    std::string error;                // a --language without a number, a Qt option without its value
};

WindowOptions takeWindowOptions(const std::vector<std::string>& arguments);

// Runs the window's application on the process's arguments: Qt's own options go to the application
// object, the others to the window, as Twinfold's do; the exit status.
int runTablefoldWindow(int argc, char** argv);

} // namespace twinfold::tablefold
