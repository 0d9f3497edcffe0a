#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// Key derivation from a pass phrase (RFC 2898, PBKDF2 with HMAC-SHA1).
class Pbkdf2 {
 public:
  // `length` bytes of key. Throws CryptoError when the library fails.
  static std::vector<uint8_t> HmacSha1(std::string_view passPhrase, std::span<const uint8_t> salt, int iterations,
                                       size_t length);
};

}  // namespace platform
