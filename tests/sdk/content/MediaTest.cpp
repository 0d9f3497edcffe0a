#include "sdk/content/Media.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/net/AssetBundleCache.h"
#include "sdk/cloud/VantorError.h"
#include "sdk/content/CachedImage.h"
#include "sdk/content/MediaSettings.h"
#include "sdk/data/DataCache.h"
#include "sdk/services/ShellStaticData.h"
#include "../cloud/CloudTest.h"
#include "support/ZipBytes.h"

namespace {

using platform::JsonNode;
using sdk::Media;

// Encodes a picture of one colour, so that a test can recognise it by its size and a single pixel.
// The bytes are returned as a string because that is what an answer's body takes.
std::string Png(int width, int height, engine::Color32 color) {
  engine::Texture2D texture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) texture.SetPixel(x, y, color);
  }
  std::vector<uint8_t> png = texture.EncodeToPNG();
  return std::string(png.begin(), png.end());
}

// A bundle named `name` holding "a.txt".
std::string BundleZip(const std::string& name, const std::string& content) {
  return testing_support::ZipBytes({{"bundle.json", R"({"name":")" + name + R"(","assets":["a.txt"]})"}, {"a.txt", content}});
}

TEST(MediaUrlTest, SplitsUrlsIntoSpriteIdAndSuffix) {
  struct Case {
    const char* url;
    std::optional<std::pair<std::string, std::string>> split;
  };
  // The id loses the scheme and the extension, and the suffix is whatever follows the first
  // question mark, so "v=2?w=3" stays in one piece. A text without a scheme gives no split at all,
  // which differs from a URL whose suffix is empty.
  for (const Case& c : {Case{"https://h/a/b.png?v=2", std::pair{"h/a/b", "v=2"}},
                        Case{"https://h/a/b.png", std::pair{"h/a/b", ""}},
                        Case{"https://h/a/b.png?v=2?w=3", std::pair{"h/a/b", "v=2?w=3"}},
                        Case{"https://h/a/b", std::pair{"h/a/b", ""}},
                        Case{"h/a/b.png", std::nullopt}, Case{"", std::nullopt}}) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Media::GetSplittedURL(c.url), c.split);
  }
  // A bundle's address splits into its folder and its file name, without scheme, extension or
  // query.
  EXPECT_EQ(Media::GetAssetBundleInfos("https://h/bundles/levels.zip?v=1"), (std::pair<std::string, std::string>{"h/bundles", "levels"}));
  EXPECT_EQ(Media::LocalPath("h/a/b"), "medias/h/a/b.json");
}

TEST(CachedImageTest, ComparesSuffixes) {
  struct Case {
    std::optional<std::string> mine, other;
    bool equal;
  };
  // An absent suffix and an empty one count as the same; otherwise the texts must match exactly.
  // The image plays no part, so it may be null here.
  for (const Case& c : {Case{std::nullopt, std::nullopt, true}, Case{"", std::nullopt, true}, Case{std::nullopt, "", true},
                        Case{"", "v=1", false}, Case{"v=1", "v=1", true}, Case{"v=1", "v=2", false},
                        Case{"v=1", std::nullopt, false}}) {
    SCOPED_TRACE(c.mine.value_or("(absent)") + " / " + c.other.value_or("(absent)"));
    EXPECT_EQ(sdk::CachedImage(c.mine, nullptr).SuffixEquals(c.other), c.equal);
  }
}

class MediaTest : public CloudTest {
 protected:
  MediaTest() {
    // A new store for each test keeps images cached by one test from being found by the next.
    sdk::ShellStaticData::SetInstance(std::make_shared<sdk::ShellStaticData>());
    auto settings = std::make_shared<sdk::MediaSettings>();
    settings->MediaDomain = "https://media.test";
    settings->StorageBucket = "https://bucket.test/medias";
    sdk::MediaSettings::SetInstance(settings);
  }

  // Two different cases give null here: no value at all, and a value that is a null sprite. A test
  // that expects null must therefore check first that the promise resolved. The pointer owns
  // nothing and is good only while something else holds the sprite.
  static engine::Sprite* Get(const std::optional<Media::SpritePtr>& value) { return value ? value->get() : nullptr; }

  std::string Url(const std::string& path) const { return backend.url() + path; }

  void ServeFile(const std::string& path, std::string body, std::string etag = {}, int delay = 0) {
    tools::BackendAnswer answer;
    answer.kind = tools::BackendAnswer::Kind::File;
    answer.body = std::move(body);
    // The type says PNG whatever the body holds, so files that are refused below are refused for
    // their bytes.
    answer.contentType = "image/png";
    answer.etag = std::move(etag);
    answer.delayMilliseconds = delay;
    backend.SetRoute(path, answer);
  }
};

TEST_F(MediaTest, ServesOnlyImagesOfTheLocalCache) {
  // Width and height differ so that swapping them would show.
  auto sprite = std::make_shared<engine::Sprite>(
      engine::Sprite::Whole(std::make_shared<engine::Texture2D>(3, 2), {0.5f, 0.5f}));
  Media::CacheImage("https://media.test/icons/coin.png?v=2", sprite, false);
  std::string stored = sdk::ShellStaticData::Instance()->Get("medias/media.test/icons/coin.json", "");
  EXPECT_TRUE(stored.starts_with(R"({"suffix":"v=2","image64":")")) << stored;

  // The bucket's address is rewritten to the media domain, whose image is cached.
  auto cached = Media::GetSprite("https://bucket.test/medias/icons/coin.png?v=3", false, false);
  // The entry was stored with "v=2" and the request says "v=3", yet the stored image is given, and
  // without waiting for a frame. With both flags false a different suffix does not rule it out.
  ASSERT_TRUE(cached.IsResolved());
  engine::Sprite* decoded = Get(ValueOf(cached));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->width, 3);
  EXPECT_EQ(decoded->height, 2);
  // An image read from the store has its pivot in the middle, while a downloaded one has it at 0,
  // as the download test shows.
  EXPECT_EQ(decoded->pivot.x, 0.5f);

  struct Case {
    std::optional<std::string> url;
    std::string etag;
    std::string failure;
  };
  // The first address is in the cache and would resolve without an ETag; passing one asks for a
  // check with the server, which is not allowed here. The second was never cached, and the last
  // two fail before any lookup because the address is absent or has no scheme.
  for (const Case& c : {Case{"https://media.test/icons/coin.png", "\"e1\"",
                             "Not allowed to download distant image: https://media.test/icons/coin.png"},
                        Case{"https://media.test/icons/other.png", "",
                             "Not allowed to download distant image: https://media.test/icons/other.png"},
                        Case{std::nullopt, "", "Missing url"}, Case{"no-scheme/x.png", "", "Wrong url : no-scheme/x.png"}}) {
    SCOPED_TRACE(c.url.value_or("(absent)"));
    auto refused = Media::GetSprite(c.url, false, false, c.etag);
    ASSERT_TRUE(refused.IsRejected());
    EXPECT_EQ(FailureOf(refused), c.failure);
  }
  EXPECT_EQ(backend.RequestCount(), 0u);  // nothing was downloaded

  // A stored entry that is no image counts as none; removing one forgets it.
  sdk::ShellStaticData::Instance()->Set("medias/media.test/icons/bad.json", R"({"suffix":null,"image64":"bm90IGEgcG5n"})");
  EXPECT_TRUE(Media::GetSprite("https://media.test/icons/bad.png", false, false).IsRejected());
  Media::RemoveImage("https://media.test/icons/coin.png");
  EXPECT_EQ(Media::LoadLocalSprite("media.test/icons/coin"), nullptr);
  EXPECT_EQ(Media::LoadLocalSprite(std::nullopt), nullptr);
}

TEST_F(MediaTest, DownloadsImagesOneAtATimeInCallOrder) {
  ServeFile("/slow.png", Png(4, 4, {255, 0, 0, 255}), "\"slow-1\"", 150);
  ServeFile("/fast.png", Png(2, 2, {0, 255, 0, 255}), "\"fast-1\"");
  ServeFile("/text.png", "this is no image");
  // A PNG whose header asks for 20000 x 20000 pixels: over Texture2D's limit, refused before decoding.
  std::string huge = Png(1, 1, {0, 0, 0, 255});
  huge[16] = 0, huge[17] = 0, huge[18] = 0x4E, huge[19] = 0x20, huge[20] = 0, huge[21] = 0, huge[22] = 0x4E, huge[23] = 0x20;
  ServeFile("/huge.png", huge);
  // A real image one pixel wider than images may be.
  ServeFile("/wide.png", Png(engine::Texture2D::MaxImageSize + 1, 1, {0, 0, 0, 255}));
  // Only PNG is decoded: a JPEG (here one that once wrote out of bounds in the decoder) is no image.
  std::ifstream jpeg(FOOTBALL_SOURCE_DIR "/fuzz/regressions/texture/texture-jpeg-dht-oob.jpg", std::ios::binary);
  ASSERT_TRUE(jpeg);
  ServeFile("/photo.jpg", std::string(std::istreambuf_iterator<char>(jpeg), std::istreambuf_iterator<char>()));
  auto slow = Media::DownloadInPool(Url("/slow.png"));
  auto missing = Media::DownloadInPool(Url("/missing.png"));
  auto text = Media::DownloadInPool(Url("/text.png"));
  auto large = Media::DownloadInPool(Url("/huge.png"));
  auto wide = Media::DownloadInPool(Url("/wide.png"));
  auto photo = Media::DownloadInPool(Url("/photo.jpg"));
  auto fast = Media::DownloadInPool(Url("/fast.png"));
  EXPECT_EQ(Media::pendingDownloads(), 7u);
  ASSERT_TRUE(StepUntilSettled(fast));
  std::vector<std::string> order;
  for (const auto& request : backend.Requests()) order.push_back(request.path);
  EXPECT_EQ(order, (std::vector<std::string>{"/slow.png", "/missing.png", "/text.png", "/huge.png", "/wide.png",
                                              "/photo.jpg", "/fast.png"}));

  engine::Sprite* first = Get(ValueOf(slow));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->texture->name(), "slow-1");
  EXPECT_EQ(first->texture->GetPixel(0, 0), (engine::Color32{255, 0, 0, 255}));
  EXPECT_EQ(first->pivot.x, 0.0f);
  ASSERT_NE(Get(ValueOf(fast)), nullptr);
  EXPECT_EQ(Get(ValueOf(fast))->width, 2);
  EXPECT_EQ(FailureOf(missing), "HTTP error 404");
  EXPECT_EQ(FailureOf(text), "No image found at " + Url("/text.png") + ", responseCode: 200");
  EXPECT_EQ(FailureOf(large), "No image found at " + Url("/huge.png") + ", responseCode: 200");
  EXPECT_EQ(FailureOf(wide), "No image found at " + Url("/wide.png") + ", responseCode: 200");
  EXPECT_EQ(FailureOf(photo), "No image found at " + Url("/photo.jpg") + ", responseCode: 200");
  EXPECT_EQ(Media::pendingDownloads(), 0u);
}

TEST_F(MediaTest, AnImageWithItsCurrentEtagIsNotModified) {
  ServeFile("/coin.png", Png(2, 2, {1, 2, 3, 255}), "\"v7\"");
  auto current = Media::DownloadInPool(Url("/coin.png"), "\"v7\"");
  ASSERT_TRUE(StepUntilSettled(current));
  // Not modified is a success whose sprite is null, so the caller must keep the image it has and
  // not treat null as an error.
  ASSERT_TRUE(current.IsResolved()) << FailureOf(current).value_or("");
  EXPECT_EQ(Get(ValueOf(current)), nullptr);
  EXPECT_EQ(backend.Requests().back().Header("If-None-Match"), "\"v7\"");

  auto changed = Media::DownloadInPool(Url("/coin.png"), "\"v6\"");
  ASSERT_TRUE(StepUntilSettled(changed));
  ASSERT_NE(Get(ValueOf(changed)), nullptr);
  // An outdated ETag brings the whole image, and its name carries the new tag.
  EXPECT_EQ(Get(ValueOf(changed))->texture->name(), "v7");

  // A connection that fails is a VantorError with the engine's text.
  backend.SetRoute("/drop.png", tools::BackendAnswer{tools::BackendAnswer::Kind::Drop});
  auto dropped = Media::DownloadInPool(Url("/drop.png"));
  ASSERT_TRUE(StepUntilSettled(dropped));
  bool vantorError = false;
  // The exception is rethrown to look at its type and code, which the failure text alone would not
  // tell. Any other type leaves the flag false.
  dropped.Catch([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const sdk::VantorError& error) {
      vantorError = error.Code == sdk::ERROR_STATUS::UNKNOWN_ERROR;
    } catch (...) {
    }
  });
  EXPECT_TRUE(vantorError);
}

// MD5("levels") begins 03 73 b5 e3: little-endian, -474648957.
TEST(MediaBundleVersionTest, IsTheSameOnEveryRun) {
  EXPECT_EQ(Media::AssetBundleVersion("levels"), -474648957);
  // The second name is put together at run time, so the number must depend on the characters
  // alone.
  EXPECT_EQ(Media::AssetBundleVersion("levels"), Media::AssetBundleVersion(std::string("lev") + "els"));
  EXPECT_NE(Media::AssetBundleVersion("levels-2"), Media::AssetBundleVersion("levels"));
}

TEST_F(MediaTest, DownloadsABundleOnceIntoTheVersionedCache) {
  tools::BackendAnswer answer;
  answer.kind = tools::BackendAnswer::Kind::File;
  answer.body = BundleZip("levels", "first");
  backend.SetRoute("/bundles/levels.zip", answer);
  answer.body = "not a zip";
  backend.SetRoute("/bundles/broken.zip", answer);

  // The download waits for the cache to have its folder.
  auto bundle = Media::DownloadAssetBundle(Url("/bundles/levels.zip"), "levels-v1");
  Step(5);
  EXPECT_TRUE(bundle.IsPending());
  engine::AssetBundleCache::SetRoot(dataFolder.path() / "AssetBundles");
  ASSERT_TRUE(StepUntilSettled(bundle));
  ASSERT_TRUE(bundle.IsResolved()) << FailureOf(bundle).value_or("");
  EXPECT_EQ(*(*ValueOf(bundle))->LoadAsset("a.txt"), "first");
  // The version is signed but the cache takes an unsigned number. The cast keeps the bits, so a
  // negative one such as -474648957 becomes 3820318339; each cache lookup must convert the same
  // way to find the entry.
  uint32_t version = static_cast<uint32_t>(Media::AssetBundleVersion("levels-v1"));
  EXPECT_TRUE(engine::AssetBundleCache::IsVersionCached("levels", version));

  // The same version again comes from the cache.
  backend.ClearRequests();
  auto again = Media::DownloadAssetBundle(Url("/bundles/levels.zip"), "levels-v1");
  ASSERT_TRUE(StepUntilSettled(again));
  ASSERT_TRUE(again.IsResolved());
  EXPECT_EQ(backend.RequestCount(), 0u);

  auto broken = Media::DownloadAssetBundle(Url("/bundles/broken.zip"), "v1");
  ASSERT_TRUE(StepUntilSettled(broken));
  EXPECT_TRUE(FailureOf(broken).value_or("").starts_with("asset bundle: not a zip archive"));
  // A file that cannot be opened as an archive must not take up its version, or later calls would
  // find it in the cache.
  EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached("broken", static_cast<uint32_t>(Media::AssetBundleVersion("v1"))));
  auto missing = Media::DownloadAssetBundle(Url("/bundles/none.zip"), "v1");
  ASSERT_TRUE(StepUntilSettled(missing));
  EXPECT_EQ(FailureOf(missing), "HTTP error 404");

  // Versions are remembered across runs and dropped with the bundle.
  Media::CacheAssetBundle("levels", "levels-v1", *ValueOf(bundle));
  // Resetting and starting again acts as a restart, so the name found next must come from what was
  // stored and not from memory.
  Media::ResetForTests();
  Media::Init();
  EXPECT_EQ(Media::assetBundleVersions().at("levels"), "levels-v1");
  Media::RemoveAssetBundleVersionName("levels");
  EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached("levels", version));
}

TEST_F(MediaTest, JsonFilesAreDownloadedOnceAndStored) {
  backend.SetRoutes(JsonNode::Parse(R"({"/files/config.json": {"kind": "garbage", "body": "{\"speed\": 3}"},
                                        "/files/list.json": {"kind": "garbage", "body": "[1, 2]"}})"));
  auto file = Media::GetJSONFile(Url("/files/config.json"));
  ASSERT_TRUE(StepUntilSettled(file));
  ASSERT_TRUE(file.IsResolved()) << FailureOf(file).value_or("");
  EXPECT_EQ((*ValueOf(file))["speed"].AsInt(), 3);
  // The key keeps the host with its port, which is why it is built from the backend's current
  // port. The file's own ".json" ending is not added a second time.
  EXPECT_TRUE(sdk::ShellStaticData::Instance()->hasKey("medias/127.0.0.1:" + std::to_string(backend.port()) + "/files/config.json"));
  backend.ClearRequests();
  auto stored = Media::GetJSONFile(Url("/files/config.json"));
  // A stored file resolves inside the call, with no frame needed.
  ASSERT_TRUE(stored.IsResolved());
  EXPECT_EQ(backend.RequestCount(), 0u);

  // The body is valid JSON but an array, and only an object is accepted.
  auto list = Media::GetJSONFile(Url("/files/list.json"));
  ASSERT_TRUE(StepUntilSettled(list));
  EXPECT_EQ(FailureOf(list), "Fail decode text to JSONObject format.");
}

}  // namespace
