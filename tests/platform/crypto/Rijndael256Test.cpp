/*
 * Checks a cipher with 32-byte blocks against stored vectors, first block by block and then in CBC
 * mode with padding, along with the key derivation that belongs to it. The vector tests take hex
 * text from one shared JSON document and turn it into vectors or fixed arrays. The padding test
 * builds its own last blocks instead and checks which ones decryption refuses.
 */
#include "platform/crypto/Rijndael256.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/crypto/CryptoError.h"
#include "platform/crypto/Pbkdf2.h"
#include "platform/json/Json.h"

using platform::CryptoError;
using platform::Rijndael256;

namespace {

std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  // Reads whole pairs only, so a single digit left at the end is ignored: "0aff1" gives 0a and ff.
  for (size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

template <class Array>
Array Fixed(const std::string& hex) {
  // Starts zeroed, so shorter hex leaves zeros at the end. The hex must not hold more bytes than
  // the array, because the copy takes its length from the source.
  Array fixed{};
  std::vector<uint8_t> bytes = Hex(hex);
  std::copy(bytes.begin(), bytes.end(), fixed.begin());
  return fixed;
}

const platform::Json& Vectors() {
  // Parsed on the first call and kept until the program ends, so the references that the loops
  // take into it stay valid.
  static const platform::Json vectors =
      platform::Json::parse(std::ifstream(FOOTBALL_SOURCE_DIR "/tests/fixtures/crypto/rijndael256-vectors.json"));
  return vectors;
}

TEST(Rijndael256Test, SingleBlockVectorsBothWays) {
  // Without this an empty list would pass with nothing checked.
  ASSERT_FALSE(Vectors()["blocks"].empty());
  for (const auto& v : Vectors()["blocks"]) {
    Rijndael256 cipher(Fixed<Rijndael256::Key>(v["key"]));
    Rijndael256::Block out{};
    std::vector<uint8_t> plain = Hex(v["plain"]), expected = Hex(v["cipher"]);
    cipher.EncryptBlock(plain.data(), out.data());
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), expected) << v["key"];
    // Decrypts the fixture's cipher text and not the block just produced, so matching mistakes in
    // both directions cannot cancel out.
    cipher.DecryptBlock(expected.data(), out.data());
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), plain) << v["key"];
  }
}

TEST(Rijndael256Test, CbcVectorsWithPaddingBothWays) {
  ASSERT_FALSE(Vectors()["cbc"].empty());
  for (const auto& v : Vectors()["cbc"]) {
    Rijndael256 cipher(Fixed<Rijndael256::Key>(v["key"]));
    auto iv = Fixed<Rijndael256::Block>(v["iv"]);
    std::vector<uint8_t> plain = Hex(v["plain"]), expected = Hex(v["cipher"]);
    EXPECT_EQ(cipher.EncryptCbc(iv, plain), expected) << "plain " << v["plain"];
    EXPECT_EQ(cipher.DecryptCbc(iv, expected), plain) << "plain " << v["plain"];
  }
}

TEST(Rijndael256Test, SaveFormatKeysFromThePassPhrase) {
  const auto& format = Vectors()["save_format"];
  for (const auto& v : format["vectors"]) {
    // One pass phrase serves the whole list; the salt is what changes from key to key.
    EXPECT_EQ(platform::Pbkdf2::HmacSha1(format["pass_phrase"].get<std::string>(), Hex(v["salt"]), 1000, 32),
              Hex(v["key"]))
        << v["text"];
  }
}

// Last blocks whose padding is wrong in one place each: the count itself, or
// one pad byte near either end of a short or a whole-block pad.
TEST(Rijndael256Test, EveryPadByteIsChecked) {
  Rijndael256 cipher(Rijndael256::Key{7});
  const Rijndael256::Block iv{};
  // Seals exactly the given bytes, so the test decides what the padding check sees. EncryptCbc
  // would add padding of its own.
  auto decryptLast = [&](Rijndael256::Block last) {
    Rijndael256::Block sealed{};
    cipher.EncryptBlock(last.data(), sealed.data());  // with a zero iv, CBC of one block
    return cipher.DecryptCbc(iv, sealed);
  };
  // Writes count into the last count bytes over a 0xAA filler: padded(2) ends in AA 02 02. The
  // count may be at most 32, the size of the block.
  auto padded = [](uint8_t count) {
    Rijndael256::Block block;
    block.fill(0xAA);
    for (size_t i = 0; i < count; ++i) block[31 - i] = count;
    return block;
  };
  // The two ends of the valid range: one pad byte leaves 31 bytes of text, a whole block of
  // padding leaves none.
  EXPECT_EQ(decryptLast(padded(1)).size(), 31u);
  EXPECT_TRUE(decryptLast(padded(32)).empty());

  struct Bad {
    uint8_t count;
    int wrongFromEnd;  // -1: only the count is wrong
  };
  // With {5, 2}, bytes 27 to 31 hold 5 and byte 29 is flipped to 4, while the count in byte 31
  // stays right. {32, 31} does the same to byte 0.
  for (Bad bad : {Bad{0, -1}, Bad{33, -1}, Bad{255, -1}, Bad{2, 1}, Bad{5, 4}, Bad{5, 2}, Bad{32, 31}, Bad{32, 1}}) {
    // Counts above 32 would index before the block, so those cases start from the bare filler and
    // get just their last byte set.
    Rijndael256::Block block = padded(bad.count <= 32 ? bad.count : 0);
    block[31] = bad.count;
    if (bad.wrongFromEnd >= 0) block[31 - bad.wrongFromEnd] ^= 0x01;
    EXPECT_THROW(decryptLast(block), CryptoError) << "count " << int(bad.count) << ", wrong byte " << bad.wrongFromEnd;
  }
  // Nothing, one byte short of a block and one byte over it: cipher text has to be a positive
  // number of whole blocks.
  for (size_t length : {size_t{0}, size_t{31}, size_t{33}}) {
    EXPECT_THROW(cipher.DecryptCbc(iv, std::vector<uint8_t>(length)), CryptoError) << length << " bytes";
  }
}

}  // namespace
