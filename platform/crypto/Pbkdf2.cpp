/*
 * Derives key bytes from a pass phrase and salt in one OpenSSL call.
 */
#include "platform/crypto/Pbkdf2.h"

#include <openssl/evp.h>

#include "platform/crypto/CryptoError.h"

namespace platform {

std::vector<uint8_t> Pbkdf2::HmacSha1(std::string_view passPhrase, std::span<const uint8_t> salt, int iterations,
                                      size_t length) {
  std::vector<uint8_t> key(length);
  // OpenSSL returns 1 on success; lengths are passed explicitly, so the pass phrase needs no
  // closing zero byte.
  if (PKCS5_PBKDF2_HMAC_SHA1(passPhrase.data(), static_cast<int>(passPhrase.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, static_cast<int>(length), key.data()) != 1) {
    throw CryptoError("the key derivation failed");
  }
  return key;
}

}  // namespace platform
