/*
 * Keeps attempt, retry and last-cleared counters for the game modes and reports each game's start
 * and end to the analytics hub. Init loads the counters from the cache, StartGame updates them and
 * leaves the mode and level in the hub, and EndGame reads those back to choose its events. EndGame
 * also saves, so what StartGame counted reaches the cache only then.
 */
#include "sdk/analytics/HyperCasualGameEvents.h"

#include <stdexcept>

#include "engine/core/StaticState.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/ProvidersNaming.h"
#include "sdk/data/DataCache.h"
#include "sdk/services/GameTimer.h"

namespace sdk {
namespace {

const bool g_resetRegistered = engine::StaticState::AddResetForTests(&HyperCasualGameEvents::ResetForTests);

std::map<std::string, int32_t> ReadCounters(const platform::JsonNode& object) {
  std::map<std::string, int32_t> counters;
  for (const auto& [key, value] : object.members()) counters[key] = value.AsInt();
  return counters;
}

platform::JsonNode WriteCounters(const std::map<std::string, int32_t>& counters) {
  platform::JsonNode object = platform::JsonNode::Object();
  for (const auto& [key, value] : counters) object.Set(key, value);
  return object;
}

// The caller's parameters after the helper's own, which they never replace.
void Merge(AnalyticsParameters& parameters, const std::optional<AnalyticsParameters>& custom) {
  if (custom) parameters.insert(custom->begin(), custom->end());
}

}  // namespace

// Looked up at each call: a kept pointer would outlive a reloaded services manager.
AnalyticsCenter& HyperCasualGameEvents::Hub() { return AnalyticsCenter::RequireService("HyperCasualGameEvents"); }

void HyperCasualGameEvents::Init() {
  // The optional doubles as the loaded flag. It is filled even when the cache has no record, so
  // the cache is read once until a reset.
  if (_numberOfRetry) return;
  _numberOfRetry.emplace();
  _numberOfAttempt.clear();
  _lastStageCleared.clear();
  const platform::JsonNode record = DataCache::GetJSONObject(CACHE_KEY);
  if (record.IsNull()) return;
  *_numberOfRetry = ReadCounters(record["numberOfRetries"]);
  _lastStageCleared = ReadCounters(record["lastStageCleared"]);
  _numberOfAttempt = ReadCounters(record["numberOfAttempt"]);
}

void HyperCasualGameEvents::StartGame(const std::string& modeName, int32_t level,
                                      const std::optional<std::string>& skinName,
                                      const std::optional<AnalyticsParameters>& customParameters) {
  Init();
  AnalyticsCenter& hub = Hub();
  _timeGameStarted = GameTimer::GetTime();
  // EndGame takes no mode or level of its own; it relies on these two hub fields.
  hub.lastLevelStarted = level;
  hub.lastModeNameStarted = modeName;

  // Retries are counted per mode and level, attempts per mode alone: mode "classic" at level 3
  // uses the retry key "classic3".
  const std::string retryKey = modeName + std::to_string(level);
  _numberOfAttempt.emplace(modeName, 0);
  _numberOfRetry->emplace(retryKey, 0);
  // Starting from -1 makes level 0 count as not yet cleared. An existing entry is left as it is,
  // here and in the two lines above.
  _lastStageCleared.emplace(modeName, -1);
  // If level 4 was the last one cleared, starting level 5 is an attempt, while starting level 4 or
  // lower is a retry.
  if (_lastStageCleared[modeName] < level) {
    _numberOfAttempt[modeName] += 1;
  } else {
    (*_numberOfRetry)[retryKey] += 1;
  }

  const auto withoutAmplitude = AnalyticsCenter::GetGamePlayProviders(ProvidersNaming::AMPLITUDE);
  if (skinName) hub.SendEvent(PLAY_SKIN, withoutAmplitude, 1, {{"name", *skinName}});
  AnalyticsParameters parameters{{"skin name", skinName.value_or("NONE")},
                                 {"attempt", _numberOfAttempt[modeName]},
                                 {"retry", (*_numberOfRetry)[retryKey]}};
  Merge(parameters, customParameters);
  hub.SendGamePlayEvent(GAME_STARTED, 1, std::move(parameters));
}

void HyperCasualGameEvents::EndGame(COMPLETION_STATUS status, float score, const std::optional<std::string>& deathItem,
                                    int32_t completionRate,
                                    const std::optional<AnalyticsParameters>& customParameters) {
  Init();
  AnalyticsCenter& hub = Hub();
  // One clock reading serves both the "time" parameter and the later GAME_TIME event, so the two
  // agree.
  const float now = GameTimer::GetTime();
  const auto providers = AnalyticsCenter::GetGamePlayProviders(ProvidersNaming::AMPLITUDE);

  AnalyticsParameters parameters{{"score", score},
                                 {"status", CompletionStatusName(status)},
                                 {"death item", deathItem.value_or("NONE")},
                                 {"completion", completionRate},
                                 {"time", now - _timeGameStarted}};
  Merge(parameters, customParameters);
  hub.SendGamePlayEvent(GAME_ENDED, 1, std::move(parameters));
  hub.SendEvent(GAME_SCORE, providers, 1, {{"score", score}});

  const std::string mode = hub.lastModeNameStarted;
  const int32_t level = hub.lastLevelStarted;
  auto cleared = _lastStageCleared.find(mode);
  // A mode without an entry throws here, after the ended and score events have gone out but before
  // any counter changes or is saved.
  if (cleared == _lastStageCleared.end()) {
    throw std::out_of_range("HyperCasualGameEvents.EndGame: no game of mode '" + mode + "' was started");
  }
  // Say level 4 was cleared last and level 5 is completed on the third attempt: the attempt event
  // carries 3, the last cleared level becomes 5 and the count returns to 0. An uncompleted game
  // sends the attempt event too but keeps the count, so the next start makes it 4.
  if (cleared->second < level) {
    hub.SendEvent(GAME_ATTEMPT, providers, static_cast<float>(_numberOfAttempt[mode]), {});
    if (status == COMPLETION_STATUS::COMPLETE) {
      hub.SendEvent(GAME_REACHED, providers, 1, {});
      cleared->second = level;
      // Cleared only after the attempt event above has sent the count.
      _numberOfAttempt[mode] = 0;
      hub.SetUserProperty(GAME_REACHED, level, providers);
    }
  } else {
    // Replaying a cleared level never lowers the last cleared level, whatever the status.
    hub.SendEvent(GAME_RETRY, providers, 1, {});
  }
  Save();
  hub.SendEvent(GAME_TIME, providers, now - _timeGameStarted, {});
}

void HyperCasualGameEvents::Save() {
  platform::JsonNode record;
  // The fallback writes an empty table when Init has not run yet.
  record.Set("numberOfRetries", WriteCounters(_numberOfRetry.value_or(std::map<std::string, int32_t>{})));
  record.Set("lastStageCleared", WriteCounters(_lastStageCleared));
  record.Set("numberOfAttempt", WriteCounters(_numberOfAttempt));
  DataCache::CacheJSONObject(CACHE_KEY, record, -1, TIME_UNIT::Milliseconds, false);
}

void HyperCasualGameEvents::ResetForTests() {
  _timeGameStarted = 0;
  // Emptying the optional makes the next Init read the cache again.
  _numberOfRetry.reset();
  _numberOfAttempt.clear();
  _lastStageCleared.clear();
}

}  // namespace sdk
