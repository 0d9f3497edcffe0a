#pragma once

#include <cstdint>
#include <string>

namespace sdk {

// Advertising-tracking consent; sent in analytics as its name.
enum class USER_CONSENT : int32_t {
  NotSubmitted = -1,
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  Authorized = 3,
};

// "Authorized" for USER_CONSENT::Authorized; the number for a value outside the list.
inline std::string UserConsentName(USER_CONSENT consent) {
  switch (consent) {
    case USER_CONSENT::NotSubmitted:
      return "NotSubmitted";
    case USER_CONSENT::NotDetermined:
      return "NotDetermined";
    case USER_CONSENT::Restricted:
      return "Restricted";
    case USER_CONSENT::Denied:
      return "Denied";
    case USER_CONSENT::Authorized:
      return "Authorized";
  }
  return std::to_string(static_cast<int32_t>(consent));
}

}  // namespace sdk
