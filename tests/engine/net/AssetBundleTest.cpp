/*
 * Covers loading asset bundles from zip bytes and caching them on disk by name and version. A
 * bundle is an archive whose bundle.json names it and lists its assets; the tests build such
 * archives in memory, then load, read and unload them. A parameterised suite feeds in malformed
 * archives and expects each to be refused with the same exception type. The cache test works in a
 * temporary folder and checks that a bundle's name cannot steer a file outside the cache root.
 */
#include "engine/net/AssetBundle.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/AssetBundleCache.h"
#include "support/TempDir.h"
#include "support/ZipBytes.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string Zip(const Entries& entries) { return testing_support::ZipBytes(entries); }

const std::string kManifest = R"({"name":"levels","assets":["levels/a.json","b.txt"]})";

TEST(AssetBundleTest, LoadsTheListedAssetsAndUnloadsThem) {
  auto bundle = engine::AssetBundle::LoadFromMemory(
      Zip({{"bundle.json", kManifest}, {"levels/a.json", "{\"x\":1}"}, {"b.txt", "bee"}, {"extra", "not listed"}}));
  EXPECT_EQ(bundle->name(), "levels");
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"levels/a.json", "b.txt"}));
  EXPECT_FALSE(bundle->Contains("extra"));
  auto asset = bundle->LoadAsset("levels/a.json");
  EXPECT_EQ(*asset, "{\"x\":1}");
  // This compares the returned handles, not the text, so a second load must give back the same
  // object.
  EXPECT_EQ(bundle->LoadAsset("levels/a.json"), asset);  // loaded once
  EXPECT_THROW(bundle->LoadAsset("extra"), std::out_of_range);
  // Unload(false) keeps what was already loaded, so one asset still counts, but "b.txt" was not
  // loaded before and can no longer be. Unload(true) drops the loaded asset as well.
  bundle->Unload(false);
  EXPECT_EQ(bundle->loadedAssetCount(), 1u);
  EXPECT_THROW(bundle->LoadAsset("b.txt"), std::out_of_range);
  bundle->Unload(true);
  EXPECT_EQ(bundle->loadedAssetCount(), 0u);
}

struct BadBundle {
  const char* what;
  std::string bytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the short label for a parameter.
// Without it, a failure would print the struct as raw bytes.
void PrintTo(const BadBundle& c, std::ostream* out) { *out << c.what; }

class BadAssetBundleTest : public testing::TestWithParam<BadBundle> {};

TEST_P(BadAssetBundleTest, IsRefusedWithItsReason) {
  EXPECT_THROW(engine::AssetBundle::LoadFromMemory(GetParam().bytes), std::invalid_argument);
}

// The last three archives have a valid manifest with an empty asset list, so only the entry's name
// can cause the refusal. Names are thus checked even for entries the manifest does not list.
INSTANTIATE_TEST_SUITE_P(
    Refused, BadAssetBundleTest,
    testing::Values(BadBundle{"not a zip", "plain text, no archive"}, BadBundle{"empty bytes", ""},
                    BadBundle{"no manifest", Zip({{"a.json", "{}"}})},
                    BadBundle{"manifest not JSON", Zip({{"bundle.json", "{oops"}})},
                    BadBundle{"manifest without assets", Zip({{"bundle.json", R"({"name":"x"})"}})},
                    BadBundle{"listed asset missing", Zip({{"bundle.json", kManifest}, {"b.txt", "bee"}})},
                    BadBundle{"entry climbing out", Zip({{"bundle.json", R"({"name":"x","assets":[]})"},
                                                          {"../../etc/evil", "x"}})},
                    BadBundle{"absolute entry", Zip({{"bundle.json", R"({"name":"x","assets":[]})"},
                                                      {"/tmp/evil", "x"}})},
                    BadBundle{"backslash entry", Zip({{"bundle.json", R"({"name":"x","assets":[]})"},
                                                       {"a\\..\\..\\evil", "x"}})}));

TEST(AssetBundleTest, EntryNamesStayInTheirFolder) {
  for (const char* name : {"a", "a/b.png", "dir/", "a.b/c"}) EXPECT_TRUE(engine::AssetBundle::IsSafeEntryName(name)) << name;
  // Dots inside a component are fine, as in "a.b/c", but a component that is empty, "." or ".." is
  // not. A trailing slash, as in "dir/", is accepted.
  for (const char* name : {"", "/a", "a/../../b", "..", "./a", "a//b", "C:x", "a\\b", "a/./b"}) {
    EXPECT_FALSE(engine::AssetBundle::IsSafeEntryName(name)) << name;
  }
}

// The cache keeps each version as a file inside its folder, whatever the name.
TEST(AssetBundleCacheTest, KeepsVersionsInsideItsFolder) {
  testing_support::TempDir folder;
  // The cache is reached through static calls, so these checks must come before SetRoot and rely
  // on no earlier test in the process having set a root.
  EXPECT_FALSE(engine::AssetBundleCache::ready());
  EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached("levels", 1));
  engine::AssetBundleCache::SetRoot(folder.path() / "AssetBundles");
  ASSERT_TRUE(engine::AssetBundleCache::ready());
  for (const std::string name : {"levels", "../../escape", "/abs/path"}) {
    std::filesystem::path file = engine::AssetBundleCache::PathFor(name, 7);
    // Two levels up from the file must be the root, so a name containing slashes or ".." has to
    // end up as a single folder.
    EXPECT_EQ(file.parent_path().parent_path(), folder.path() / "AssetBundles") << name;
    engine::AssetBundleCache::Store(name, 7, "bytes of " + name);
    engine::AssetBundleCache::Store(name, 8, "newer");
    // Version 7 is still there after version 8 was stored, so a newer version does not replace an
    // older one.
    EXPECT_TRUE(engine::AssetBundleCache::IsVersionCached(name, 7));
    EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached(name, 9));
  }
  engine::AssetBundleCache::ClearAllCachedVersions("levels");
  EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached("levels", 7));
  EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached("levels", 8));
  EXPECT_TRUE(engine::AssetBundleCache::IsVersionCached("../../escape", 8));
  // Joined to the root unchanged, "../../escape" would climb out of both AssetBundles and the
  // temporary folder and land here.
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape"));
}

}  // namespace
