#pragma once
// The animation tasks of the game's sprites.

class IObjectAgent;

// A task that waits the given seconds of its object's updates, then finishes.
IObjectAgent* CreateTimeDelayTask(float seconds);
