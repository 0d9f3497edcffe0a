/*
 * Fills the caller's bytes through OpenSSL's RAND_bytes, treating any result but 1 as a failure.
 */
#include "platform/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include "platform/crypto/CryptoError.h"

namespace platform {

void SecureRandom::Fill(std::span<uint8_t> bytes) {
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) throw CryptoError("the random source failed");
}

}  // namespace platform
