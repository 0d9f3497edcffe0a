#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sdk {

// Turns a text into printable, opaque text and back with the build's pass
// phrase: Base64(salt ‖ iv ‖ Rijndael-256-CBC of the UTF-8 text), with a
// fresh random salt and iv each time and the key derived by PBKDF2-HMAC-SHA1
// (1000 iterations) from the pass phrase and the salt. Every failure is
// logged as an error and then thrown on to the caller unchanged (a
// platform::CryptoError for refused input). Any thread.
class VantorEncryption {
 public:
  static constexpr int Keysize = 256;  // key and block, in bits
  static constexpr int DerivationIterations = 1000;
  using Entropy = std::array<uint8_t, Keysize / 8>;

  static std::string Encrypt(std::string_view plainText);
  static std::string Decrypt(std::string_view cipherText);
  static Entropy Generate256BitsOfRandomEntropy();

  // The same with another pass phrase, for the developers' tool; and with a
  // given salt and iv, for known answers.
  static std::string Encrypt(std::string_view plainText, std::string_view passPhrase);
  static std::string Encrypt(std::string_view plainText, std::string_view passPhrase, const Entropy& salt,
                             const Entropy& iv);
  static std::string Decrypt(std::string_view cipherText, std::string_view passPhrase);

  // 32 printable ASCII characters: letters, digits and punctuation.
  static bool IsValidPassPhrase(std::string_view passPhrase);

 private:
  // The build setting (FOOTBALL_SAVE_PASS_PHRASE), compiled into a generated source.
  static std::string passPhrase();
};

}  // namespace sdk
