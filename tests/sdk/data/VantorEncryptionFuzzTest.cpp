// Thousands of random and mutated texts through Decrypt: it must never crash,
// hang or trip a sanitizer, and every failure must be one logged error,
// thrown on. Seeded, so a failing case can be found again.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/crypto/Base64.h"
#include "platform/crypto/CryptoError.h"
#include "sdk/data/VantorEncryption.h"
#include "support/EngineTest.h"

using sdk::VantorEncryption;

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
// With a given pass phrase, salt and iv the samples, and so the count of
// accepted mutations, are the same on every run.
constexpr char kPassPhrase[] = "fuzz-pass-phrase-of-32-chars-ok!";
constexpr VantorEncryption::Entropy kSalt{1, 2, 3}, kIv{4, 5, 6};

class VantorEncryptionFuzzTest : public testing_support::EngineTest {
 protected:
  VantorEncryptionFuzzTest() { engine::Debug::SetStderrEnabled(false); }
  ~VantorEncryptionFuzzTest() override { engine::Debug::SetStderrEnabled(true); }

  // One text through Decrypt: a result logs nothing, a failure logs its message once.
  void Feed(const std::string& text) {
    const size_t before = log.size();
    try {
      VantorEncryption::Decrypt(text, kPassPhrase);
      EXPECT_EQ(log.size(), before) << text;
      ++_accepted;
    } catch (const platform::CryptoError& e) {
      ASSERT_EQ(log.size(), before + 1) << text;
      EXPECT_EQ(log.back().message, std::string("[shell]: ") + e.what()) << text;
    }
  }

  std::mt19937 _random{20261224};
  int _accepted = 0;
};

TEST_F(VantorEncryptionFuzzTest, RandomTexts) {
  std::uniform_int_distribution<size_t> length(0, 260), letter(0, sizeof kAlphabet - 2);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 1500; ++i) {
    std::string text(length(_random), '\0');
    for (char& c : text) c = i % 4 == 0 ? static_cast<char>(byte(_random)) : kAlphabet[letter(_random)];
    Feed(text);
  }
}

TEST_F(VantorEncryptionFuzzTest, MutatedEncryptions) {
  const std::string samples[] = {VantorEncryption::Encrypt("", kPassPhrase, kSalt, kIv),
                                 VantorEncryption::Encrypt("{\"coins\":120}", kPassPhrase, kSalt, kIv),
                                 VantorEncryption::Encrypt(std::string(70, 'x'), kPassPhrase, kSalt, kIv)};
  std::uniform_int_distribution<int> kind(0, 4), byte(0, 255);
  for (int i = 0; i < 1500; ++i) {
    std::string text = samples[i % 3];
    std::uniform_int_distribution<size_t> at(0, text.size() - 1);
    switch (kind(_random)) {
      case 0:
        text[at(_random)] = kAlphabet[at(_random) % (sizeof kAlphabet - 1)];
        break;
      case 1:
        text.erase(at(_random), 1 + at(_random) % 8);
        break;
      case 2:
        text.insert(at(_random), 4, 'A');
        break;
      case 3:
        text.resize(at(_random));
        break;
      default:
        text[at(_random)] = static_cast<char>(byte(_random));
        break;
    }
    // A change of a character's unused trailing bits (or to the same character)
    // leaves the sealed bytes as they were: not a garbled text.
    if (platform::Base64::Decode(text) == platform::Base64::Decode(samples[i % 3])) continue;
    Feed(text);
  }
  EXPECT_LT(_accepted, 30) << "a garbled text passes the padding check about one time in 256";
}

}  // namespace
