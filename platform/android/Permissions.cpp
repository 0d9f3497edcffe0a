/*
 * Answers false for whatever permission name is passed, without reading it.
 */
#include "platform/android/Permissions.h"

namespace platform {

bool Permissions::HasUserAuthorizedPermission(std::string_view) { return false; }

}  // namespace platform
