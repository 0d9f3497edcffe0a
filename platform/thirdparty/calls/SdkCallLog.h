#pragma once

#include <string_view>

#include "platform/json/Json.h"

namespace platform {

// What the desktop stand-ins of the outside SDKs would hand to each SDK.
// With the environment variable FOOTBALL_SDK_CALLS=DIR, every call is
// appended to DIR/<sdk>.jsonl as one line {"call": name, "args": {...}};
// without it nothing is built or written. Any thread.
class SdkCallLog {
 public:
  static constexpr const char* ENVIRONMENT_VARIABLE = "FOOTBALL_SDK_CALLS";

  static bool IsOn();
  // `makeArgs()` gives the arguments as a JSON object; it runs only when on.
  template <class MakeArgs>
  static void Record(std::string_view sdk, std::string_view call, MakeArgs&& makeArgs) {
    if (IsOn()) Append(sdk, call, makeArgs());
  }
  // A folder that cannot be written is reported once on stderr; the call
  // itself goes on.
  static void Append(std::string_view sdk, std::string_view call, const Json& args);
};

}  // namespace platform
