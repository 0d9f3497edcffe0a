/*
 * Builds a navigation mesh tile from boxes in one pass through Recast and Detour. Boxes become
 * triangles marked walkable or not, which are voxelized, filtered, eroded by the agent radius,
 * split into regions, traced as contours and turned into polygons. Detour then packs the polygons
 * into a byte block that is returned as a vector. Each stage consumes the previous one's output,
 * so the order is fixed. A failed step throws, and the owning pointers free whatever was allocated
 * so far.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// The two triangles of each face of a box, by corner index.
constexpr int kBoxTriangles[12][3] = {
    {2, 6, 7}, {2, 7, 3},  // +y
    {0, 1, 5}, {0, 5, 4},  // -y
    {0, 4, 6}, {0, 6, 2},  // -x
    {1, 3, 7}, {1, 7, 5},  // +x
    {0, 2, 3}, {0, 3, 1},  // -z
    {4, 5, 7}, {4, 7, 6},  // +z
};
constexpr unsigned short kWalkableFlag = 1;

// Lets unique_ptr release Recast objects with their matching rcFree function, also when Check
// throws midway.
template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

void Check(bool ok, const char* step) {
  if (!ok) throw std::runtime_error(std::string("navigation mesh build failed at ") + step);
}

// Recast holds every column of the grid at once: a surface sized from data
// could ask for gigabytes.
void CheckGridSize(const float bmin[3], const float bmax[3], float cellSize) {
  // Counted in double, since the product of two large spans could overflow an int.
  double cells = 1;
  for (int k : {0, 2}) {
    double across = (double(bmax[k]) - double(bmin[k])) / cellSize;
    // Written as a negated range test so that a NaN span is refused as well; both comparisons are
    // false for NaN.
    if (!(across >= 0 && across <= double(NavMeshBuilder::MaxCells))) cells = INFINITY;
    // The extra 1 covers a partly filled last cell. A 100 by 50 ground with 0.1 cells counts as
    // about 1001 * 501 = 501,501, well under the limit of 16,777,216.
    cells *= across + 1;
  }
  if (!(cells <= double(NavMeshBuilder::MaxCells))) {
    throw std::runtime_error("navigation mesh build failed: the walkable surfaces need more than " +
                             std::to_string(NavMeshBuilder::MaxCells) + " cells (smaller surfaces or larger cells)");
  }
}

}  // namespace

std::vector<unsigned char> NavMeshBuilder::Build(const std::vector<Box>& boxes, const NavMeshBuildSettings& s) {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  // A face is flat enough when its unit normal's y reaches this cosine. For 45 degrees that is
  // about 0.707: a 30 degree ramp (0.866) passes, a 60 degree one (0.5) does not.
  const float walkableNormalY = std::cos(s.agentMaxSlope * 3.14159265f / 180.0f);
  bool anyWalkable = false;
  float largestWalkable = 0;
  float groundY = 0;  // height of the largest walkable face
  float bmin[3] = {1e30f, 1e30f, 1e30f};
  float bmax[3] = {-1e30f, -1e30f, -1e30f};
  for (const Box& box : boxes) {
    // Index of this box's first corner in the shared vertex list; the third box starts at 16.
    const int base = static_cast<int>(verts.size() / 3);
    for (const Vector3& c : box.corners) {
      const float v[3] = {c.x, c.y, c.z};
      for (int k = 0; k < 3; ++k) {
        verts.push_back(v[k]);
        bmin[k] = std::min(bmin[k], v[k]);
        bmax[k] = std::max(bmax[k], v[k]);
      }
    }
    for (const auto& t : kBoxTriangles) {
      const Vector3& a = box.corners[static_cast<size_t>(t[0])];
      // The cross product's length is twice the triangle's area, which is the area of the whole
      // box face.
      Vector3 n = Vector3::Cross(box.corners[static_cast<size_t>(t[1])] - a, box.corners[static_cast<size_t>(t[2])] - a);
      // Either winding: a mirrored box turns its faces inside out.
      const bool flat = n.sqrMagnitude() > 0 && std::abs(n.normalized().y) >= walkableNormalY;
      const bool walkable = !box.obstacle && flat;
      anyWalkable = anyWalkable || walkable;
      // Strictly greater, so the first of equal faces wins: in an upright box the top is listed
      // before the equally large underside. The chosen height later aligns the grid: ground at 0,
      // lowest corner at -0.25 and 0.1 cells put the grid floor at -0.399, so a cell boundary
      // falls at 0.001.
      if (walkable && n.magnitude() > largestWalkable) {
        largestWalkable = n.magnitude();
        groundY = a.y;
      }
      for (int k = 0; k < 3; ++k) tris.push_back(base + t[k]);
      // Obstacles and steep faces are still rasterized, so they fill space and block, but no mesh
      // forms on them.
      areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }
  }
  // Past this point groundY comes from a real walkable face.
  if (!anyWalkable) return {};

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the voxel agent is never smaller or more
  // able than the real one. With 0.1 cells, a height of 1.85 becomes 19 cells and a climb of 0.45
  // becomes 4.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas are in cells: isolated regions under 64 cells, or 0.64 square units with 0.1 cells, are
  // dropped, and those under 400 are merged into a neighbor where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour accepts at most 6 vertices per polygon, so a larger value would fail at the tile data
  // step.
  cfg.maxVertsPerPoly = 6;
  // The detail settings are in world units, unlike the cell counts above.
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  // Room above the highest face for the agent's height.
  bmax[1] += s.agentHeight;
  // Recast rounds span tops up to the next cell: a grid whose cell boundary
  // lies just above the main ground keeps the mesh on it, not a cell higher.
  bmin[1] = groundY - cfg.ch * std::ceil((groundY - bmin[1]) / cfg.ch + 1) + 0.01f * cfg.ch;
  // Must come before rcCalcGridSize, which turns the spans into int dimensions, and before the
  // grid is allocated from them.
  CheckGridSize(bmin, bmax, cfg.cs);
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext context(false);
  Heightfield heightfield(rcAllocHeightfield());
  Check(heightfield && rcCreateHeightfield(&context, *heightfield, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                           cfg.ch),
        "heightfield");
  Check(rcRasterizeTriangles(&context, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                             static_cast<int>(areas.size()), *heightfield, cfg.walkableClimb),
        "rasterization");
  // Runs before the ledge filter, because it can mark low steps walkable again and would otherwise
  // undo that filter's result.
  rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *heightfield);
  rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *heightfield);
  // Removes floor with too little clearance above it. This is what closes the ground under a low
  // obstacle and leaves it open under a high one.
  rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *heightfield);

  CompactHeightfield compact(rcAllocCompactHeightfield());
  Check(compact && rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *heightfield, *compact),
        "compact heightfield");
  // The compact form holds all that later steps need, so the solid voxels are freed early to lower
  // peak memory.
  heightfield.reset();
  // Erosion precedes the regions so that they, and the contours traced from them, already keep the
  // agent's radius from edges. The region step in turn needs the distance field.
  Check(rcErodeWalkableArea(&context, cfg.walkableRadius, *compact), "erosion");
  Check(rcBuildDistanceField(&context, *compact), "distance field");
  Check(rcBuildRegions(&context, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea), "regions");

  ContourSet contours(rcAllocContourSet());
  Check(contours && rcBuildContours(&context, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours),
        "contours");
  PolyMesh mesh(rcAllocPolyMesh());
  Check(mesh && rcBuildPolyMesh(&context, *contours, cfg.maxVertsPerPoly, *mesh), "polygons");
  PolyMeshDetail detail(rcAllocPolyMeshDetail());
  Check(detail && rcBuildPolyMeshDetail(&context, *mesh, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                        *detail),
        "detail mesh");
  // Filtering and erosion can remove everything: a strip 0.8 wide vanishes with a radius of 0.5.
  // This counts as an empty mesh, not as an error.
  if (mesh->npolys == 0) return {};
  // Detour indexes vertices with 16 bits and refuses such a mesh; testing here gives a clearer
  // message.
  if (mesh->nverts >= 0xffff) throw std::runtime_error("navigation mesh build failed: too many vertices for one tile");
  // Recast leaves the flags to the caller, and Detour's default query filter skips polygons whose
  // flags are 0.
  for (int i = 0; i < mesh->npolys; ++i) mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = mesh->verts;
  params.vertCount = mesh->nverts;
  params.polys = mesh->polys;
  params.polyAreas = mesh->areas;
  params.polyFlags = mesh->flags;
  params.polyCount = mesh->npolys;
  params.nvp = mesh->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // Detour wants the agent's size in world units, not the rounded cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, mesh->bmin);
  rcVcopy(params.bmax, mesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The bounding volume tree speeds up finding polygons near a point.
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  Check(dtCreateNavMeshData(&params, &data, &size), "tile data");
  // Copied so that the buffer from Detour's allocator can go back through dtFree and callers own a
  // plain vector.
  std::vector<unsigned char> tile(data, data + size);
  dtFree(data);
  return tile;
}

}  // namespace engine
