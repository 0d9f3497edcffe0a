/*
 * Encrypts and decrypts 32-byte blocks by table look-up, and chains them in CBC mode with padding.
 * The tables are built at compile time; the constructor expands the key into one schedule per
 * direction, after which the const methods only read. The CBC methods pad or strip and call the
 * block methods for each block.
 */
#include "platform/crypto/Rijndael256.h"

#include "platform/crypto/CryptoError.h"

namespace platform {
namespace {

// Doubles x in the field that AES uses, folding the overflow bit back in with 0x1b: 0x40 gives
// 0x80, and 0x80 gives 0x1b.
constexpr uint8_t Xtime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Adds up the doublings of a that the bits of b select, so Multiply(0x53, 3) is 0x53 ^ 0xa6 =
// 0xf5.
constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  for (; b; b >>= 1, a = Xtime(a)) {
    if (b & 1) product ^= a;
  }
  return product;
}

constexpr uint8_t RotateLeft(uint8_t x, int bits) { return static_cast<uint8_t>((x << bits) | (x >> (8 - bits))); }
// bits must lie between 1 and 31, since a shift by 32 is undefined.
constexpr uint32_t RotateRight(uint32_t x, int bits) { return (x >> bits) | (x << (32 - bits)); }

constexpr uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return uint32_t{b0} << 24 | uint32_t{b1} << 16 | uint32_t{b2} << 8 | b3;
}

// The S-box and its inverse, and the round tables that fold SubBytes and
// (Inv)MixColumns into one look-up per byte (entry i of table k is table 0
// rotated by 8k bits). Column words hold row 0 in their top byte.
struct Tables {
  uint8_t sbox[256] = {};
  uint8_t inverse[256] = {};
  uint32_t encrypt[4][256] = {};
  uint32_t decrypt[4][256] = {};
};

constexpr Tables MakeTables() {
  Tables t;
  // Walks the multiplicative group with generator 3: p runs over the powers,
  // q over their inverses.
  uint8_t p = 1, q = 1;
  // Each turn multiplies p by 3 and divides q by 3; the first gives p = 3 and q = 0xf6, whose
  // product is 1. After 255 turns p is back at 1 and has met each non-zero byte.
  do {
    p = static_cast<uint8_t>(p ^ Xtime(p));
    q = static_cast<uint8_t>(q ^ (q << 1));
    q = static_cast<uint8_t>(q ^ (q << 2));
    q = static_cast<uint8_t>(q ^ (q << 4));
    if (q & 0x80) q ^= 0x09;
    t.sbox[p] =
        static_cast<uint8_t>(q ^ RotateLeft(q, 1) ^ RotateLeft(q, 2) ^ RotateLeft(q, 3) ^ RotateLeft(q, 4) ^ 0x63);
  } while (p != 1);
  // Zero has no inverse and the walk never meets it, so its entry is set by hand.
  t.sbox[0] = 0x63;
  for (int i = 0; i < 256; ++i) t.inverse[t.sbox[i]] = static_cast<uint8_t>(i);
  for (int i = 0; i < 256; ++i) {
    const uint8_t s = t.sbox[i], v = t.inverse[i];
    // One input byte's share of a mixed column: for i = 0, s is 0x63 and the entry is 0xc66363a5.
    t.encrypt[0][i] = Word(Multiply(s, 2), s, s, Multiply(s, 3));
    t.decrypt[0][i] = Word(Multiply(v, 14), Multiply(v, 9), Multiply(v, 13), Multiply(v, 11));
    for (int k = 1; k < 4; ++k) {
      t.encrypt[k][i] = RotateRight(t.encrypt[0][i], 8 * k);
      t.decrypt[k][i] = RotateRight(t.decrypt[0][i], 8 * k);
    }
  }
  return t;
}

constexpr Tables kTables = MakeTables();

// ShiftRows for a 256-bit block moves rows 1, 2 and 3 by 1, 3 and 4 columns.
constexpr int kShift1 = 1, kShift2 = 3, kShift3 = 4;

uint32_t Load(const uint8_t* bytes) { return Word(bytes[0], bytes[1], bytes[2], bytes[3]); }

void Store(uint32_t word, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(word >> 24);
  bytes[1] = static_cast<uint8_t>(word >> 16);
  bytes[2] = static_cast<uint8_t>(word >> 8);
  bytes[3] = static_cast<uint8_t>(word);
}

constexpr uint8_t Byte(uint32_t word, int row) { return static_cast<uint8_t>(word >> (24 - 8 * row)); }

uint32_t SubWord(uint32_t w) {
  return Word(kTables.sbox[Byte(w, 0)], kTables.sbox[Byte(w, 1)], kTables.sbox[Byte(w, 2)], kTables.sbox[Byte(w, 3)]);
}

uint32_t InverseMixColumn(uint32_t w) {
  const auto& d = kTables.decrypt;
  const auto& s = kTables.sbox;  // cancels the inverse S-box inside the tables
  return d[0][s[Byte(w, 0)]] ^ d[1][s[Byte(w, 1)]] ^ d[2][s[Byte(w, 2)]] ^ d[3][s[Byte(w, 3)]];
}

}  // namespace

Rijndael256::Rijndael256(const Key& key) {
  constexpr int keyWords = 8;
  for (int i = 0; i < keyWords; ++i) _encryptKeys[i] = Load(key.data() + 4 * i);
  uint8_t roundConstant = 1;
  // A word is the one eight places back XORed with the previous word, which is rotated,
  // substituted and mixed with a round constant at each multiple of 8. The 120 words use 14
  // constants, so doubling passes 0x80 and goes on with 0x1b.
  for (size_t i = keyWords; i < _encryptKeys.size(); ++i) {
    uint32_t temp = _encryptKeys[i - 1];
    if (i % keyWords == 0) {
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (uint32_t{roundConstant} << 24);
      roundConstant = Xtime(roundConstant);
    } else if (i % keyWords == 4) {
      // Keys longer than six words get this extra substitution halfway through each group.
      temp = SubWord(temp);
    }
    _encryptKeys[i] = _encryptKeys[i - keyWords] ^ temp;
  }
  // The equivalent inverse cipher runs the round keys backwards, the inner
  // ones through InvMixColumns.
  for (int round = 0; round <= Rounds; ++round) {
    for (int c = 0; c < Columns; ++c) {
      // Round 0 of decryption takes words 112 to 119, the last ones encryption used.
      uint32_t k = _encryptKeys[(Rounds - round) * Columns + c];
      _decryptKeys[round * Columns + c] = round == 0 || round == Rounds ? k : InverseMixColumn(k);
    }
  }
}

// The whole input is loaded before any output is written, so in and out may be the same buffer, as
// EncryptCbc has it.
void Rijndael256::EncryptBlock(const uint8_t* in, uint8_t* out) const {
  const auto& te = kTables.encrypt;
  uint32_t s[Columns], t[Columns];
  for (int c = 0; c < Columns; ++c) s[c] = Load(in + 4 * c) ^ _encryptKeys[c];
  for (int round = 1; round < Rounds; ++round) {
    const uint32_t* k = &_encryptKeys[round * Columns];
    for (int c = 0; c < Columns; ++c) {
      t[c] = te[0][Byte(s[c], 0)] ^ te[1][Byte(s[(c + kShift1) % Columns], 1)] ^
             te[2][Byte(s[(c + kShift2) % Columns], 2)] ^ te[3][Byte(s[(c + kShift3) % Columns], 3)] ^ k[c];
    }
    // Each new column reads four old ones, so s changes only when t is complete.
    for (int c = 0; c < Columns; ++c) s[c] = t[c];
  }
  const uint32_t* k = &_encryptKeys[Rounds * Columns];
  // The last round has no MixColumns, so it takes the bare S-box instead of the round tables.
  const auto& sbox = kTables.sbox;
  for (int c = 0; c < Columns; ++c) {
    uint32_t w = Word(sbox[Byte(s[c], 0)], sbox[Byte(s[(c + kShift1) % Columns], 1)],
                      sbox[Byte(s[(c + kShift2) % Columns], 2)], sbox[Byte(s[(c + kShift3) % Columns], 3)]);
    Store(w ^ k[c], out + 4 * c);
  }
}

void Rijndael256::DecryptBlock(const uint8_t* in, uint8_t* out) const {
  const auto& td = kTables.decrypt;
  uint32_t s[Columns], t[Columns];
  for (int c = 0; c < Columns; ++c) s[c] = Load(in + 4 * c) ^ _decryptKeys[c];
  for (int round = 1; round < Rounds; ++round) {
    const uint32_t* k = &_decryptKeys[round * Columns];
    for (int c = 0; c < Columns; ++c) {
      // Rows move the opposite way to encryption; adding Columns first keeps the index from going
      // negative, so c = 0 with a shift of 3 reads column 5.
      t[c] = td[0][Byte(s[c], 0)] ^ td[1][Byte(s[(c + Columns - kShift1) % Columns], 1)] ^
             td[2][Byte(s[(c + Columns - kShift2) % Columns], 2)] ^
             td[3][Byte(s[(c + Columns - kShift3) % Columns], 3)] ^ k[c];
    }
    for (int c = 0; c < Columns; ++c) s[c] = t[c];
  }
  const uint32_t* k = &_decryptKeys[Rounds * Columns];
  const auto& inverse = kTables.inverse;
  for (int c = 0; c < Columns; ++c) {
    uint32_t w = Word(inverse[Byte(s[c], 0)], inverse[Byte(s[(c + Columns - kShift1) % Columns], 1)],
                      inverse[Byte(s[(c + Columns - kShift2) % Columns], 2)],
                      inverse[Byte(s[(c + Columns - kShift3) % Columns], 3)]);
    Store(w ^ k[c], out + 4 * c);
  }
}

std::vector<uint8_t> Rijndael256::EncryptCbc(const Block& iv, std::span<const uint8_t> plain) const {
  // Between 1 and 32: 31 bytes gain 1, while 0 or 32 bytes gain 32.
  const size_t padding = BlockSize - plain.size() % BlockSize;
  std::vector<uint8_t> out(plain.begin(), plain.end());
  out.resize(plain.size() + padding, static_cast<uint8_t>(padding));
  const uint8_t* previous = iv.data();
  for (size_t at = 0; at < out.size(); at += BlockSize) {
    for (size_t i = 0; i < BlockSize; ++i) out[at + i] ^= previous[i];
    EncryptBlock(&out[at], &out[at]);
    previous = &out[at];
  }
  return out;
}

std::vector<uint8_t> Rijndael256::DecryptCbc(const Block& iv, std::span<const uint8_t> cipher) const {
  if (cipher.empty() || cipher.size() % BlockSize != 0) {
    throw CryptoError("the cipher text is not a whole number of 32-byte blocks");
  }
  std::vector<uint8_t> out(cipher.size());
  const uint8_t* previous = iv.data();
  for (size_t at = 0; at < cipher.size(); at += BlockSize) {
    DecryptBlock(&cipher[at], &out[at]);
    for (size_t i = 0; i < BlockSize; ++i) out[at + i] ^= previous[i];
    // Chaining needs the cipher text, which is intact because the plain text goes to a separate
    // buffer.
    previous = &cipher[at];
  }
  // Every byte of the last block is looked at whatever the count says, so
  // the time taken does not tell where a wrong byte sits.
  const uint8_t count = out.back();
  unsigned bad = (count == 0) | (count > BlockSize);
  // A count above 32 cannot lead outside the last block, since the loop is bounded by BlockSize.
  for (size_t i = 0; i < BlockSize; ++i) {
    const unsigned inPadding = static_cast<unsigned>(i < count);
    bad |= inPadding & static_cast<unsigned>(out[out.size() - 1 - i] != count);
  }
  if (bad) throw CryptoError("the padding of the cipher text is wrong");
  out.erase(out.end() - count, out.end());
  return out;
}

}  // namespace platform
