#pragma once

#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace game {

// Everything the game remembers between launches: every stored-settings key with its type and
// fallback, in one place. Readers and writers go through these keys and functions only. A write
// replaces the value at once; keys marked `flush` are made durable right after each write.
class SavedState {
 public:
  struct IntKey {
    std::string_view name;
    int fallback;
    bool flush;
  };
  struct TextKey {
    std::string_view name;
    bool flush;
  };

  static constexpr IntKey kCurrentLevel{"CurrentLevel", 0, false};  // 0: not yet set
  static constexpr IntKey kTutorial{"Tutorial", 0, false};
  static constexpr IntKey kMainMenu{"mainMenu", 0, false};
  static constexpr IntKey kSelectedCarIndex{"SelectedCarIndex", 0, true};
  static constexpr IntKey kSelectedFrameIndex{"SelectedFrameIndex", 0, true};
  static constexpr IntKey kIndication{"Indication", 0, false};
  static constexpr IntKey kPlayerProfileIndex{"PlayerProfileIndex", 0, false};
  static constexpr IntKey kClaimIndex{"ClaimIndex", 0, false};
  static constexpr IntKey kIsClaimReward{"isClaimReward", 0, false};
  static constexpr IntKey kCurrentDay{"CurrentDay", 0, true};
  static constexpr IntKey kSoundOn{"SoundOn", 1, true};
  static constexpr IntKey kVibrationEnabled{"VibrationEnabled", 1, true};
  static constexpr IntKey kSelectedQualityLevel{"SelectedQualityLevel", 0,
                                                true};                           // check Has first
  static constexpr IntKey kIsFirstAppOpenShown{"IsFirstAppOpenShown", 0, true};  // presence only
  static constexpr IntKey kIsFirstTimer{"IsFirstTimer", 0, false};
  // Written together with CurrentDay; flushed too, so the pair is durable in either order.
  static constexpr TextKey kLastClaimTime{"LastClaimTime", true};
  static constexpr TextKey kFirstLaunchDate{"FirstLaunchDate", true};

  // Composed per-index unlock flags: "Character_<i>_Unlocked", "Frame_<i>_Unlocked" (plain
  // decimal, no leading zeros). Both are flushed on write.
  static std::string CharacterUnlockedKey(int index);
  static std::string FrameUnlockedKey(int index);
  static int CharacterUnlocked(engine::World& world, int index);
  static void SetCharacterUnlocked(engine::World& world, int index, int value);
  static int FrameUnlocked(engine::World& world, int index);
  static void SetFrameUnlocked(engine::World& world, int index, int value);

  static int Read(engine::World& world, const IntKey& key);
  static void Write(engine::World& world, const IntKey& key, int value);
  static std::string Read(engine::World& world, const TextKey& key);  // fallback: empty text
  static void Write(engine::World& world, const TextKey& key, std::string_view value);
  // Writes an integer and a text in one committed transaction and flushes it: after a crash both
  // are stored or neither.
  static void WriteTogether(engine::World& world, const IntKey& number, int numberValue,
                            const TextKey& text, std::string_view textValue);
  static bool Has(engine::World& world, std::string_view key);
  static void Flush(engine::World& world);
};

}  // namespace game
