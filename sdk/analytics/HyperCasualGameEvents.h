#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sdk/analytics/AnalyticsValue.h"
#include "sdk/analytics/COMPLETION_STATUS.h"

namespace sdk {

class AnalyticsCenter;

// Game start and end events with attempt and retry counters per mode and
// level, kept across launches in the cached record CACHE_KEY (saved by
// EndGame only). A level above the last one cleared counts an attempt;
// at or below it, a retry. Needs the AnalyticsCenter service
// (std::logic_error without it). Main thread only.
class HyperCasualGameEvents {
 public:
  static inline const std::string CACHE_KEY = "HC_GAME_EVENTS_CACHEKEY";
  static inline const std::string PLAY_SKIN = "play skin";
  static inline const std::string GAME_STARTED = "start game";
  static inline const std::string GAME_ENDED = "end game";
  static inline const std::string GAME_ATTEMPT = "game attempt";
  static inline const std::string GAME_REACHED = "game reached";
  static inline const std::string GAME_RETRY = "game retry";
  static inline const std::string GAME_SCORE = "game score";
  static inline const std::string GAME_TIME = "game time";

  // Loads the counters once per process.
  static void Init();
  static void StartGame(const std::string& modeName, int32_t level,
                        const std::optional<AnalyticsParameters>& customParameters = std::nullopt) {
    StartGame(modeName, level, std::nullopt, customParameters);
  }
  static void StartGame(const std::string& modeName, int32_t level, const std::optional<std::string>& skinName,
                        const std::optional<AnalyticsParameters>& customParameters);
  static void EndGameSuccess(float score, const std::optional<AnalyticsParameters>& customParameters = std::nullopt) {
    EndGame(COMPLETION_STATUS::COMPLETE, score, std::nullopt, 100, customParameters);
  }
  static void EndGameFailed(const std::optional<std::string>& deathItem, int32_t completionRate,
                            const std::optional<AnalyticsParameters>& customParameters = std::nullopt) {
    EndGame(COMPLETION_STATUS::FAIL, -1, deathItem, completionRate, customParameters);
  }
  // Reports the game of the last StartGame. Without one for the hub's mode
  // it is std::out_of_range after "end game" and "game score" were sent;
  // nothing further is sent or saved.
  static void EndGame(COMPLETION_STATUS status, float score, const std::optional<std::string>& deathItem,
                      int32_t completionRate, const std::optional<AnalyticsParameters>& customParameters);
  static void Save();

  // A new process, for tests.
  static void ResetForTests();

 private:
  static AnalyticsCenter& Hub();

  static inline float _timeGameStarted = 0;
  static inline std::optional<std::map<std::string, int32_t>> _numberOfRetry;  // absent until Init
  static inline std::map<std::string, int32_t> _numberOfAttempt;
  static inline std::map<std::string, int32_t> _lastStageCleared;
};

}  // namespace sdk
