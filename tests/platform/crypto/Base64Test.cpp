#include "platform/crypto/Base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using platform::Base64;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Base64Test, KnownAnswersEncodeAndDecode) {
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

TEST(Base64Test, InvalidTextIsAbsent) {
  for (const std::string text : {"Zg", "Zg=", "Zm9vY", "Zm9v\n", " Zm9v", "Zm!v", "Z=g=", "Zg==Zm8=", "====", "A==="}) {
    EXPECT_FALSE(Base64::Decode(text)) << text;
  }
  EXPECT_FALSE(Base64::Decode(std::string("Zm\0v", 4)));
}

// Other encoders may leave the unused low bits of the last character set;
// such text decodes as if they were zero, and encoding stays canonical.
TEST(Base64Test, NonZeroTrailingBitsAreAccepted) {
  const std::vector<uint8_t> bytes = {0x49, 0x2a, 0xd2, 0xae};
  EXPECT_EQ(Base64::Decode("SSrSrr=="), bytes);
  EXPECT_EQ(Base64::Decode("SSrSrg=="), bytes);
  EXPECT_EQ(Base64::Encode(bytes), "SSrSrg==");
  EXPECT_EQ(Base64::Decode("Zm9="), Bytes("fo"));
}

}  // namespace
