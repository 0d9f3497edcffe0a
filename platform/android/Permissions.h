#pragma once

#include <string_view>

namespace platform {

// Android runtime permissions, reached through the runtime bridge. This is
// the desktop stand-in: a desktop has no such permissions, so none is granted.
class Permissions {
 public:
  // Whether the user has granted `permission` ("android.permission.…").
  static bool HasUserAuthorizedPermission(std::string_view permission);
};

}  // namespace platform
