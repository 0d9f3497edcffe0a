#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/json/JsonParseError.h"

namespace platform {

// The raw JSON tree used for files the engine loads (scenes, templates,
// settings assets). Member order is kept as written.
using Json = nlohmann::ordered_json;

// Deeper text is refused while it is parsed: copying or printing a tree
// recurses once per level, so hostile text could exhaust the stack.
constexpr int MaxJsonDepth = 256;

// The one way text from outside becomes a Json: JsonParseError (never the
// library's own exceptions) for bad text, numbers out of range and nesting
// deeper than MaxJsonDepth.
Json ParseJson(std::string_view text);

}  // namespace platform
