#pragma once

#include <string>

namespace sdk {

// A store in the device's shared external storage, guarded by the external
// storage write permission. Its storage is switched off so that players never
// see the permission popup: Init says so once per run.
class SharedData {
 public:
  static inline bool alreadyInit = false;

  static void Init();
  // Whether the user has granted "android.permission.WRITE_EXTERNAL_STORAGE".
  static bool CanShareData();
};

}  // namespace sdk
