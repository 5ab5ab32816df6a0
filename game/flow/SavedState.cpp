/*
 * Reads and writes the game's saved values through the world's StoredSettings service. Every
 * access goes through Store, which looks the service up anew and logs an error when there is none.
 * In that case reads give the key's fallback and writes are dropped, so callers need no check of
 * their own but cannot tell that a write was lost.
 */
#include "game/flow/SavedState.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/StoredSettings.h"

namespace game {

namespace {
engine::StoredSettings* Store(engine::World& world) {
  engine::StoredSettings* store = world.Service<engine::StoredSettings>();
  if (!store) engine::Log::Error("Stored settings are not available in this run");
  return store;
}

// Shared by the keyed writes and the unlock flags. Without a flush the new value is set but not
// yet forced to durable storage.
void WriteInt(engine::World& world, std::string_view key, int value, bool flush) {
  engine::StoredSettings* store = Store(world);
  if (!store) return;
  store->SetInt(key, value);
  if (flush) store->Flush();
}
}  // namespace

// Builds the name under which players' unlocks are already saved, such as "Character_3_Unlocked"
// for index 3; changing the format would make existing unlocks read as 0.
std::string SavedState::CharacterUnlockedKey(int index) {
  return "Character_" + std::to_string(index) + "_Unlocked";
}

std::string SavedState::FrameUnlockedKey(int index) {
  return "Frame_" + std::to_string(index) + "_Unlocked";
}

// A flag that was never written reads as 0, and so does one read without a store.
int SavedState::CharacterUnlocked(engine::World& world, int index) {
  engine::StoredSettings* store = Store(world);
  return store ? store->GetInt(CharacterUnlockedKey(index), 0) : 0;
}

void SavedState::SetCharacterUnlocked(engine::World& world, int index, int value) {
  WriteInt(world, CharacterUnlockedKey(index), value, true);
}

int SavedState::FrameUnlocked(engine::World& world, int index) {
  engine::StoredSettings* store = Store(world);
  return store ? store->GetInt(FrameUnlockedKey(index), 0) : 0;
}

void SavedState::SetFrameUnlocked(engine::World& world, int index, int value) {
  WriteInt(world, FrameUnlockedKey(index), value, true);
}

// The fallback covers both a missing key and a missing store, so use Has where a stored value must
// be told apart from the fallback.
int SavedState::Read(engine::World& world, const IntKey& key) {
  engine::StoredSettings* store = Store(world);
  return store ? store->GetInt(key.name, key.fallback) : key.fallback;
}

void SavedState::Write(engine::World& world, const IntKey& key, int value) {
  WriteInt(world, key.name, value, key.flush);
}

std::string SavedState::Read(engine::World& world, const TextKey& key) {
  engine::StoredSettings* store = Store(world);
  return store ? store->GetString(key.name, "") : std::string();
}

void SavedState::Write(engine::World& world, const TextKey& key, std::string_view value) {
  engine::StoredSettings* store = Store(world);
  if (!store) return;
  store->SetString(key.name, value);
  if (key.flush) store->Flush();
}

// Both values are set inside one callback so that they commit as a pair; two separate Write calls
// could leave one stored without the other. The keys' own flush marks are not consulted here.
void SavedState::WriteTogether(engine::World& world, const IntKey& number, int numberValue,
                               const TextKey& text, std::string_view textValue) {
  engine::StoredSettings* store = Store(world);
  if (!store) return;
  store->WriteTogether([&] {
    store->SetInt(number.name, numberValue);
    store->SetString(text.name, textValue);
  });
}

// False also when there is no store, so "absent" can mean that settings are unavailable.
bool SavedState::Has(engine::World& world, std::string_view key) {
  engine::StoredSettings* store = Store(world);
  return store && store->HasKey(key);
}

// Makes earlier writes to keys without the flush mark durable.
void SavedState::Flush(engine::World& world) {
  if (engine::StoredSettings* store = Store(world)) store->Flush();
}

}  // namespace game
