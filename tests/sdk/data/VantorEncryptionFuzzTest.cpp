// Thousands of random and mutated texts through Decrypt: it must never crash,
// hang or trip a sanitizer, and every failure must be one logged error,
// thrown on. Seeded, so a failing case can be found again.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/crypto/CryptoError.h"
#include "sdk/data/VantorEncryption.h"
#include "support/EngineTest.h"

using sdk::VantorEncryption;

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

class VantorEncryptionFuzzTest : public testing_support::EngineTest {
 protected:
  VantorEncryptionFuzzTest() { engine::Debug::SetStderrEnabled(false); }
  ~VantorEncryptionFuzzTest() override { engine::Debug::SetStderrEnabled(true); }

  // One text through Decrypt: a result logs nothing, a failure logs its message once.
  void Feed(const std::string& text) {
    const size_t before = log.size();
    try {
      VantorEncryption::Decrypt(text);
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
  const std::string samples[] = {VantorEncryption::Encrypt(""), VantorEncryption::Encrypt("{\"coins\":120}"),
                                 VantorEncryption::Encrypt(std::string(70, 'x'))};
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
    Feed(text);
  }
  // About 23 of the 1500 pass (sd 3.5; the salt and IV differ per run): texts a mutation left as they were,
  // and garbled ones that meet the padding check by chance, about one time in 256.
  EXPECT_LT(_accepted, 60) << "the padding check lets garbled texts through";
}

}  // namespace
