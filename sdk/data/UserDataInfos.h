#pragma once

#include <memory>
#include <string>

namespace sdk {

// Remembers the first app version that ran on the device, in a cached record
// that a logout drops, and tells whether this run is the first one.
class UserDataInfos {
 public:
  static inline const std::string FIRST_VERSION_PLAYED = "FIRST_VERSION_PLAYED_BY_USER";

  // Made on first use, which writes the record when there is none.
  static UserDataInfos& Instance();
  // Forgets the instance, as a new run would (tests).
  static void Reset() { _instance.reset(); }

  // True in the run that found no record and wrote it.
  bool IsFirstSession = false;

 private:
  void SaveFirstVersionPlayed();

  static inline std::unique_ptr<UserDataInfos> _instance;
};

}  // namespace sdk
