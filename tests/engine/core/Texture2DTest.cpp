/*
 * Encodes textures to PNG, loads them back and checks that everything else is turned away. Bad
 * image bytes make LoadImage return false and leave the texture's size and pixels alone, while a
 * bad size or pixel position in a direct call throws. Most broken inputs are made by patching
 * bytes of a freshly encoded 1 x 1 PNG.
 */
#include "engine/core/Texture2D.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Color32;
using engine::Texture2D;

namespace {

TEST(Texture2DTest, PngRoundTripKeepsSizeAndPixels) {
  // Width and height differ, so swapping them anywhere on the way would show.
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
  // Half a PNG still begins with a correct signature, so the refusal has to come from further in.
  truncated.resize(truncated.size() / 2);
  const std::string text = "not an image";
  for (const auto& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>(text.begin(), text.end()), truncated}) {
    EXPECT_FALSE(texture.LoadImage(bytes));
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.height(), 2);
    EXPECT_EQ(texture.pixels(), before);
  }
}

// A file that cannot be opened gives an empty vector, which LoadImage would refuse as well. The
// caller therefore asserts that the bytes are not empty.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only PNG is decoded: crafted files of other formats once wrote out of
// bounds, looped for ever or decoded to hundreds of megabytes.
TEST(Texture2DTest, OtherFormatsAndOversizedPngHeadersAreRefused) {
  std::vector<std::vector<uint8_t>> cases;
  for (const char* name :
       {"texture-jpeg-dht-oob.jpg", "texture-hdr-rle-infinite-loop.hdr", "texture-tga-18b-slow.bin"}) {
    cases.push_back(ReadFile(std::string(FOOTBALL_SOURCE_DIR "/fuzz/regressions/texture/") + name));
    ASSERT_FALSE(cases.back().empty()) << name;
  }
  std::vector<uint8_t> wide = Texture2D(1, 1).EncodeToPNG();
  // A PNG starts with 8 signature bytes, then 4 of length and 4 of chunk type, so the width fills
  // bytes 16 to 19 and the height 20 to 23, highest byte first.
  wide[16] = 0x7f;  // the header's width: 2^31 - 16M
  cases.push_back(wide);
  std::vector<uint8_t> noSignature = Texture2D(1, 1).EncodeToPNG();
  noSignature[1] = 'Q';
  cases.push_back(noSignature);
  for (size_t i = 0; i < cases.size(); ++i) {
    Texture2D texture(1, 1);
    EXPECT_FALSE(texture.LoadImage(cases[i])) << "case " << i;
    EXPECT_EQ(texture.width(), 1);
  }
}

// Refused from the header, before the decoder allocates anything.
TEST(Texture2DTest, ImagesOverTheImageSizeAreRefused) {
  const struct {
    int width, height;
    bool loads;
  } cases[] = {{Texture2D::MaxImageSize, 2, true}, {2, Texture2D::MaxImageSize, true},
               {Texture2D::MaxImageSize + 1, 1, false}, {1, Texture2D::MaxImageSize + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Texture2D texture(1, 1);
    // The encoder's side builds textures of MaxImageSize + 1, so the constructor's own limit,
    // MaxSize, must stay above MaxImageSize.
    EXPECT_EQ(texture.LoadImage(Texture2D(c.width, c.height).EncodeToPNG()), c.loads);
    EXPECT_EQ(texture.width(), c.loads ? c.width : 1);
  }
  // A small file declaring 16384 x 16384 (2 GB of pixels to decode).
  std::vector<uint8_t> huge = Texture2D(1, 1).EncodeToPNG();
  // Bytes 18 and 22 count in 256s: 0x40 x 256 = 16384, to which the low byte's 1 still adds.
  huge[18] = huge[22] = 0x40;
  EXPECT_FALSE(Texture2D(1, 1).LoadImage(huge));
}

TEST(Texture2DTest, SizesAndPixelsOutsideTheTextureThrow) {
  EXPECT_THROW(Texture2D(0, 1), std::invalid_argument);
  EXPECT_THROW(Texture2D(1, -1), std::invalid_argument);
  EXPECT_THROW(Texture2D(Texture2D::MaxSize + 1, 1), std::invalid_argument);
  Texture2D texture(2, 3);
  // Positions count from zero, so x = 2 is the first one outside a width of 2.
  EXPECT_THROW(texture.GetPixel(2, 0), std::out_of_range);
  EXPECT_THROW(texture.SetPixel(0, -1, {}), std::out_of_range);
}

}  // namespace
