#pragma once

#include <optional>
#include <string>

namespace sdk {

// A store in the device's shared external storage, guarded by the external
// storage write permission. Its storage is switched off so that players never
// see the permission popup (Init says so once per run): values are encrypted
// as they would be stored, then dropped, and reads find nothing.
class SharedData {
 public:
  static inline bool alreadyInit = false;

  static void Init();
  // Throws (after logging) what the encryption throws.
  static void SetString(const std::string& key, const std::string& value);
  // Absent: nothing is ever stored.
  static std::optional<std::string> GetString(const std::string& key);
  // Whether the user has granted "android.permission.WRITE_EXTERNAL_STORAGE".
  static bool CanShareData();
};

}  // namespace sdk
