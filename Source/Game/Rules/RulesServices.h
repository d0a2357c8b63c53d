#pragma once
// What the rules ask of the services outside them, through the game-wide services record.

// The next float of the rules' random stream (stream 0).
float NextRulesRandom();

// The tutorial's lesson as it answers; 14 (no tutorial) when none is attached.
int GetTutorialStep();
// 0 (off) when no tutorial is attached.
int GetTutorialMode();
