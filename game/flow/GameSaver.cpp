/*
 * Stores a level and a coin count as integers in the preference store, where a missing key reads
 * as 0, and sets the target frame rate to 60 on start. SavedProgress::Repair checks the same
 * "coins" key.
 */
#include "game/flow/GameSaver.h"

#include "engine/core/Application.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"

namespace game {

using engine::PreferenceStore;

void GameSaver::SaveCurrentLevel(int32_t levelNum) { PreferenceStore::SetInt("level", levelNum); }
void GameSaver::SaveCurrentCoins(int32_t coinsCount) { PreferenceStore::SetInt("coins", coinsCount); }
int32_t GameSaver::GetSavedLevel() { return PreferenceStore::GetInt("level", 0); }
int32_t GameSaver::GetSavedCoins() { return PreferenceStore::GetInt("coins", 0); }
// The argument is ignored: the stored level becomes 0 whatever is passed.
void GameSaver::ResetSavedLevel(int32_t /*levelNum*/) { PreferenceStore::SetInt("level", 0); }
void GameSaver::ResetSavedCoins(int32_t /*coinsCount*/) { PreferenceStore::SetInt("coins", 0); }

void GameSaver::OnStart() { engine::Application::SetTargetFrameRate(60); }

void GameSaver::Register() {
  engine::TypeRegistry::Instance().Register<GameSaver, engine::Component>("Football.GameSaver");
}

}  // namespace game
