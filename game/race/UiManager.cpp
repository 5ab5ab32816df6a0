/*
 * Runs the race HUD from data other components own. Start draws the opponent names and resolves
 * the player's car through the GameManager singleton; Update then mirrors the rank text and fills
 * the progress bar. Once the player's follower reports a finish, Update builds the leaderboard a
 * single time and from then on refreshes the finish times. Leaderboard rows, drawn names and the
 * standings are matched by index, so row 0 is first place in each of them.
 */
#include "game/race/UiManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/path/TrackPath.h"
#include "engine/path/VertexPath.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenService.h"
#include "game/race/DistanceCounter.h"
#include "game/race/Finish.h"
#include "game/race/GameManager.h"
#include "game/race/PathFollower.h"
#include "game/race/RaceManager.h"

namespace game {

void UiManager::Start() {
  if (static_cast<int>(NameList.size()) < kRows) {
    engine::Log::Error("UiManager: NameList holds {} names, fewer than the {} leaderboard rows",
                       NameList.size(), kRows);
  }
  // Draws a name for each of the six rows, although one of them will be the player's:
  // SetLeaderBoard indexes this list by row and skips the player's entry. A shorter NameList gives
  // a shorter result, which that loop checks for.
  uniqueNameList = GetUniqueRandomElements(NameList, kRows, world().random());

  finishOnce = false;
  GameManager* setup = GameManager::Instance.get();
  if (!setup) {
    engine::Log::Error("UiManager: GameManager.Instance is missing; the HUD has no player");
    return;
  }
  finish = setup->finish;
  PathFollower* follower = setup->playerPathFollower.get();
  DistanceCounter* counter =
      follower ? follower->gameObject().GetComponent<DistanceCounter>() : nullptr;
  if (!counter) {
    engine::Log::Error("UiManager: the player's car has no DistanceCounter; the HUD has no player");
    return;
  }
  // The counter supplies both the rank number for the leaderboard and the text object whose string
  // the HUD copies. If Start returns before this point, these references keep whatever they held,
  // and ReadyForFrame decides whether Update may run.
  playerDistanceCounter = engine::Ref<DistanceCounter>(counter);
  playerText = counter->text;
  playerPath = engine::Ref<PathFollower>(counter->gameObject().GetComponent<PathFollower>());
}

void UiManager::Update() {
  if (!ReadyForFrame()) return;
  ShowPlayerRank();
  FillProgressBar();
  // finishOnce latches the first frame on which the player has finished. Without it every later
  // frame would rebuild the board and start the slide again.
  if (playerPath->isfinish && !finishOnce) {
    finishOnce = true;
    SetLeaderBoard();
  }
  if (finishOnce) ShowFinishTimes();
}

// Checks the references that Update's helpers dereference without a test of their own, and names
// the first one missing. It runs every frame, so missingReported_ keeps a broken scene from
// filling the log; a reference that turns up later lets the HUD resume.
bool UiManager::ReadyForFrame() {
  const char* missing = nullptr;
  if (!playerPos)
    missing = "playerPos";
  else if (!fillBar)
    missing = "fillBar";
  else if (!playerText)
    missing = "playerText";
  else if (!playerPath)
    missing = "playerPath";
  else if (!finish)
    missing = "finish";
  if (!missing) return true;
  if (!missingReported_) {
    missingReported_ = true;
    engine::Log::Error("UiManager: {} is missing; the HUD is not updated", missing);
  }
  return false;
}

// Compared first, so a steady rank costs no copy.
void UiManager::ShowPlayerRank() {
  if (playerPos->text != playerText->text) playerPos->text = playerText->text;
}

// The finish's arc length is asked anew every frame; the path answers it through its index.
void UiManager::FillProgressBar() {
  const engine::TrackPath* track = playerPath->trackPath.get();
  const engine::VertexPath* sampled = track ? track->path().get() : nullptr;
  // Without a sampled path the bar keeps its last fill, while the rest of the HUD goes on
  // updating.
  if (!sampled) return;
  const float finishDistance = sampled->GetClosestDistanceAlongPath(finish->transform().position());
  // A finish at the very start of the path leaves nothing to fill towards.
  const float fill = finishDistance > 0.0f ? playerPath->distanceTravelled / finishDistance : 1.0f;
  // Both values are arc lengths along the same path, so their ratio is the share of the race
  // covered: 300 travelled towards a finish at 1200 fills a quarter of the bar.
  fillBar->SetFillAmount(fill);
}

// Fills the board from the player's rank at the moment of the call. It is also registered in
// Methods, so it can be invoked by name as well as from Update. Too few rows are only logged, and
// the loops below run over the rows that exist.
void UiManager::SetLeaderBoard() {
  const int rows = static_cast<int>(leaders.size());
  if (rows < kRows) {
    engine::Log::Error("UiManager: leaders holds {} rows, fewer than {}", rows, kRows);
  }
  if (!playerDistanceCounter) {
    engine::Log::Error("UiManager: the player's distance counter is missing; no leaderboard");
    return;
  }
  const int rank = playerDistanceCounter->rank;
  // Ranks count from 1 and rows from 0: rank 4 marks row 3. A rank of 0 gives -1, which the range
  // check sends to the error branch, and the loop below then treats every row as an opponent's.
  const int playerRow = rank - 1;
  if (playerRow >= 0 && playerRow < rows && leaders[static_cast<std::size_t>(playerRow)]) {
    leaders[static_cast<std::size_t>(playerRow)]->sprite = GreenBg;
    if (engine::Text* name = RowName(playerRow)) {
      if (playerName) {
        name->text = playerName->text;
      } else {
        engine::Log::Error("UiManager: playerName is missing; the player's row has no name");
      }
    }
  } else {
    engine::Log::Error("UiManager: no leaderboard row for the player's rank {}", rank);
  }

  if (engine::GameObject* victory = victoryImage.get()) {
    victory->SetActive(rank <= kVictoryRanks);
  } else {
    engine::Log::Error("UiManager: victoryImage is missing");
  }

  for (int i = 0; i < rows; ++i) {
    // The player's row already has its name. Skipping it leaves one drawn name unused: with the
    // player in row 2, rows 0, 1, 3, 4 and 5 take the names at those same indices.
    if (i == playerRow) continue;
    engine::Text* name = RowName(i);
    if (!name) continue;
    if (i < static_cast<int>(uniqueNameList.size())) {
      name->text = uniqueNameList[static_cast<std::size_t>(i)];
    } else {
      engine::Log::Error("UiManager: no opponent name for leaderboard row {}", i);
    }
  }

  for (int i = 0; i < rows; ++i)
    SlideRowIn(i);
}

engine::Text* UiManager::RowName(int row) const {
  const engine::Image* image = leaders[static_cast<std::size_t>(row)].get();
  // The name is the child at index 1, so the order of a row's children in the scene matters.
  // Callers pass a row within leaders; a null image is tolerated here.
  engine::Transform* nameHolder =
      image && image->transform().childCount() > 1 ? image->transform().GetChild(1) : nullptr;
  engine::Text* name = nameHolder ? nameHolder->gameObject().GetComponent<engine::Text>() : nullptr;
  if (!name) engine::Log::Error("UiManager: leaderboard row {} has no name text", row);
  return name;
}

// Returns null without logging, unlike RowName, because the time text is optional for a row.
engine::Text* UiManager::RowTime(int row) const {
  const engine::Image* image = leaders[static_cast<std::size_t>(row)].get();
  engine::Transform* holder =
      image && image->transform().childCount() > 2 ? image->transform().GetChild(2) : nullptr;
  return holder ? holder->gameObject().GetComponent<engine::Text>() : nullptr;
}

// The rows follow the standings, which put finished cars first in their order over the line.
void UiManager::ShowFinishTimes() {
  const RaceManager* standings = RaceManager::instance.get();
  if (!standings) return;
  const std::vector<engine::Ref<DistanceCounter>>& cars = standings->allDistance;
  const int finished = static_cast<int>(std::count_if(
      cars.begin(), cars.end(), [](const auto& c) { return c && c->finishPlace > 0; }));
  // The number of finished cars serves as the change signal, so frames between two finishes cost a
  // count and no text formatting.
  if (finished == timesShown_) return;
  timesShown_ = finished;
  // Row i shows car i, so the loop stops at the shorter of the two lists.
  const int rows = static_cast<int>(std::min(leaders.size(), cars.size()));
  float winnersTime = 0.0f;
  for (int i = 0; i < rows; ++i) {
    const DistanceCounter* car = cars[static_cast<std::size_t>(i)].get();
    engine::Text* text = RowTime(i);
    if (!text) continue;
    // Cars still racing get an empty time, which also removes any text the scene placed there.
    if (!car || car->finishPlace == 0) {
      text->text.clear();
      continue;
    }
    // Row 0 is handled first, so the winner's time is known before the gaps are worked out: 42.10
    // s for the winner and 43.35 s for the next car show as "42.10 s" and "+1.25 s".
    if (i == 0) winnersTime = car->finishTime;
    char line[32];
    if (i == 0) {
      std::snprintf(line, sizeof line, "%.2f s", static_cast<double>(car->finishTime));
    } else {
      std::snprintf(line, sizeof line, "+%.2f s",
                    static_cast<double>(car->finishTime - winnersTime));
    }
    text->text = line;
  }
}

// Only the local x moves (to 0); where each row starts is the scene's.
void UiManager::SlideRowIn(int row) {
  engine::Image* image = leaders[static_cast<std::size_t>(row)].get();
  if (!image) return;
  engine::Transform* rowTransform = &image->transform();
  // Row 0 takes 0.075 s and row 5 takes 0.825 s. All rows share one delay, so they set off
  // together and arrive from the top down.
  const float seconds = (static_cast<float>(row) + 0.5f) * kRowSlideStep;
  engine::Tweens(world())
      .To(
          *rowTransform, [rowTransform] { return rowTransform->localPosition().x; },
          [rowTransform](float x) {
            engine::Vector3 p = rowTransform->localPosition();
            p.x = x;
            rowTransform->SetLocalPosition(p);
          },
          0.0f, seconds)
      .SetEase(engine::Ease::OutBack)
      .SetDelay(kLeaderboardDelay);
}

void UiManager::Reflect(engine::FieldVisitor& v) {
  v.Field("playerName", playerName);
  v.Field("playerPos", playerPos);
  v.Field("fillBar", fillBar);
  v.Field("playerDistanceCounter", playerDistanceCounter);
  v.Field("playerText", playerText);
  v.Field("finish", finish);
  v.Field("playerPath", playerPath);
  v.Field("leaders", leaders);
  v.Field("GreenBg", GreenBg);
  v.Field("victoryImage", victoryImage);
  v.Field("NameList", NameList);
  v.Field("uniqueNameList", uniqueNameList);
  v.Field("finishOnce", finishOnce);
}

const engine::MethodTable* UiManager::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable().Add("SetLeaderBoard", &UiManager::SetLeaderBoard);
  return &table;
}

}  // namespace game
