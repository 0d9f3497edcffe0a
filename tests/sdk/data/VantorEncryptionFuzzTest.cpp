// Thousands of random and mutated texts through Decrypt: it must never crash,
// hang or trip a sanitizer, and every failure must be one logged error,
// thrown on. Seeded and mutating the fixed texts of the vectors file, so a
// run is the same every time and a failing case can be found again.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/crypto/CryptoError.h"
#include "platform/json/Json.h"
#include "sdk/data/VantorEncryption.h"
#include "support/EngineTest.h"

using sdk::VantorEncryption;

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

const platform::Json& SaveFormat() {
  static const platform::Json format = platform::Json::parse(
      std::ifstream(FOOTBALL_SOURCE_DIR "/tests/fixtures/crypto/rijndael256-vectors.json"))["save_format"];
  return format;
}

class VantorEncryptionFuzzTest : public testing_support::EngineTest {
 protected:
  VantorEncryptionFuzzTest() { engine::Debug::SetStderrEnabled(false); }
  ~VantorEncryptionFuzzTest() override { engine::Debug::SetStderrEnabled(true); }

  // One text through Decrypt: a result logs nothing, a failure logs its message once.
  bool Feed(const std::string& text) {
    const size_t before = log.size();
    try {
      VantorEncryption::Decrypt(text, SaveFormat()["pass_phrase"].get<std::string>());
      EXPECT_EQ(log.size(), before) << text;
      return true;
    } catch (const platform::CryptoError& e) {
      EXPECT_EQ(log.size(), before + 1) << text;
      EXPECT_EQ(log.back().message, std::string("[shell]: ") + e.what()) << text;
      return false;
    }
  }

  std::mt19937 _random{20261224};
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
  std::vector<std::string> samples;
  for (const auto& v : SaveFormat()["vectors"]) samples.push_back(v["base64"]);
  std::uniform_int_distribution<int> kind(0, 4), byte(0, 255);
  int changedButAccepted = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::string& sample = samples[static_cast<size_t>(i) % samples.size()];
    std::string text = sample;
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
    if (Feed(text) && text != sample) ++changedButAccepted;
  }
  // CBC without authentication: a changed iv character changes the first
  // block's text, which may still be UTF-8, and a garbled last block passes
  // the padding check about one time in 256. Nothing more gets through.
  EXPECT_LT(changedButAccepted, 40) << changedButAccepted;
}

}  // namespace
