#pragma once

#include <cstdint>
#include <string>

namespace sdk {

// Session, menu and reachability events. The session count survives
// launches in the cached record CACHE_KEY and grows by one in every process
// that calls Init (OpenMenu and CloseMenu call it first). Every call needs
// the AnalyticsCenter service (std::logic_error without it). Main thread only.
class CommonEvents {
 public:
  static inline const std::string CACHE_KEY = "COMMON_EVENTS_CACHEKEY";

  // Once per process: counts the session, saves it, then sends
  // "reachability" and "session count".
  static void Init();
  // Closes the menu opened last, if any, then sends "open menu".
  static void OpenMenu(const std::string& menu);
  // "close menu" with the game time since the last OpenMenu.
  static void CloseMenu(const std::string& menu);
  static void Reachability();
  static void SessionCountEvent();
  static void SessionTimeEvent();
  static void Save();

  static int32_t SessionCount() { return _sessionCount; }
  // A new process, for tests.
  static void ResetForTests();

 private:
  static inline int32_t _sessionCount = 0;
  static inline bool _alreadyInit = false;
  static inline float _lastOpenedMenuTime = 0;
};

}  // namespace sdk
