#include "engine/core/Texture2D.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using engine::Color32;
using engine::Texture2D;

namespace {

TEST(Texture2DTest, PngRoundTripKeepsSizeAndPixels) {
  Texture2D source(3, 2);
  source.SetPixel(0, 0, {255, 0, 0, 255});
  source.SetPixel(2, 1, {10, 20, 30, 40});
  source.SetPixel(1, 1, {0, 0, 0, 0});

  Texture2D loaded(1, 1);
  ASSERT_TRUE(loaded.LoadImage(source.EncodeToPNG()));
  EXPECT_EQ(loaded.width(), 3);
  EXPECT_EQ(loaded.height(), 2);
  EXPECT_EQ(loaded.pixels(), source.pixels());
  EXPECT_EQ(loaded.GetPixel(2, 1), (Color32{10, 20, 30, 40}));
}

TEST(Texture2DTest, BytesThatAreNotAnImageLeaveTheTextureAsItWas) {
  Texture2D texture(2, 2);
  texture.SetPixel(1, 0, {1, 2, 3, 4});
  const std::vector<uint8_t> before = texture.pixels();

  std::vector<uint8_t> truncated = texture.EncodeToPNG();
  truncated.resize(truncated.size() / 2);
  const std::string text = "not an image";
  for (const auto& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>(text.begin(), text.end()), truncated}) {
    EXPECT_FALSE(texture.LoadImage(bytes));
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.height(), 2);
    EXPECT_EQ(texture.pixels(), before);
  }
}

TEST(Texture2DTest, SizesAndPixelsOutsideTheTextureThrow) {
  EXPECT_THROW(Texture2D(0, 1), std::invalid_argument);
  EXPECT_THROW(Texture2D(1, -1), std::invalid_argument);
  EXPECT_THROW(Texture2D(Texture2D::MaxSize + 1, 1), std::invalid_argument);
  Texture2D texture(2, 3);
  EXPECT_THROW(texture.GetPixel(2, 0), std::out_of_range);
  EXPECT_THROW(texture.SetPixel(0, -1, {}), std::out_of_range);
}

}  // namespace
