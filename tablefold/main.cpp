// tablefold: compares two DBF tables, in its window (--window, as Twinfold starts it) or from the
// command line with a report on standard output.
#include "platform/ProcessArguments.h"
#include "tablefold/cli/RunTablefold.h"
#include "tablefold/window/WindowStart.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // UTF-8 texts, also of a Windows command line that holds letters outside its ANSI code page.
    const std::vector<std::string> arguments = twinfold::platform::processArguments(argc, argv);
    if (twinfold::tablefold::takeWindowOptions(arguments).window)
        return twinfold::tablefold::runTablefoldWindow(argc, argv);
    twinfold::platform::useParentConsole();
    return twinfold::tablefold::runTablefold(arguments);
}
