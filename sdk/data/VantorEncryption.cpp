/*
 * Seals a text under a pass phrase and opens it again. The Encrypt and Decrypt overloads only
 * choose the pass phrase, salt and iv; Seal and Open do the work inside Logged. Both must agree on
 * one byte layout, salt at 0 to 31, iv at 32 to 63 and cipher text from 64, and both get their key
 * from Cipher, so changing the layout or the derivation makes texts written earlier unreadable.
 */
#include "sdk/data/VantorEncryption.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/crypto/Base64.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/Pbkdf2.h"
#include "platform/crypto/Rijndael256.h"
#include "platform/crypto/SecureRandom.h"
#include "sdk/console/ShellLog.h"

namespace sdk {
namespace {

using platform::CryptoError;
using platform::Rijndael256;

// 256 / 8 = 32 bytes, the length of the salt, of the iv and of a valid pass phrase.
constexpr size_t kEntropyBytes = VantorEncryption::Keysize / 8;

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::span<const uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t lead = bytes[i];
    size_t length;
    // E0 and F0 raise the lower bound against overlong forms, ED lowers the upper one against
    // surrogates and F4 against values past U+10FFFF: ED A0 80 would be U+D800 and fails because
    // A0 is above 9F.
    uint8_t low = 0x80, high = 0xBF;  // range of the second byte
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The length test comes first, so the reads of later bytes stay inside the span; a sequence
    // cut off at the end is refused.
    if (bytes.size() - i < length || bytes[i + 1] < low || bytes[i + 1] > high) return false;
    for (size_t k = 2; k < length; ++k) {
      if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

Rijndael256 Cipher(std::string_view passPhrase, std::span<const uint8_t> salt) {
  std::vector<uint8_t> derived =
      platform::Pbkdf2::HmacSha1(passPhrase, salt, VantorEncryption::DerivationIterations, Rijndael256::KeySize);
  Rijndael256::Key key;
  std::copy(derived.begin(), derived.end(), key.begin());
  return Rijndael256(key);
}

std::string Seal(std::string_view plainText, std::string_view passPhrase, const VantorEncryption::Entropy& salt,
                 const VantorEncryption::Entropy& iv) {
  // Such a text could be written but never read back.
  if (!IsUtf8(Bytes(plainText))) throw CryptoError("the text to encrypt is not UTF-8");
  std::vector<uint8_t> sealed(salt.begin(), salt.end());
  sealed.insert(sealed.end(), iv.begin(), iv.end());
  std::vector<uint8_t> cipher = Cipher(passPhrase, salt).EncryptCbc(iv, Bytes(plainText));
  sealed.insert(sealed.end(), cipher.begin(), cipher.end());
  return platform::Base64::Encode(sealed);
}

std::string Open(std::string_view cipherText, std::string_view passPhrase) {
  std::optional<std::vector<uint8_t>> sealed = platform::Base64::Decode(cipherText);
  if (!sealed) throw CryptoError("the encrypted text is not Base64");
  // Below 64 bytes the slices that follow would run past the end. Exactly 64 passes, and
  // DecryptCbc then gets an empty span.
  if (sealed->size() < 2 * kEntropyBytes) {
    throw CryptoError("the encrypted text is too short: " + std::to_string(sealed->size()) +
                      " bytes, fewer than its salt and initialisation vector");
  }
  const std::span<const uint8_t> bytes(*sealed);
  Rijndael256::Block iv;
  std::copy_n(bytes.begin() + kEntropyBytes, kEntropyBytes, iv.begin());
  std::vector<uint8_t> plain =
      Cipher(passPhrase, bytes.first(kEntropyBytes)).DecryptCbc(iv, bytes.subspan(2 * kEntropyBytes));
  if (!IsUtf8(plain)) throw CryptoError("the decrypted text is not UTF-8");
  return std::string(plain.begin(), plain.end());
}

// Logs any failure of `work` and throws it on unchanged.
template <class Work>
std::string Logged(Work work) {
  // The bare throw keeps the exception's own type, such as CryptoError; throwing e would cut it
  // down to std::exception.
  try {
    return work();
  } catch (const std::exception& e) {
    ShellLog::LogError(e);
    throw;
  }
}

}  // namespace

// The temporary string from passPhrase() lives until the whole call has returned, so the view of
// it stays valid.
std::string VantorEncryption::Encrypt(std::string_view plainText) { return Encrypt(plainText, passPhrase()); }

std::string VantorEncryption::Decrypt(std::string_view cipherText) { return Decrypt(cipherText, passPhrase()); }

VantorEncryption::Entropy VantorEncryption::Generate256BitsOfRandomEntropy() {
  Entropy bytes;
  platform::SecureRandom::Fill(bytes);
  return bytes;
}

std::string VantorEncryption::Encrypt(std::string_view plainText, std::string_view passPhrase) {
  return Logged([&] {
    // Drawn inside the logged work, so that an exception from the random source is logged too.
    const Entropy salt = Generate256BitsOfRandomEntropy();
    const Entropy iv = Generate256BitsOfRandomEntropy();
    return Seal(plainText, passPhrase, salt, iv);
  });
}

std::string VantorEncryption::Encrypt(std::string_view plainText, std::string_view passPhrase, const Entropy& salt,
                                      const Entropy& iv) {
  return Logged([&] { return Seal(plainText, passPhrase, salt, iv); });
}

std::string VantorEncryption::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
  return Logged([&] { return Open(cipherText, passPhrase); });
}

bool VantorEncryption::IsValidPassPhrase(std::string_view passPhrase) {
  // A byte from 0x80 up fails whether char is signed (negative, so not above ' ') or unsigned
  // (above '~').
  return passPhrase.size() == kEntropyBytes &&
         std::all_of(passPhrase.begin(), passPhrase.end(), [](char c) { return c > ' ' && c <= '~'; });
}

}  // namespace sdk
