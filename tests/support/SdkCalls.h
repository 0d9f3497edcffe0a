#pragma once

#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "support/TempDir.h"

namespace testing_support {

// Points FOOTBALL_SDK_CALLS at a fresh folder for its lifetime, so the
// outside SDKs' stand-ins write what they were handed there.
class SdkCalls {
 public:
  SdkCalls();
  ~SdkCalls();

  // The calls recorded for `sdk` ("adjust", "facebook", "gameanalytics"), in order.
  std::vector<platform::Json> Calls(const std::string& sdk) const;
  // The recorded calls named `call`.
  std::vector<platform::Json> Calls(const std::string& sdk, const std::string& call) const;
  // The whole file, to look for what must never be in it.
  std::string Text(const std::string& sdk) const;

 private:
  TempDir _folder;
};

}  // namespace testing_support
