// The game's entry point: the one application, built by static initialisation, is started, run and shut
// down by the engine.

#include "Engine/Application.h"

int main(int argc, char** argv)
{
    return ApplicationMain(argc, argv);
}
