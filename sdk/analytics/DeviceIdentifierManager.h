#pragma once

#include <memory>
#include <optional>
#include <string>

namespace sdk {

// Whether a studio device identifier may go with analytics: in this app it
// never may.
class DeviceIdentifierManager {
 public:
  static bool CanUseDeviceIdentifier() { return false; }
  static std::optional<std::string> GetDeviceIdentifier() { return std::nullopt; }

  // Made on first use, which initialises shared data.
  static DeviceIdentifierManager& Instance();
  // Forgets the instance (tests).
  static void Reset() { _instance.reset(); }

  bool CanUseLocalStorage() const;
  void Init();

 private:
  static inline std::unique_ptr<DeviceIdentifierManager> _instance;
};

}  // namespace sdk
