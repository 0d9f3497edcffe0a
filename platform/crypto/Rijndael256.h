#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// Rijndael with a 256-bit block and a 256-bit key (Nb = 8, Nk = 8, 14
// rounds). This is not AES, whose block is 128 bits, so no library offers it.
// Table-driven: fast, but not hardened against cache-timing observers.
class Rijndael256 {
 public:
  static constexpr size_t BlockSize = 32;
  static constexpr size_t KeySize = 32;
  using Block = std::array<uint8_t, BlockSize>;
  using Key = std::array<uint8_t, KeySize>;

  explicit Rijndael256(const Key& key);

  void EncryptBlock(const uint8_t* in, uint8_t* out) const;
  void DecryptBlock(const uint8_t* in, uint8_t* out) const;

  // CBC with PKCS #7 padding to whole blocks: 1 to 32 bytes, each holding the
  // count, so a whole-block text gains a block.
  std::vector<uint8_t> EncryptCbc(const Block& iv, std::span<const uint8_t> plain) const;
  // Throws CryptoError for a length that is not whole blocks (or none) and
  // for bad padding. Every pad byte is checked, without stopping at the
  // first wrong one.
  std::vector<uint8_t> DecryptCbc(const Block& iv, std::span<const uint8_t> cipher) const;

 private:
  static constexpr int Rounds = 14;
  static constexpr int Columns = 8;
  using RoundKeys = std::array<uint32_t, Columns * (Rounds + 1)>;

  RoundKeys _encryptKeys;
  RoundKeys _decryptKeys;  // for the equivalent inverse cipher
};

}  // namespace platform
