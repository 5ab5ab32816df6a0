// The race test rigs, compiled together as one translation unit: they share most of their heavy
// includes (the runtime, the scene, the race components), which are then parsed once instead of
// once per rig.
#include "tests/game/race/AiCarRig.cpp"
#include "tests/game/race/CarRig.cpp"
#include "tests/game/race/HazardsRig.cpp"
#include "tests/game/race/RaceRuntime.cpp"
#include "tests/game/race/StandingsRig.cpp"
