// tablefold: compares two DBF tables, in its window (--window, as Twinfold starts it) or from the
// command line with a report on standard output.
#include "platform/Console.h"
#include "tablefold/cli/RunTablefold.h"
#include "tablefold/window/WindowStart.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (twinfold::tablefold::takeWindowOptions(arguments).window)
        return twinfold::tablefold::runTablefoldWindow(argc, argv);
    twinfold::platform::useParentConsole();
    return twinfold::tablefold::runTablefold(arguments);
}
