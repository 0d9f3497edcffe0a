/*
 * Builds zip archives in memory and checks that a bundle serves the assets its manifest lists, and
 * that malformed or falsified archives are refused with std::invalid_argument. Archives come from
 * Zip; Damaged may then falsify one header field while leaving the entry's data alone, and the
 * results feed the table of refusal cases. The last test covers a separate cache on disk, whose
 * root and state are static, so it checks the unset state before it sets a root.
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

// Needs both levels/a.json and b.txt in the archive; the refusal cases leave one out or damage an
// entry.
const std::string kManifest = R"({"name":"levels","assets":["levels/a.json","b.txt"]})";

TEST(AssetBundleTest, LoadsTheListedAssetsAndUnloadsThem) {
  auto bundle = engine::AssetBundle::LoadFromMemory(
      Zip({{"bundle.json", kManifest}, {"levels/a.json", "{\"x\":1}"}, {"b.txt", "bee"}, {"extra", "not listed"}}));
  EXPECT_EQ(bundle->name(), "levels");
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"levels/a.json", "b.txt"}));
  // Being in the archive is not enough: extra has an entry, but the manifest does not list it, so
  // LoadAsset throws for it too.
  EXPECT_FALSE(bundle->Contains("extra"));
  auto asset = bundle->LoadAsset("levels/a.json");
  EXPECT_EQ(*asset, "{\"x\":1}");
  EXPECT_EQ(bundle->LoadAsset("levels/a.json"), asset);  // loaded once
  EXPECT_THROW(bundle->LoadAsset("extra"), std::out_of_range);
  // Unload(false) ends further loading, even of the listed b.txt, but keeps the asset already
  // loaded. Unload(true) drops that one as well, so the count goes from 1 to 0.
  bundle->Unload(false);
  EXPECT_EQ(bundle->loadedAssetCount(), 1u);
  EXPECT_THROW(bundle->LoadAsset("b.txt"), std::out_of_range);
  bundle->Unload(true);
  EXPECT_EQ(bundle->loadedAssetCount(), 0u);
}

TEST(AssetBundleTest, AnAssetListedAgainIsHeldOnce) {
  auto bundle = engine::AssetBundle::LoadFromMemory(
      Zip({{"bundle.json", R"({"name":"x","assets":["b.txt","a.json","b.txt","b.txt"]})"}, {"a.json", "{}"},
           {"b.txt", "bee"}}));
  // Four listed names become two in order of first mention. Sorting them, or keeping the last
  // mention, would put a.json first.
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"b.txt", "a.json"}));
}

// The archive with one field of `entry`'s local and central headers
// overwritten: `offset` counts from the local header's start (the central
// header holds the same fields 2 bytes further on).
std::string Damaged(std::string zip, const std::string& entry, size_t offset, uint32_t value) {
  // Visits each header with the signature and changes those whose name matches. The name starts at
  // nameAt, 30 bytes into a local header and 46 into a central one.
  auto patch = [&](const char* signature, size_t nameAt, size_t at) {
    for (size_t pos = zip.find(signature, 0, 4); pos != std::string::npos; pos = zip.find(signature, pos + 1, 4)) {
      if (zip.compare(pos + nameAt, entry.size(), entry) != 0) continue;
      // Zip numbers are little-endian, so the lowest byte goes first: 10 is written as 0A 00 00
      // 00.
      for (int i = 0; i < 4; ++i) zip[pos + at + i] = static_cast<char>(value >> (8 * i));
    }
  };
  // Both headers get the same false value, so it does not matter which one a reader uses. For
  // kSize the offsets are 22 and 24.
  patch("PK\3\4", 30, offset);
  patch("PK\1\2", 46, offset + 2);
  return zip;
}

// Where a zip local header keeps the CRC-32 and the uncompressed size, 4 bytes each.
constexpr size_t kCrc = 14, kSize = 22;

struct BadBundle {
  const char* what;
  std::string bytes;
  const char* reason = "";  // a part of the message, where it matters
};

// GoogleTest calls this to show a parameter; without it a failure would print the struct's raw
// bytes.
void PrintTo(const BadBundle& c, std::ostream* out) { *out << c.what; }

class BadAssetBundleTest : public testing::TestWithParam<BadBundle> {};

TEST_P(BadAssetBundleTest, IsRefusedWithItsReason) {
  try {
    engine::AssetBundle::LoadFromMemory(GetParam().bytes);
    ADD_FAILURE() << "loaded";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
  }
}

// The entry-name cases pair a valid manifest that lists no assets with one bad entry, so a name is
// refused even when nothing refers to it. In the smaller-entry case b.txt holds the 3 bytes of bee
// while its headers claim 4.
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
                                                       {"a\\..\\..\\evil", "x"}})},
                    // The header says 10 bytes; the data inflates to 10 MiB.
                    BadBundle{"entry larger than its header",
                              Damaged(Zip({{"bundle.json", kManifest}, {"levels/a.json", std::string(10 << 20, 'z')},
                                           {"b.txt", "bee"}}),
                                      "levels/a.json", kSize, 10), "is damaged"},
                    BadBundle{"entry smaller than its header",
                              Damaged(Zip({{"bundle.json", kManifest}, {"levels/a.json", "{}"}, {"b.txt", "bee"}}),
                                      "b.txt", kSize, 4), "is damaged"},
                    BadBundle{"entry with a wrong CRC",
                              Damaged(Zip({{"bundle.json", kManifest}, {"levels/a.json", "{}"}, {"b.txt", "bee"}}),
                                      "b.txt", kCrc, 0x12345678), "is damaged"},
                    BadBundle{"manifest with a wrong CRC",
                              Damaged(Zip({{"bundle.json", kManifest}, {"levels/a.json", "{}"}, {"b.txt", "bee"}}),
                                      "bundle.json", kCrc, 0x12345678), "bundle.json is damaged"}));

// Dots within a name and a trailing slash are fine. A segment that is just . or .. is refused even
// where the path would stay inside, as in a/./b.
TEST(AssetBundleTest, EntryNamesStayInTheirFolder) {
  for (const char* name : {"a", "a/b.png", "dir/", "a.b/c"}) EXPECT_TRUE(engine::AssetBundle::IsSafeEntryName(name)) << name;
  for (const char* name : {"", "/a", "a/../../b", "..", "./a", "a//b", "C:x", "a\\b", "a/./b"}) {
    EXPECT_FALSE(engine::AssetBundle::IsSafeEntryName(name)) << name;
  }
}

// The cache keeps each version as a file inside its folder, whatever the name.
TEST(AssetBundleCacheTest, KeepsVersionsInsideItsFolder) {
  testing_support::TempDir folder;
  // Holds only while nothing earlier in the process has set a root. Until then a lookup answers no
  // instead of failing.
  EXPECT_FALSE(engine::AssetBundleCache::ready());
  EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached("levels", 1));
  engine::AssetBundleCache::SetRoot(folder.path() / "AssetBundles");
  ASSERT_TRUE(engine::AssetBundleCache::ready());
  for (const std::string name : {"levels", "../../escape", "/abs/path"}) {
    // The file must sit exactly one folder below the root. parent_path works on the text alone, so
    // a .. left in the path would fail the comparison.
    std::filesystem::path file = engine::AssetBundleCache::PathFor(name, 7);
    EXPECT_EQ(file.parent_path().parent_path(), folder.path() / "AssetBundles") << name;
    engine::AssetBundleCache::Store(name, 7, "bytes of " + name);
    engine::AssetBundleCache::Store(name, 8, "newer");
    EXPECT_TRUE(engine::AssetBundleCache::IsVersionCached(name, 7));
    EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached(name, 9));
  }
  // Removes versions 7 and 8 of one name; the other names keep theirs.
  engine::AssetBundleCache::ClearAllCachedVersions("levels");
  EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached("levels", 7));
  EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached("levels", 8));
  EXPECT_TRUE(engine::AssetBundleCache::IsVersionCached("../../escape", 8));
  // Joined to the root unchanged, ../../escape would land beside the temp folder, which is where
  // this looks.
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape"));
}

}  // namespace
