#pragma once

#include <cstdint>
#include <span>

namespace platform {

// The platform's cryptographically secure random source.
class SecureRandom {
 public:
  // Throws CryptoError when the source fails.
  static void Fill(std::span<uint8_t> bytes);
};

}  // namespace platform
