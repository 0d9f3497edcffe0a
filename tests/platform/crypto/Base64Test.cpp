/*
 * Pins the Base64 codec from both sides. Fixed pairs tie down the text form, a pass over the byte
 * values checks that decoding undoes encoding, and the other tests settle which loosely written
 * texts are still read and which are refused. A refusal comes back as an empty result and not as
 * an exception, so results are compared directly with byte vectors.
 */
#include "platform/crypto/Base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using platform::Base64;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Base64Test, KnownAnswersEncodeAndDecode) {
  // Lengths 0 to 6 pass through the remainders of the 3-byte group, so endings with no, one and
  // two padding signs occur.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},         {"f", "Zg=="},     {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Base64::Encode(Bytes(plain)), encoded) << plain;
    EXPECT_EQ(Base64::Decode(encoded), Bytes(plain)) << encoded;
  }
}

TEST(Base64Test, AllByteValuesRoundTrip) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i));
  EXPECT_EQ(Base64::Decode(Base64::Encode(bytes)), bytes);
}

// Other encoders leave bits set after the last byte; stored texts they wrote
// stay readable, and what is written again is the canonical text.
TEST(Base64Test, TrailingBitsAreAcceptedAndWrittenCanonically) {
  // In "Zh==", Z is 011001 and h is 100001: the first eight bits give 0x66, and the leftover 0001
  // is dropped. Encoding writes zeros there, which turns h into g.
  const std::pair<std::string, std::string> cases[] = {{"SSrSrr==", "SSrSrg=="}, {"Zh==", "Zg=="}, {"Zm9=", "Zm8="}};
  for (const auto& [loose, canonical] : cases) {
    auto bytes = Base64::Decode(loose);
    ASSERT_TRUE(bytes) << loose;
    EXPECT_EQ(Base64::Decode(canonical), bytes) << loose;
    EXPECT_EQ(Base64::Encode(*bytes), canonical) << loose;
  }
}

TEST(Base64Test, InvalidTextIsAbsent) {
  for (const std::string text : {"Zg", "Zg=", "Zm9vY", "Zm9v\n", " Zm9v", "Zm!v", "Z=g=", "Zg==Zm8=", "====", "A==="}) {
    EXPECT_FALSE(Base64::Decode(text)) << text;
  }
  // The explicit length keeps the zero byte in the text; built from the literal alone, the string
  // would end after "Zm".
  EXPECT_FALSE(Base64::Decode(std::string("Zm\0v", 4)));
}

// The stored text of another encoder, with set trailing bits, stays readable.
TEST(Base64Test, NonCanonicalReproducerStaysReadable) {
  std::ifstream file(FOOTBALL_SOURCE_DIR "/fuzz/regressions/base64/base64-noncanonical.txt");
  std::string text;
  // getline drops the line end, which Decode would refuse as part of the text.
  ASSERT_TRUE(std::getline(file, text));
  EXPECT_EQ(Base64::Decode(text), (std::vector<uint8_t>{0x49, 0x2a, 0xd2, 0xae})) << text;
}

}  // namespace
