/*
 * Finds the tile for a set of boxes on disk by a hash of everything that shapes it, and builds it
 * only when no file passes. Load computes the key, tries the resources and then the data folder,
 * and gives the bytes it read to Decode, which checks header, checksum and structure in that
 * order. Encode lays a file out as Decode reads it: magic, key, digest of the tile, tile. The
 * folder is static state that all callers share; while it is empty, nothing is written.
 */
#include "engine/nav/NavMeshCache.h"

#include <openssl/evp.h>
#include <recastnavigation/DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>

#include "engine/core/Debug.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticState.h"

namespace engine {
namespace {

// Initialised for its side effect: the reset is registered during static initialisation, with no
// call needed from elsewhere.
const bool g_resetRegistered = StaticState::AddResetForTests(&NavMeshCache::ResetForTests);

constexpr char kMagic[8] = {'F', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
// 8 + 2 * 32 = 72 bytes: the magic, the key, the tile's digest. The tile starts right after.
constexpr size_t kHeaderSize = sizeof(kMagic) + 2 * sizeof(NavMeshCache::Key);
// Far above any mesh the builder makes, and low enough that no size below overflows.
constexpr int kMaxCount = 1 << 20;
// Far beyond any pitch, and small enough that Detour's squared distances stay finite.
constexpr float kMaxCoordinate = 1e6f;

// World units, along x and along z; the height of a tile is not held to it.
constexpr float kMinTileSide = 1;

bool InRange(float v) { return std::abs(v) <= kMaxCoordinate; }  // false for NaN

// Throws on failure instead of returning the zeroed digest, which would give different inputs the
// same key.
NavMeshCache::Key Sha256(std::span<const unsigned char> bytes) {
  NavMeshCache::Key digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    throw std::runtime_error("navigation mesh cache: no SHA-256 digest");
  }
  return digest;
}

// Copies the raw bytes of the value, in the machine's own byte order. Pass scalars only: padding
// inside a struct has no fixed value and would make equal inputs hash differently.
template <class T>
void Append(std::vector<unsigned char>& out, const T& value) {
  const auto* p = reinterpret_cast<const unsigned char*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

// Reads a T at `offset` whatever the alignment of the bytes.
template <class T>
T At(std::span<const unsigned char> bytes, size_t offset) {
  // Nothing is checked here: offset + sizeof(T) must lie within the bytes.
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// Rounds up to a multiple of 4, as Detour does between the arrays of a tile: 5 gives 8 & ~3 = 8,
// and 8 gives 11 & ~3 = 8.
size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// A file that cannot be opened is nullopt, a silent miss for Load; an empty file is an empty
// vector, which Decode refuses by its size.
std::optional<std::vector<unsigned char>> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Whole or not at all: a temporary file renamed into place.
void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::filesystem::path temporary = path;
  // The process id keeps two processes from writing the same temporary file, and a name beside the
  // target keeps the rename within one folder.
  temporary += ".tmp-" + std::to_string(getpid());
  {
    // The enclosing block closes the stream before the file is renamed.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream stays failed after a failed open or write, so this one test covers both as well
    // as the flush.
    if (!out.flush()) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw std::runtime_error("cannot write " + temporary.string());
    }
  }
  std::filesystem::rename(temporary, path);
}

}  // namespace

void NavMeshCache::SetFolder(std::filesystem::path folder) { _folder = std::move(folder); }

void NavMeshCache::ResetForTests() { _folder.clear(); }

// Covers every input of the build and both versions, so a change to any of them misses the old
// files. Boxes are hashed in the order given: the same boxes in another order make another key.
NavMeshCache::Key NavMeshCache::KeyOf(const std::vector<NavMeshBuilder::Box>& boxes,
                                      const NavMeshBuildSettings& s) {
  std::vector<unsigned char> input;
  Append(input, NavMeshBuilder::Version);
  Append(input, DT_NAVMESH_VERSION);
  for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight}) {
    Append(input, f);
  }
  Append(input, boxes.size());
  for (const NavMeshBuilder::Box& box : boxes) {
    for (const Vector3& c : box.corners) {
      Append(input, c.x);
      Append(input, c.y);
      Append(input, c.z);
    }
    Append(input, static_cast<unsigned char>(box.obstacle));
  }
  return Sha256(input);
}

// Only the first 8 of the key's 32 bytes go into the name, as 16 hex digits. Two keys could share
// a name; Decode compares the whole key and so tells them apart.
std::string NavMeshCache::FileName(const Key& key) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = "navmesh-";
  for (size_t i = 0; i < 8; ++i) {
    name += kHex[key[i] >> 4];
    name += kHex[key[i] & 15];
  }
  return name + ".bin";
}

std::vector<unsigned char> NavMeshCache::Encode(const Key& key, std::span<const unsigned char> tile) {
  const Key sum = Sha256(tile);
  std::vector<unsigned char> file(kHeaderSize + tile.size());
  std::memcpy(file.data(), kMagic, sizeof(kMagic));
  std::memcpy(file.data() + sizeof(kMagic), key.data(), key.size());
  std::memcpy(file.data() + sizeof(kMagic) + key.size(), sum.data(), sum.size());
  // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!tile.empty()) std::memcpy(file.data() + kHeaderSize, tile.data(), tile.size());
  return file;
}

std::optional<std::vector<unsigned char>> NavMeshCache::Decode(const Key& key, std::span<const unsigned char> file) {
  // The size test has to come first: the comparisons after it read the header's 72 bytes.
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof(kMagic)) != 0 ||
      std::memcmp(file.data() + sizeof(kMagic), key.data(), key.size()) != 0) {
    return std::nullopt;
  }
  std::span<const unsigned char> tile = file.subspan(kHeaderSize);
  Key sum = Sha256(tile);
  if (std::memcmp(file.data() + sizeof(kMagic) + key.size(), sum.data(), sum.size()) != 0) return std::nullopt;
  // A matching digest only shows that the bytes are the ones that were written, so their structure
  // is checked too.
  if (!IsSoundTile(tile)) return std::nullopt;
  return std::vector<unsigned char>(tile.begin(), tile.end());
}

// Works from the header inwards: counts are bounded, then must add up to the exact size, and only
// then are they used to index the arrays. Moving a check below the code that relies on it would
// allow reads outside the tile.
bool NavMeshCache::IsSoundTile(std::span<const unsigned char> tile) {
  if (tile.size() < sizeof(dtMeshHeader)) return false;
  const auto h = At<dtMeshHeader>(tile, 0);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION || h.x != 0 || h.y != 0 || h.layer != 0) {
    return false;
  }
  for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                    h.bvNodeCount}) {
    if (count < 0 || count > kMaxCount) return false;
  }
  // One ground polygon per detail mesh, no off-mesh links, and room for Detour's link list.
  if (h.polyCount < 1 || h.maxLinkCount < 1 || h.detailMeshCount != h.polyCount || h.offMeshConCount != 0) return false;
  for (int k = 0; k < 3; ++k) {
    if (!InRange(h.bmin[k]) || !InRange(h.bmax[k]) || h.bmin[k] > h.bmax[k]) return false;
  }
  // Detour sizes its tile grid from the tile, and a query walks every grid cell its box touches.
  if (!(h.bmax[0] - h.bmin[0] >= kMinTileSide && h.bmax[2] - h.bmin[2] >= kMinTileSide)) return false;
  if (h.bvNodeCount > 0) {
    // Queries quantise points inside the bounds to 16 bits.
    if (!(h.bvQuantFactor > 0)) return false;
    for (int k = 0; k < 3; ++k) {
      // With a factor of 10, a side of 100 units gives 1000 and passes, while 7000 units give
      // 70000 and fail. The negated comparison refuses NaN as well.
      if (!(double(h.bmax[k] - h.bmin[k]) * h.bvQuantFactor <= 65535.0)) return false;
    }
  }
  // Byte offsets in the order Detour lays the arrays out, each starting where the one before ends.
  // Three vertices, say, take 3 * 12 = 36 bytes.
  const size_t verts = Align4(sizeof(dtMeshHeader));
  const size_t polys = verts + Align4(sizeof(float) * 3 * size_t(h.vertCount));
  const size_t links = polys + Align4(sizeof(dtPoly) * size_t(h.polyCount));
  const size_t details = links + Align4(sizeof(dtLink) * size_t(h.maxLinkCount));
  const size_t detailVerts = details + Align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
  const size_t detailTris = detailVerts + Align4(sizeof(float) * 3 * size_t(h.detailVertCount));
  const size_t bvTree = detailTris + Align4(4 * size_t(h.detailTriCount));
  const size_t end = bvTree + Align4(sizeof(dtBVNode) * size_t(h.bvNodeCount));
  // After this, an element whose index is below its header count lies inside the tile.
  if (end != tile.size()) return false;
  // Distances to NaN or huge corners are no number, and Detour's nearest-edge
  // search would keep no edge.
  auto inRange = [&](size_t from, int count) {
    for (size_t k = 0; k < 3 * size_t(count); ++k) {
      if (!InRange(At<float>(tile, from + sizeof(float) * k))) return false;
    }
    return true;
  };
  if (!inRange(verts, h.vertCount) || !inRange(detailVerts, h.detailVertCount)) return false;
  if (!InRange(h.walkableHeight) || !InRange(h.walkableRadius) || !InRange(h.walkableClimb)) return false;

  for (int i = 0; i < h.polyCount; ++i) {
    const auto poly = At<dtPoly>(tile, polys + sizeof(dtPoly) * size_t(i));
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND) {
      return false;
    }
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) return false;
      // 0 is a border edge, DT_EXT_LINK marks a link to another tile, and the rest is the
      // neighbour's index plus one: with 4 polygons, 4 means the last one and 5 is refused.
      const unsigned short nei = poly.neis[j];
      if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 >= h.polyCount) return false;
    }
    const auto detail = At<dtPolyDetail>(tile, details + sizeof(dtPolyDetail) * size_t(i));
    // Added as size_t because the bases are 32-bit: a base near the maximum would wrap around and
    // pass.
    if (size_t(detail.vertBase) + detail.vertCount > size_t(h.detailVertCount) ||
        size_t(detail.triBase) + detail.triCount > size_t(h.detailTriCount)) {
      return false;
    }
    // Detour's search for the nearest edge needs a triangle with an edge on the polygon's boundary.
    bool boundary = false;
    for (int t = 0; t < detail.triCount; ++t) {
      const size_t at = detailTris + 4 * (size_t(detail.triBase) + size_t(t));
      for (int k = 0; k < 3; ++k) {
        // Indices below poly.vertCount name the polygon's own corners, the next ones its extra
        // detail vertices: 4 corners and 2 extras allow 0 to 5.
        if (tile[at + size_t(k)] >= poly.vertCount + detail.vertCount) return false;
        boundary = boundary || (dtGetDetailTriEdgeFlags(tile[at + 3], k) & DT_DETAIL_EDGE_BOUNDARY);
      }
    }
    // A polygon without detail triangles ends here too.
    if (!boundary) return false;
  }
  // Walks across the mesh (a ray, a path) follow neighbours edge by edge and
  // have no step limit: each polygon must be convex with an area, and each
  // neighbour must share that edge and name this polygon back.
  auto polyAt = [&](int i) { return At<dtPoly>(tile, polys + sizeof(dtPoly) * size_t(i)); };
  auto vertex = [&](int v) {
    const size_t at = verts + sizeof(float) * 3 * size_t(v);
    // Seen from above, so y is left out. Doubles hold the product of two floats exactly.
    return std::array<double, 2>{At<float>(tile, at), At<float>(tile, at + 2 * sizeof(float))};
  };
  // A separate pass because it reads neighbours: their vertex counts and indices may be used only
  // once the loop above has checked all polygons.
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly poly = polyAt(i);
    const int n = poly.vertCount;
    double area = 0;
    int turnSign = 0;
    for (int j = 0; j < n; ++j) {
      const auto a = vertex(poly.verts[j]), b = vertex(poly.verts[(j + 1) % n]), c = vertex(poly.verts[(j + 2) % n]);
      // Sums up to twice the signed area: the unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 +
      // 1 + 0 = 2.
      area += a[0] * b[1] - b[0] * a[1];
      // The sign tells to which side the outline turns at b. Either winding passes if it stays the
      // same; 0, a corner on a straight line, is allowed.
      const double turn = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
      const int sign = turn > 0 ? 1 : turn < 0 ? -1 : 0;
      if (sign != 0 && turnSign != 0 && sign != turnSign) return false;
      if (sign != 0) turnSign = sign;
      const unsigned short nei = poly.neis[j];
      if (nei == 0 || (nei & DT_EXT_LINK)) continue;
      const int other = nei - 1;
      if (other == i) return false;
      const dtPoly back = polyAt(other);
      bool shared = false;
      for (int k = 0; k < back.vertCount && !shared; ++k) {
        // Neighbours run along a shared edge in opposite directions: from vertex 5 to 6 here means
        // from 6 to 5 there.
        shared = back.neis[k] == i + 1 && back.verts[k] == poly.verts[(j + 1) % n] &&
                 back.verts[(k + 1) % back.vertCount] == poly.verts[j];
      }
      if (!shared) return false;
    }
    // Corners all on one line never set turnSign, so only the area catches them.
    if (!(std::abs(area) > 1e-9)) return false;
  }
  for (int i = 0; i < h.bvNodeCount; ++i) {
    const auto node = At<dtBVNode>(tile, bvTree + sizeof(dtBVNode) * size_t(i));
    // A leaf names a polygon; an inner node how far its subtree reaches.
    if (node.i >= h.polyCount || (node.i < 0 && -int64_t(node.i) > h.bvNodeCount - i)) return false;
  }
  return true;
}

std::vector<unsigned char> NavMeshCache::Load(const std::vector<NavMeshBuilder::Box>& boxes,
                                              const NavMeshBuildSettings& settings, Source* source) {
  const Key key = KeyOf(boxes, settings);
  const std::string name = FileName(key);
  // In order of preference; a file that fails Decode is passed over and the next place is tried.
  const std::pair<std::filesystem::path, Source> places[] = {{Resources::root() / "NavMesh" / name, Source::Resources},
                                                             {_folder.empty() ? "" : _folder / name, Source::DataFolder}};
  for (const auto& [path, from] : places) {
    if (path.empty()) continue;
    std::optional<std::vector<unsigned char>> file = ReadFile(path);
    if (!file) continue;
    if (std::optional<std::vector<unsigned char>> tile = Decode(key, *file)) {
      if (source) *source = from;
      return std::move(*tile);
    }
    Debug::LogWarning("navigation mesh file " + path.string() + " is damaged or not for this pitch: built again");
  }
  // Exceptions from the build go to the caller; only those from keeping the file are caught below.
  std::vector<unsigned char> tile = NavMeshBuilder::Build(boxes, settings);
  if (source) *source = Source::Built;
  // An empty tile is not written, as Decode would refuse it.
  if (!_folder.empty() && !tile.empty()) {
    try {
      WriteFile(_folder / name, Encode(key, tile));
    } catch (const std::exception& e) {
      // A failed write loses only the file: the tile is still returned.
      Debug::LogWarning(std::string("navigation mesh not kept: ") + e.what());
    }
  }
  return tile;
}

}  // namespace engine
