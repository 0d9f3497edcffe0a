// Saved text as VantorEncryption decrypts it: Base64, then salt, iv and the
// Rijndael-256-CBC text. What decrypts encrypts back to text that decrypts to
// the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSetup.h"
#include "platform/crypto/CryptoError.h"
#include "sdk/data/VantorEncryption.h"

namespace {
// The pass phrase of the shared known answers, so those can seed the corpus.
constexpr std::string_view kPassPhrase = "Xq7#vT2!mP9@kL4$wR6%nB8^cF3&zH5*";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  std::string plain;
  try {
    plain = sdk::VantorEncryption::Decrypt(fuzz::Text(data, size), kPassPhrase);
  } catch (const platform::CryptoError&) {
    return 0;
  }
  if (sdk::VantorEncryption::Decrypt(sdk::VantorEncryption::Encrypt(plain, kPassPhrase), kPassPhrase) != plain) {
    std::abort();
  }
  return 0;
}
