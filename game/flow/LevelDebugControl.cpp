/*
 * Lets a tester open a debug panel and jump to a typed level. The first button toggles the panel
 * if debugging is permitted; the second parses the input text, stores the number as the current
 * level and asks the level loader to load. Text that is not a whole integer changes nothing.
 */
#include "game/flow/LevelDebugControl.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SavedState.h"

namespace game {

namespace {
// A whole 32-bit integer, optionally signed and surrounded by white space; nothing else.
std::optional<int> ParseLevel(std::string_view text) {
  // std::isspace is undefined for negative values other than EOF, which a plain char can hold for
  // non-ASCII text, hence the cast.
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back()))
    text.remove_suffix(1);
  // std::from_chars takes a minus but no plus, so the plus is removed by hand. Without the second
  // check "+-5" would then be read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: " 12 " gives 12, while "12a" stops at the letter and is
  // refused, and a number too large for an int sets the error.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}
}  // namespace

void LevelDebugControl::OnPanelActivateButtonPressed() {
  if (!permitDebugging) return;
  engine::GameObject* panel = bottomPanel.get();
  if (!panel) {
    engine::Log::Error("LevelDebugControl: bottomPanel is missing");
    return;
  }
  panel->SetActive(!panel->activeSelf());
}

void LevelDebugControl::OnLevelLoadButtonPressed() {
  engine::Log::Error("Next Lvl.....");
  engine::Text* input = levelInput.get();
  if (!input) {
    engine::Log::Error("LevelDebugControl: levelInput is missing");
    return;
  }
  const std::optional<int> level = ParseLevel(input->text);
  if (!level) return;
  // LoadLevel takes no argument, so the typed level is handed over through the saved state and has
  // to be written first.
  SavedState::Write(world(), SavedState::kCurrentLevel, *level);
  LevelLoader::Instance(world()).LoadLevel();
}

void LevelDebugControl::Reflect(engine::FieldVisitor& v) {
  v.Field("permitDebugging", permitDebugging);
  v.Field("levelInput", levelInput);
  v.Field("bottomPanel", bottomPanel);
}

const engine::MethodTable* LevelDebugControl::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable()
          .Add("OnPanelActivateButtonPressed", &LevelDebugControl::OnPanelActivateButtonPressed)
          .Add("OnLevelLoadButtonPressed", &LevelDebugControl::OnLevelLoadButtonPressed);
  return &table;
}

}  // namespace game
