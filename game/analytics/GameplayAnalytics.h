#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class PlayerManager;

// How the game is played, reported through the SDK's event helpers and the
// analytics hub: menus, match starts and ends, buys, completed leagues. Off
// when the game setting `sendGameplayEvents` is false, and silent when no
// analytics hub runs (a scene without the SDK). Main thread only.
class GameplayAnalytics {
 public:
  static constexpr std::string_view SettingsPath = "Game/GameSettings.json";
  static inline const std::string MODE = "main";

  // Reads the setting once; a missing file or member means on. A member that
  // is not true or false is a LoadError.
  static void LoadSettings();
  static bool SendGameplayEvents();
  // The setting is on and an analytics hub runs.
  static bool Enabled();

  // The match's place in the campaign from the saved indices (from 0): a
  // saved match past the league's last is the next league's first, and the
  // levels repeat once the campaign wraps. 1 for the first match.
  static int32_t Level(int32_t league, int32_t match);

  static void OpenMenu(const std::string& menu);
  static void MatchStarted(int32_t league, int32_t match, const PlayerManager& players, int32_t coins);
  // Reports the match of the last MatchStarted; nothing without one.
  static void MatchEnded(bool won, int32_t goals, int32_t coinsWon);
  static void UnitBought(const std::string& kind, int32_t price, int32_t balance);
  // `league` counted from 1.
  static void LeagueCompleted(int32_t league);

  static void ResetForTests();

 private:
  static inline std::optional<bool> _sendGameplayEvents;
  static inline bool _matchStarted = false;
};

}  // namespace game
