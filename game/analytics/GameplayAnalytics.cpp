/*
 * Turns match, menu and shop moments into analytics events. Each reporting method asks Enabled()
 * first, which reads the game setting on first use and then looks for a running analytics service.
 * Two static values carry state between calls: the cached setting, and a flag that pairs a
 * reported match start with its end.
 */
#include "game/analytics/GameplayAnalytics.h"

#include "engine/core/LoadError.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticState.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/Team.h"
#include "game/units/HeavyBehaviour.h"
#include "game/units/LightBehaviour.h"
#include "game/units/PlayerManager.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/CommonEvents.h"
#include "sdk/analytics/HyperCasualGameEvents.h"

namespace game {
namespace {

// The initialiser registers the reset during static initialisation; the bool is just there to hold
// the result.
const bool g_resetRegistered = engine::StaticState::AddResetForTests(&GameplayAnalytics::ResetForTests);

}  // namespace

// An empty optional means not read yet. When the setting is malformed the throw leaves it empty,
// so the next call reads the file again and throws again.
void GameplayAnalytics::LoadSettings() {
  if (_sendGameplayEvents) return;
  std::optional<platform::Json> settings = engine::Resources::ReadJson(SettingsPath);
  bool send = true;
  if (settings && settings->is_object() && settings->contains("sendGameplayEvents")) {
    const platform::Json& member = (*settings)["sendGameplayEvents"];
    if (!member.is_boolean()) {
      throw engine::LoadError((engine::Resources::root() / SettingsPath).string(), "$.sendGameplayEvents",
                              "true or false");
    }
    send = member.get<bool>();
  } else if (settings && !settings->is_object()) {
    throw engine::LoadError((engine::Resources::root() / SettingsPath).string(), "$", "an object");
  }
  _sendGameplayEvents = send;
}

bool GameplayAnalytics::SendGameplayEvents() {
  LoadSettings();
  return *_sendGameplayEvents;
}

bool GameplayAnalytics::Enabled() { return SendGameplayEvents() && sdk::AnalyticsCenter::Service() != nullptr; }

// With ten matches and two leagues, (1, 3) gives 14. A saved (1, 10) becomes league 2, match 0,
// wraps to league 0 and gives 1.
int32_t GameplayAnalytics::Level(int32_t league, int32_t match) {
  if (match >= EnemySpawner::kMatchesPerLeague) {
    match = 0;
    league += 1;
  }
  league %= EnemySpawner::kLeagues;
  return league * EnemySpawner::kMatchesPerLeague + match + 1;
}

void GameplayAnalytics::OpenMenu(const std::string& menu) {
  if (Enabled()) sdk::CommonEvents::OpenMenu(menu);
}

void GameplayAnalytics::MatchStarted(int32_t league, int32_t match, const PlayerManager& players, int32_t coins) {
  if (!Enabled()) return;
  const int32_t level = Level(league, match);
  int32_t normal = 0, heavy = 0, light = 0;
  for (PlayerBehaviour* unit : players.GetPlayersByTeam(Team::ALLY)) {
    if (dynamic_cast<HeavyBehaviour*>(unit)) {
      ++heavy;
    } else if (dynamic_cast<LightBehaviour*>(unit)) {
      ++light;
    } else {
      ++normal;
    }
  }
  // League and match are worked back from the level, so they count from 1 and are already wrapped:
  // level 14 reports league 2, match 4.
  sdk::HyperCasualGameEvents::StartGame(MODE, level,
                                        sdk::AnalyticsParameters{{"league", (level - 1) / EnemySpawner::kMatchesPerLeague + 1},
                                                                 {"match", (level - 1) % EnemySpawner::kMatchesPerLeague + 1},
                                                                 {"normal units", normal},
                                                                 {"heavy units", heavy},
                                                                 {"light units", light},
                                                                 {"coins", coins}});
  // Set after the Enabled() check, so a match that began unreported gets no end event either.
  _matchStarted = true;
}

void GameplayAnalytics::MatchEnded(bool won, int32_t goals, int32_t coinsWon) {
  if (!_matchStarted || !Enabled()) return;
  // Cleared before sending, so a second call for the same match reports nothing.
  _matchStarted = false;
  sdk::AnalyticsParameters parameters{{"coins won", coinsWon}};
  if (won) {
    sdk::HyperCasualGameEvents::EndGameSuccess(static_cast<float>(goals), parameters);
  } else {
    // A lost match sends no score, and its goals argument goes unused; the coins are reported
    // either way.
    sdk::HyperCasualGameEvents::EndGameFailed(std::nullopt, 0, parameters);
  }
}

void GameplayAnalytics::UnitBought(const std::string& kind, int32_t price, int32_t balance) {
  if (!Enabled()) return;
  sdk::AnalyticsCenter::Service()->SendGamePlayEvent("buy unit", 1,
                                                     {{"kind", kind}, {"price", price}, {"balance", balance}});
}

void GameplayAnalytics::LeagueCompleted(int32_t league) {
  if (!Enabled()) return;
  sdk::AnalyticsCenter::Service()->SendGamePlayEvent("league complete", 1, {{"league", league}});
}

void GameplayAnalytics::ResetForTests() {
  _sendGameplayEvents.reset();
  _matchStarted = false;
}

}  // namespace game
