/*
 * Holds the save encryption to recorded vectors: the same text, pass phrase, salt and iv must give
 * the same Base64, and decrypting must give the text back. The sealed bytes are 32 of salt, 32 of
 * iv and then 32-byte cipher blocks, and the bad inputs are cut from a valid text along those
 * borders. A failing call must both throw and log one error, which a shared helper checks. The
 * vectors are read from a fixture, which also supplies the pass phrase.
 */
#include "sdk/data/VantorEncryption.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/crypto/Base64.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/Pbkdf2.h"
#include "platform/crypto/Rijndael256.h"
#include "platform/json/Json.h"
#include "support/EngineTest.h"

using platform::Base64;
using platform::CryptoError;
using sdk::VantorEncryption;

namespace {

// Reads two digits per byte, so "00ff" gives 0 and 255. A single digit left at the end is ignored.
std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The text must not hold more bytes than the array, as the copy does not check. A shorter one
// leaves zeros at the end.
VantorEncryption::Entropy Entropy(const std::string& hex) {
  VantorEncryption::Entropy entropy{};
  std::vector<uint8_t> bytes = Hex(hex);
  std::copy(bytes.begin(), bytes.end(), entropy.begin());
  return entropy;
}

const platform::Json& SaveFormat() {
  // Parsed once, on first use. Being local to the function, it is ready whenever it is asked for,
  // also when the test parameters are built before a test runs.
  static const platform::Json format = platform::Json::parse(
      std::ifstream(FOOTBALL_SOURCE_DIR "/tests/fixtures/crypto/rijndael256-vectors.json"))["save_format"];
  return format;
}
std::string VectorPassPhrase() { return SaveFormat()["pass_phrase"]; }
// The encrypted "" of the vectors: salt, iv and one block of padding.
std::vector<uint8_t> EmptyTextSealed() { return *Base64::Decode(SaveFormat()["vectors"][0]["base64"].get<std::string>()); }

class VantorEncryptionTest : public testing_support::EngineTest {
 protected:
  // The failures provoked here log errors on purpose, so they are kept off the console. The
  // setting outlives the fixture, hence the reset in the destructor.
  VantorEncryptionTest() { engine::Debug::SetStderrEnabled(false); }
  ~VantorEncryptionTest() override { engine::Debug::SetStderrEnabled(true); }

  // Runs a call that must fail: one error line, the exception's message, and the exception itself.
  template <class Call>
  void ExpectLoggedFailure(Call call, const std::string& what, const std::string& reason = "") {
    // Taken before the call, so that lines logged earlier in the test are not counted.
    const size_t before = log.size();
    try {
      call();
      ADD_FAILURE() << what << ": no failure";
    } catch (const CryptoError& e) {
      ASSERT_EQ(log.size(), before + 1) << what;
      EXPECT_EQ(log.back().level, engine::LogLevel::Error) << what;
      EXPECT_EQ(log.back().message, std::string("[shell]: ") + e.what()) << what;
      // An empty reason is found in any message, which suits a case whose exact failure is not
      // fixed.
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << what << ": " << e.what();
    }
  }
};

TEST_F(VantorEncryptionTest, SaveFormatVectorsByteForByte) {
  ASSERT_FALSE(SaveFormat()["vectors"].empty());
  for (const auto& v : SaveFormat()["vectors"]) {
    const std::string text = v["text"];
    // Passing salt and iv makes the result repeatable. Without them two encryptions of one text
    // differ.
    EXPECT_EQ(VantorEncryption::Encrypt(text, VectorPassPhrase(), Entropy(v["salt"]), Entropy(v["iv"])), v["base64"])
        << text;
    EXPECT_EQ(VantorEncryption::Decrypt(v["base64"].get<std::string>(), VectorPassPhrase()), text);
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(VantorEncryptionTest, LengthsFreshnessAndTextsOutsideAscii) {
  // Padding is added even to a full block. Texts of 0 to 31 bytes fill one block: 96 sealed bytes,
  // 128 characters. A text of 32 bytes needs a second block: 128 sealed bytes, 172 characters.
  EXPECT_EQ(VantorEncryption::Encrypt("").size(), 128u);
  EXPECT_EQ(VantorEncryption::Encrypt(std::string(31, 'x')).size(), 128u);
  EXPECT_EQ(VantorEncryption::Encrypt(std::string(32, 'x')).size(), 172u);
  // Holds characters of two, three and four bytes. The literal is split before "ball" because b
  // and a are hex digits and would be read as part of the escape.
  const std::string text = "Fu\xc3\x9f" "ball \xe2\x80\x94 \xc3\xa9t\xc3\xa9 2026 \xe2\x9c\x93 \xf0\x9f\x8f\x86";
  const std::string first = VantorEncryption::Encrypt(text), second = VantorEncryption::Encrypt(text);
  EXPECT_NE(first, second) << "a fresh salt and iv each time";
  EXPECT_EQ(VantorEncryption::Decrypt(first), text);
  EXPECT_EQ(VantorEncryption::Decrypt(second), text);
  EXPECT_TRUE(VantorEncryption::IsValidPassPhrase(VectorPassPhrase()));
  // The third has the right length of 32 but ends in a space, and the fourth has 33 characters.
  for (const char* bad : {"", "short", "Xq7#vT2!mP9@kL4$wR6%nB8^cF3&zH5 ", "Xq7#vT2!mP9@kL4$wR6%nB8^cF3&zH5*!"}) {
    EXPECT_FALSE(VantorEncryption::IsValidPassPhrase(bad)) << bad;
  }
}

struct BadInput {
  std::string name;
  std::string text;
  std::string reason;  // part of the error's message
};

// GoogleTest finds this by the argument's namespace and uses it to show a parameter as readable
// text instead of raw bytes.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name << ": \"" << input.text << "\""; }

// Fixed inputs made from the vectors, each refused for a known reason.
std::vector<BadInput> BadInputs() {
  const std::vector<uint8_t> sealed = EmptyTextSealed();  // 96 bytes
  // At 63 bytes salt and iv are incomplete. At 64 they are whole but no cipher block follows, and
  // at 95 the only block lacks a byte.
  auto prefix = [&](size_t length) { return Base64::Encode(std::span(sealed).first(length)); };
  auto flipped = [&](size_t at) {
    std::vector<uint8_t> copy = sealed;
    copy[at] ^= 0x01;  // a bit of the iv flips the same bit of the padding block
    return Base64::Encode(copy);
  };
  std::vector<uint8_t> longer = sealed;
  longer.push_back(0);
  const std::string valid = SaveFormat()["vectors"][1]["base64"];
  return {
      {"not Base64", "this is not Base64!", "not Base64"},
      {"a line break", valid + "\n", "not Base64"},
      {"0 bytes", "", "too short: 0 bytes"},
      {"63 bytes", prefix(63), "too short: 63 bytes"},
      {"64 bytes", prefix(64), "whole number of 32-byte blocks"},
      {"95 bytes", prefix(95), "whole number of 32-byte blocks"},
      {"97 bytes", Base64::Encode(longer), "whole number of 32-byte blocks"},
      {"pad count 33", flipped(63), "padding"},
      {"first pad byte wrong", flipped(32), "padding"},
      {"wrong pass phrase", valid, ""},
  };
}

class DecryptBadInputTest : public VantorEncryptionTest, public testing::WithParamInterface<BadInput> {};

TEST_P(DecryptBadInputTest, LogsOnceAndThrows) {
  // No pass phrase is given, so Decrypt falls back on its default instead of the one the vectors
  // use. That turns the untouched vector into the wrong pass phrase case.
  ExpectLoggedFailure([&] { VantorEncryption::Decrypt(GetParam().text); }, GetParam().name, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Vectors, DecryptBadInputTest, testing::ValuesIn(BadInputs()));

TEST_F(VantorEncryptionTest, TextsThatAreNotUtf8AreRefusedBothWays) {
  // In UTF-8 the byte 0xE9 opens a three-byte character, and here nothing follows it.
  ExpectLoggedFailure([] { VantorEncryption::Encrypt("caf\xe9"); }, "encrypting Latin-1", "not UTF-8");
  // A well-sealed cipher text whose content is not UTF-8.
  const auto& v = SaveFormat()["vectors"][0];
  // Encrypt would refuse this text, so it is sealed by hand. The key must be derived just as
  // Decrypt derives it, or the failure would come from garbled padding and not from the content.
  std::vector<uint8_t> key = platform::Pbkdf2::HmacSha1(VectorPassPhrase(), Hex(v["salt"]), 1000, 32);
  platform::Rijndael256::Key fixedKey;
  std::copy(key.begin(), key.end(), fixedKey.begin());
  const auto iv = Entropy(v["iv"]);
  const std::vector<uint8_t> plain = {'o', 'k', 0xC0, 0xAF};  // an overlong "/"
  std::vector<uint8_t> sealed = Hex(v["salt"]);
  // The order matters: salt, iv, then cipher text, as Decrypt expects them.
  sealed.insert(sealed.end(), iv.begin(), iv.end());
  std::vector<uint8_t> cipher = platform::Rijndael256(fixedKey).EncryptCbc(iv, plain);
  sealed.insert(sealed.end(), cipher.begin(), cipher.end());
  ExpectLoggedFailure([&] { VantorEncryption::Decrypt(Base64::Encode(sealed), VectorPassPhrase()); }, "decrypting",
                      "not UTF-8");
}

}  // namespace
