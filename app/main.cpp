// The program entry wires the layers together; the start-up sequence lives in the ui layer.
#include "ui/GuardedApplication.h"
#include "ui/StartUp.h"

int main(int argc, char** argv)
{
    // The platform is chosen when the application object is made, so the preference comes first.
    twinfold::GuardedApplication::preferXcbUnderWayland();
    twinfold::GuardedApplication application(argc, argv);
    return twinfold::MAIN(twinfold::StartUpEnvironment::fromProcess());
}
