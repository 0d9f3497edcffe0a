#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sdk/analytics/IsVantorerSettings.h"

namespace sdk {

// Whether this install belongs to the studio's staff: an editor, developer or
// ad-hoc install, one the settings enforce, or a listed staff game account.
// The analytics hub reports the answer; the console and the online logger
// exist only when it is true. Main thread only.
class VantorerChecker {
 public:
  enum class InstallSource { Editor = -1, Debug = 0, Test = 1, Store = 2, Unknown = 9999 };

  // The build setting FOOTBALL_STAFF_GAME_ACCOUNTS: staff game accounts
  // (platform player ids).
  static std::vector<std::string> StaffGameAccounts();
  static inline std::vector<std::string> VantorerGameAccounts = StaffGameAccounts();
  static inline const std::string AndroidEnforceStatusKey = "IsVantorerEnforcedAndroid";
  // The display object shown on staff builds that the settings enforce.
  static inline const std::string AndroidWarningTemplate = "IsVantorer/IsVantorerAndroidWarning";

  static bool IsVantorer(const std::string& GameAccountId);
  // Debug when enforced, else from the platform's install mode.
  static InstallSource GetInstallSource();
  static bool IsEnforcedOnAndroid();
  // Loaded on first use; not enforced when the asset is missing or unreadable.
  static std::shared_ptr<IsVantorerSettings> Settings();
  // Null loads the asset again on next use (tests).
  static void SetSettings(std::shared_ptr<IsVantorerSettings> settings);

  // Has every engine boot run OnGameStart before its scene loads; once per process.
  static void AddStartHook();
  // When enforced, shows the staff-build warning on an object that survives scene loads.
  static void OnGameStart();

 private:
  static inline std::shared_ptr<IsVantorerSettings> _settings;
};

}  // namespace sdk
