#pragma once

namespace game {

// What happened to one car during a race, counted as it happens so tools that play races
// headless (the balance report) can read it once the race is over. Plain counters: counting costs
// no allocation in a race frame. A car's follower is made afresh with every race, and so is this.
struct CarTally {
  // Bumps that took effect: a side push that moved a car, a rear hit that changed the speeds or a
  // hit that launched the bumped car. Each is counted once, on the car that ran into the other
  // (`bumpsGiven`) and on the car that was run into (`bumpsTaken`).
  int bumpsGiven = 0;
  int bumpsTaken = 0;
  // Launches into the air: past the track's edge, off a jump pad or by a bump.
  int launches = 0;
};

}  // namespace game
