// tablefold: compares two DBF tables from the command line (the window comes later).
#include "tablefold/cli/RunTablefold.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return twinfold::tablefold::runTablefold(std::vector<std::string>(argv + 1, argv + argc));
}
