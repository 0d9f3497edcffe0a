#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Base64 with the standard alphabet and "=" padding, no line breaks.
class Base64 {
 public:
  static std::string Encode(std::span<const uint8_t> bytes);
  // Absent for text that is not padded Base64 (a wrong length, a character
  // outside the alphabet, "=" anywhere but at the end).
  static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace platform
