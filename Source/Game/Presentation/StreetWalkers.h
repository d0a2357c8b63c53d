#pragma once
// The ambient life of the in-game screen (street walkers, the barbarian path, the mining bar and the
// technology sprites), as the portrayal drives it. Its unit is linked in separately: until it is, these
// are null and the screen has no ambient life.

// Every frame, from the portrayal's update.
void UpdateStreetWalkers(float dt) __attribute__((weak));
// At every level's start: the object whose tasks animate the mining bar.
int CreateTechMessageSink() __attribute__((weak));
