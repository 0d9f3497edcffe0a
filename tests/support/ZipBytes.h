#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// A zip archive in memory holding these (name, bytes) entries, in order.
std::string ZipBytes(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace testing_support
