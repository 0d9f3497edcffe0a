// Navigation meshes kept as files: used when sound and for these boxes, built
// again and rewritten otherwise.
#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/nav/NavMeshCache.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

NavMeshBuilder::Box BoxAt(const Vector3& center, const Vector3& size, bool obstacle) {
  NavMeshBuilder::Box box;
  // The three low bits of i choose the side on x, y and z. Corner 5 is binary 101: plus on x,
  // minus on y, plus on z.
  for (size_t i = 0; i < 8; ++i) {
    box.corners[i] = center + Vector3((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                                      (i & 4 ? 0.5f : -0.5f) * size.z);
  }
  box.obstacle = obstacle;
  return box;
}

// A 20 x 30 pitch with a wall on it.
std::vector<NavMeshBuilder::Box> Pitch() {
  // The ground's centre is half its height below zero, so its top face lies at y = 0. The wall
  // stands on it from y = 0 to 2 and covers x from -1 to 7.
  return {BoxAt({0, -0.5f, 0}, {20, 1, 30}, false), BoxAt({3, 1, 0}, {8, 2, 1}, true)};
}

// A missing file reads as empty bytes, not as an error.
Bytes Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opening the stream empties an existing file first, so nothing of a longer old version remains.
void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

class NavMeshCacheTest : public testing::Test {
 protected:
  // Both places the cache looks in start as empty temporary folders, so the first Load of a test
  // has to build.
  NavMeshCacheTest() {
    Resources::SetRoot(_resources.path());
    NavMeshCache::SetFolder(_data.path());
  }
  // The cache's folder is static state; it is reset here, before the temporary folders are
  // destroyed.
  ~NavMeshCacheTest() override { NavMeshCache::ResetForTests(); }

  // The name comes from a key over the boxes and settings, so tests can find, move or damage the
  // file without listing the folder.
  fs::path KeptFile(const NavMeshBuildSettings& settings = {}) const {
    return _data.path() / NavMeshCache::FileName(NavMeshCache::KeyOf(Pitch(), settings));
  }

  testing_support::TempDir _resources, _data;
};

TEST_F(NavMeshCacheTest, ABuiltMeshIsKeptAndLoadedAgainForTheSameBoxesAndSettingsOnly) {
  // A direct build is the reference. Comparing whole byte vectors requires that the same boxes and
  // settings build to the same bytes each time.
  const Bytes built = NavMeshBuilder::Build(Pitch(), {});
  NavMeshCache::Source source{};
  EXPECT_EQ(NavMeshCache::Load(Pitch(), {}, &source), built);
  EXPECT_EQ(source, NavMeshCache::Source::Built);
  ASSERT_TRUE(fs::exists(KeptFile()));
  EXPECT_EQ(NavMeshCache::Load(Pitch(), {}, &source), built);
  EXPECT_EQ(source, NavMeshCache::Source::DataFolder);

  // The shipped file comes first.
  fs::create_directories(_resources.path() / "NavMesh");
  // The file is moved, not copied, so the data folder no longer holds it. The check below that it
  // is still absent shows that a mesh found in Resources is not written there again.
  fs::rename(KeptFile(), _resources.path() / "NavMesh" / KeptFile().filename());
  EXPECT_EQ(NavMeshCache::Load(Pitch(), {}, &source), built);
  EXPECT_EQ(source, NavMeshCache::Source::Resources);
  EXPECT_FALSE(fs::exists(KeptFile()));

  // Other settings or a moved wall are another mesh, in another file.
  NavMeshBuildSettings wider;
  wider.agentRadius = 0.8f;
  EXPECT_NE(KeptFile(wider), KeptFile());
  NavMeshCache::Load(Pitch(), wider, &source);
  EXPECT_EQ(source, NavMeshCache::Source::Built);
  std::vector<NavMeshBuilder::Box> moved = Pitch();
  // Moving one corner by a thousandth is enough to change the key, so even a slightly edited scene
  // does not pick up the old mesh.
  moved[1].corners[0].x += 0.001f;
  EXPECT_NE(NavMeshCache::FileName(NavMeshCache::KeyOf(moved, {})), KeptFile().filename().string());
}

struct Damage {
  const char* name;
  // Changes the first argument in place. The second is the file kept for the same boxes with
  // another agent radius.
  std::function<void(Bytes& file, const Bytes& otherPitchFile)> apply;
};

// GoogleTest finds this overload by argument type and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

// The base fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class NavMeshCacheDamageTest : public NavMeshCacheTest, public testing::WithParamInterface<Damage> {};

TEST_P(NavMeshCacheDamageTest, IsBuiltAgainAndRewritten) {
  // This Load and the one with the other radius leave two sound files on disk, and the damage is
  // then done to the first.
  const Bytes built = NavMeshCache::Load(Pitch(), {});
  NavMeshBuildSettings other;
  other.agentRadius = 0.8f;
  NavMeshCache::Load(Pitch(), other);
  Bytes file = Read(KeptFile());
  GetParam().apply(file, Read(KeptFile(other)));
  Write(KeptFile(), file);

  NavMeshCache::Source source{};
  EXPECT_EQ(NavMeshCache::Load(Pitch(), {}, &source), built);
  EXPECT_EQ(source, NavMeshCache::Source::Built);
  // Decoding the file from disk shows that the rebuilt mesh also replaced the damaged one, not
  // just that Load returned it.
  EXPECT_EQ(NavMeshCache::Decode(NavMeshCache::KeyOf(Pitch(), {}), Read(KeptFile())), built);
}

// The other mesh's file is sound in itself, so it can be told apart only by the key it was written
// for, not by its checksum.
INSTANTIATE_TEST_SUITE_P(
    Files, NavMeshCacheDamageTest,
    testing::Values(Damage{"empty", [](Bytes& f, const Bytes&) { f.clear(); }},
                    Damage{"cut short", [](Bytes& f, const Bytes&) { f.resize(f.size() / 2); }},
                    Damage{"one byte longer", [](Bytes& f, const Bytes&) { f.push_back(0); }},
                    Damage{"a flipped bit in the tile", [](Bytes& f, const Bytes&) { f[f.size() - 40] ^= 4; }},
                    Damage{"another mesh's file under this name", [](Bytes& f, const Bytes& o) { f = o; }},
                    Damage{"not a mesh file", [](Bytes& f, const Bytes&) { f.assign(200, 'x'); }}),
    [](const testing::TestParamInfo<Damage>& param) {
      std::string name;
      // Test names may hold only letters, digits and underscores: "cut short" becomes "cut_short".
      // The cast is needed because isalnum is undefined for negative char values.
      for (const char* c = param.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// A tile whose checksum holds (one written by anybody) is still checked
// index by index before Detour sees it.
TEST(NavMeshTileTest, AnIndexOutsideTheTileIsRefusedWhateverTheChecksum) {
  const Bytes tile = NavMeshBuilder::Build(Pitch(), {});
  ASSERT_TRUE(NavMeshCache::IsSoundTile(tile));
  dtMeshHeader header;
  std::memcpy(&header, tile.data(), sizeof(header));
  // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
  auto align4 = [](size_t n) { return (n + 3) & ~size_t(3); };
  // The offsets follow Detour's order within a tile: header, vertices of three floats (12 bytes),
  // polygons, links, detail meshes, detail vertices, detail triangles of 4 bytes, then the
  // bounding volume tree. Each part is padded to four bytes, so leaving out one align4 could shift
  // all the later offsets.
  const size_t polys = align4(sizeof(dtMeshHeader)) + align4(12 * size_t(header.vertCount));
  const size_t details = polys + align4(sizeof(dtPoly) * size_t(header.polyCount)) +
                         align4(sizeof(dtLink) * size_t(header.maxLinkCount));
  const size_t detailTris = details + align4(sizeof(dtPolyDetail) * size_t(header.detailMeshCount)) +
                            align4(12 * size_t(header.detailVertCount));
  const size_t bvTree = detailTris + align4(4 * size_t(header.detailTriCount));
  // Without tree nodes the two tree changes below would write outside the tree.
  ASSERT_GT(header.bvNodeCount, 0);

  struct Change {
    const char* name;
    std::function<void(Bytes&)> apply;
  };
  // Writes as many bytes as the value's type has, so the casts in the table must match the width
  // of the field they hit.
  auto poke = [](Bytes& t, size_t offset, auto value) { std::memcpy(t.data() + offset, &value, sizeof(value)); };
  // Most index changes use the first value out of range. Vertices count from 0, so vertCount is
  // one too many. Neighbours count from 1, with 0 for none, so polyCount + 1 is too many and 1 in
  // the first polygon names that polygon itself. A polygon has at most 6 corners, hence 7. A
  // negative tree index is a jump forward, here one node further than the whole tree.
  const Change changes[] = {
      {"polygon vertex", [&](Bytes& t) { poke(t, polys + offsetof(dtPoly, verts), uint16_t(header.vertCount)); }},
      {"polygon neighbour",
       [&](Bytes& t) { poke(t, polys + offsetof(dtPoly, neis), uint16_t(header.polyCount + 1)); }},
      {"polygon its own neighbour", [&](Bytes& t) { poke(t, polys + offsetof(dtPoly, neis), uint16_t(1)); }},
      {"polygon corners", [&](Bytes& t) { poke(t, polys + offsetof(dtPoly, vertCount), uint8_t(7)); }},
      {"detail vertices", [&](Bytes& t) { poke(t, details + offsetof(dtPolyDetail, vertBase), uint32_t(1u << 30)); }},
      {"detail triangle", [&](Bytes& t) { poke(t, detailTris, uint8_t(255)); }},
      {"tree leaf", [&](Bytes& t) { poke(t, bvTree + offsetof(dtBVNode, i), int32_t(header.polyCount)); }},
      {"tree escape", [&](Bytes& t) { poke(t, bvTree + offsetof(dtBVNode, i), int32_t(-header.bvNodeCount - 1)); }},
      {"header count", [&](Bytes& t) { poke(t, offsetof(dtMeshHeader, polyCount), header.polyCount + 1); }},
      {"no links", [&](Bytes& t) { poke(t, offsetof(dtMeshHeader, maxLinkCount), 0); }},
      {"a corner far out", [&](Bytes& t) { poke(t, align4(sizeof(dtMeshHeader)), 3e30f); }},
      {"a sliver of a tile", [&](Bytes& t) { poke(t, offsetof(dtMeshHeader, bmax), header.bmin[0] + 1e-6f); }},
      {"quantisation", [&](Bytes& t) { poke(t, offsetof(dtMeshHeader, bvQuantFactor), 1e9f); }},
  };
  const NavMeshCache::Key key = NavMeshCache::KeyOf(Pitch(), {});
  for (const Change& change : changes) {
    // Each change starts from a fresh copy, so a refusal is due to that change alone.
    Bytes bad = tile;
    change.apply(bad);
    EXPECT_FALSE(NavMeshCache::IsSoundTile(bad)) << change.name;
    // Encode wraps the changed tile with a matching key and checksum, so Decode can refuse it only
    // for what the tile contains.
    EXPECT_FALSE(NavMeshCache::Decode(key, NavMeshCache::Encode(key, bad))) << change.name;
  }
  // The unchanged tile passes through the same two calls, which shows that the refusals above do
  // not come from the wrapping.
  EXPECT_EQ(NavMeshCache::Decode(key, NavMeshCache::Encode(key, tile)), tile);
}

}  // namespace
