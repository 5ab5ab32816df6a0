#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace game {

class DistanceCounter;
class Finish;
class PathFollower;

// The race HUD: the player's rank and progress bar while racing, and once the player has crossed
// the finish line, the six-row leaderboard that slides in with the player's row marked and random
// opponent names on the others. From then on each row shows its car's finish time as the car
// crosses the line: the winner's time from the start, the others' gap to the winner.
class UiManager final : public engine::Component {
  TOBOGGAN_COMPONENT(UiManager)

 public:
  static constexpr int kRows = 6;
  // The leaderboard rows wait this long (game time) and then slide in, each a little slower
  // than the one above it: (row + 0.5) * kRowSlideStep seconds.
  static constexpr float kLeaderboardDelay = 3.75f;
  static constexpr float kRowSlideStep = 0.15f;
  // Places 1st to 3rd show the victory picture.
  static constexpr int kVictoryRanks = 3;

  engine::Ref<engine::Text> playerName;
  engine::Ref<engine::Text> playerPos;
  engine::Ref<engine::Image> fillBar;
  // Found at the start step.
  engine::Ref<DistanceCounter> playerDistanceCounter;
  engine::Ref<engine::WorldText> playerText;
  engine::Ref<Finish> finish;
  engine::Ref<PathFollower> playerPath;
  // Leaderboard rows, 1st place first; each row's second child carries its name text, and a
  // third child, when there is one, the finish time.
  std::vector<engine::Ref<engine::Image>> leaders;
  // Sprite name of the player's row.
  std::string GreenBg;
  engine::Ref<engine::GameObject> victoryImage;
  // Opponent names to draw from.
  std::vector<std::string> NameList;
  // The names drawn for this race.
  std::vector<std::string> uniqueNameList;
  bool finishOnce = false;

  void Start() override;
  void Update() override;

  void SetLeaderBoard();

  // A shuffled copy of `list`, cut to its first `count` elements.
  template <class T>
  static std::vector<T> GetUniqueRandomElements(const std::vector<T>& list, int count,
                                                engine::Random& random) {
    std::vector<T> copy = list;
    Shuffle(copy, random);
    const std::size_t kept = std::min(copy.size(), static_cast<std::size_t>(std::max(count, 0)));
    copy.resize(kept);
    return copy;
  }

  // Swaps each element but the last with one picked uniformly from itself and those after it.
  template <class T>
  static void Shuffle(std::vector<T>& list, engine::Random& random) {
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count - 1; ++i) {
      const int r = random.Range(i, count);
      std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(r)]);
    }
  }

  void Reflect(engine::FieldVisitor& v) override;
  const engine::MethodTable* Methods() const override;

 private:
  // Whether the HUD has what Update needs; logs what is missing once.
  bool ReadyForFrame();
  void ShowPlayerRank();
  void FillProgressBar();
  // The name text of a leaderboard row (its second child), or null.
  engine::Text* RowName(int row) const;
  void SlideRowIn(int row);
  // Writes the rows' finish times whenever another car has crossed the line.
  void ShowFinishTimes();
  engine::Text* RowTime(int row) const;

  bool missingReported_ = false;
  // How many finished cars the rows' times show.
  int timesShown_ = 0;
};

}  // namespace game
