// tablefold: compares two DBF tables from the command line (the window comes later).
#include "platform/ProcessArguments.h"
#include "tablefold/cli/RunTablefold.h"

int main(int argc, char** argv)
{
    // Windows hands argv over in the ANSI code page; the platform reads the paths whole.
    return twinfold::tablefold::runTablefold(twinfold::platform::processArguments(argc, argv));
}
