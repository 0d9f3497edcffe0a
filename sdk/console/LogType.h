/*
 * Severity of a tagged line; ShellLog maps it to the engine's levels.
 */
#pragma once

#include <cstdint>

namespace sdk {

enum class LogType : int32_t { Log = 0, Warning = 1, Error = 2 };

}  // namespace sdk
