#pragma once
// The game sound service's interface lives with the engine, whose buttons and check boxes play through it.

#include "Gui/GameShell.h"
