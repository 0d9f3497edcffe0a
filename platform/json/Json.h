#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/json/JsonObjectMap.h"
#include "platform/json/JsonParseError.h"

namespace platform {

// The raw JSON tree used for files the engine loads (scenes, templates,
// settings assets). Member order is kept as written; members are found
// through an index, not by a scan.
using Json = nlohmann::basic_json<JsonObjectMap>;

// Deeper text is refused while it is parsed: copying or printing a tree
// recurses once per level, so hostile text could exhaust the stack.
constexpr int MaxJsonDepth = 256;

// The one way text from outside becomes a Json: JsonParseError (never the
// library's own exceptions) for bad text, numbers out of range and nesting
// deeper than MaxJsonDepth. A NUL byte is bad text wherever it stands.
Json ParseJson(std::string_view text);

// A member name from outside as a JSON path ("$.a.b") shows it: control
// characters escaped (a NUL would cut the message that quotes the path),
// a long name cut.
std::string JsonPathName(std::string_view name);

// The start of outside text for an error message: at most `length` bytes,
// cut between characters, with "..." where it was cut.
std::string CutForMessage(std::string text, size_t length = 200);

}  // namespace platform
