#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// What another connection reads from the preference store file of `folder`:
// the text form of the value under `key`, absent when the file holds none.
std::optional<std::string> ReadStoredValue(const std::filesystem::path& folder, const std::string& key);

}  // namespace testing_support
