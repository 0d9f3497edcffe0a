/*
 * Checks that values written by CacheCodec survive being turned into JSON text and read back, and
 * that numbers which do not fit the requested type are refused.
 */
#include "sdk/data/CacheCodec.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

using sdk::CacheCodec;

namespace {

// Goes through text, not just a JSON value, so digits lost in printing would show.
float ThroughText(float value) {
  return CacheCodec<float>::Read(platform::Json::parse(CacheCodec<float>::Write(value).dump()));
}

TEST(CacheCodecTest, FloatsReadBackBitForBit) {
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) {
    float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    // Bits are compared because -0.0 equals 0.0 and a lost sign would go unseen.
    ASSERT_EQ(std::bit_cast<uint32_t>(ThroughText(value)), std::bit_cast<uint32_t>(value)) << value;
  }
  for (float value : {0.0f, -0.0f, 1e-45f, 3.4028235e38f, 0.1f, 16777217.0f}) {
    EXPECT_EQ(std::bit_cast<uint32_t>(ThroughText(value)), std::bit_cast<uint32_t>(value)) << value;
  }
  EXPECT_EQ(CacheCodec<float>::Write(std::nanf("")).dump(), "null");
  EXPECT_TRUE(std::isnan(ThroughText(std::nanf(""))));
}

TEST(CacheCodecTest, ShapesOfEngineValues) {
  EXPECT_EQ(CacheCodec<engine::Quaternion>::Write({0, 0, 0, 1}).dump(), R"({"x":0.0,"y":0.0,"z":0.0,"w":1.0})");
  EXPECT_EQ(CacheCodec<engine::Color>::Write({1, 0.5f, 0, 1}).dump(), R"({"r":1.0,"g":0.5,"b":0.0,"a":1.0})");
  EXPECT_EQ(CacheCodec<engine::Vector2>::Read(platform::Json::parse(R"({"y":2,"x":1})")), engine::Vector2(1, 2));
  // 3000000000 is above the largest 32-bit int, 2147483647, and must throw instead of wrapping.
  EXPECT_THROW(CacheCodec<int>::Read(platform::Json(3000000000LL)), std::invalid_argument);
  EXPECT_THROW(CacheCodec<uint8_t>::Read(platform::Json(-1)), std::invalid_argument);
  EXPECT_THROW(CacheCodec<bool>::Read(platform::Json(1)), std::invalid_argument);
}

}  // namespace
