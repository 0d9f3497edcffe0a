#pragma once

#include <nlohmann/json.hpp>

namespace platform {

// The raw JSON tree used for files the engine loads (scenes, templates,
// settings assets). Member order is kept as written.
using Json = nlohmann::ordered_json;

}  // namespace platform
