/*
 * Generates simple shapes as vertex and index lists and joins meshes together. Sphere, Capsule,
 * Lathe and the cylinder's side describe an outline as rings, which AddRevolution sweeps around
 * the y axis; the other shapes place their vertices directly. Vertices enter through AddVertex,
 * and the index it returns counts within its own mesh, so Append has to shift indices when it
 * copies them into another.
 */
#include "engine/render/MeshData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

uint32_t MeshData::AddVertex(const Vector3& p, const Vector3& n, float u, float v, const Color& paint) {
  vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}, {paint.r, paint.g, paint.b, paint.a}});
  return static_cast<uint32_t>(vertices.size() - 1);
}

// Each call adds two vertices of its own, so joined segments share none. A line has no surface to
// take a normal from, so both ends use up; u runs from 0 to 1 along it.
void MeshData::AddLine(const Vector3& a, const Vector3& b) {
  lines.push_back(AddVertex(a, Vector3::up(), 0, 0));
  lines.push_back(AddVertex(b, Vector3::up(), 1, 0));
}

MeshData MeshData::Box() {
  MeshData mesh;
  // Each face: its normal and the two axes spanning it.
  const Vector3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& [n, a, b] : faces) {
    // Faces don't share corners, since each needs its own normal: the box has 24 vertices and 36
    // indices.
    Vector3 center = n * 0.5f;
    uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int i = 0; i < 4; ++i) {
      // The corners go around the face as (-,-), (+,-), (+,+), (-,+), so triangles 0-1-2 and 0-2-3
      // meet along one diagonal and fill it.
      float s = (i == 1 || i == 2) ? 0.5f : -0.5f;
      float t = i >= 2 ? 0.5f : -0.5f;
      mesh.AddVertex(center + a * s + b * t, n, s + 0.5f, t + 0.5f);
    }
    mesh.triangles.insert(mesh.triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  return mesh;
}

// Appends to whatever the mesh already holds. It needs at least two profile points, because v
// divides by their number less one, and a positive segment count.
void MeshData::AddRevolution(const std::vector<Vector3>& profile, int segments) {
  // profile[i] = (radius, y, normal y); the normal's horizontal part follows the radius direction.
  uint32_t first = static_cast<uint32_t>(vertices.size());
  for (size_t ring = 0; ring < profile.size(); ++ring) {
    const Vector3& p = profile[ring];
    // The normal has length 1, so its horizontal part follows from its y. The max keeps a y that
    // rounding pushed just past 1 from giving the root of a negative number.
    float horizontal = std::sqrt(std::max(0.0f, 1.0f - p.z * p.z));
    // The last column repeats the first one's position with u = 1; sharing the vertices would make
    // the texture run backwards across the final segment.
    for (int s = 0; s <= segments; ++s) {
      float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float c = std::cos(angle), sn = std::sin(angle);
      AddVertex({p.x * c, p.y, p.x * sn}, {horizontal * c, p.z, horizontal * sn},
                static_cast<float>(s) / static_cast<float>(segments),
                static_cast<float>(ring) / static_cast<float>(profile.size() - 1));
    }
  }
  uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t ring = 0; ring + 1 < profile.size(); ++ring) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // b sits one ring after a. With 8 segments the stride is 9, so ring 1, segment 2 has a =
      // first + 11 and b = first + 20.
      uint32_t a = first + ring * stride + s, b = a + stride;
      triangles.insert(triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
}

MeshData MeshData::Sphere(int segments, int rings) {
  MeshData mesh;
  std::vector<Vector3> profile;
  for (int r = 0; r <= rings; ++r) {
    // The angle runs from -90 to 90 degrees. A sphere's normal points along its radius, so its y
    // is sin(phi) without the 0.5.
    float phi = kPi * static_cast<float>(r) / static_cast<float>(rings) - kPi / 2;  // bottom to top
    profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::sin(phi)});
  }
  mesh.AddRevolution(profile, segments);
  return mesh;
}

MeshData MeshData::Capsule(int segments, int capRings) {
  MeshData mesh;
  std::vector<Vector3> profile;
  for (int r = 0; r <= capRings; ++r) {  // bottom cap, centred at y = -0.5
    float phi = kPi / 2 * static_cast<float>(r) / static_cast<float>(capRings) - kPi / 2;
    profile.push_back({0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), std::sin(phi)});
  }
  // Both caps include their widest ring, at y = -0.5 and y = 0.5 with a level normal. The quads
  // AddRevolution puts between those two rings form the straight side, so the capsule is 2 high.
  for (int r = 0; r <= capRings; ++r) {  // top cap, centred at y = +0.5
    float phi = kPi / 2 * static_cast<float>(r) / static_cast<float>(capRings);
    profile.push_back({0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), std::sin(phi)});
  }
  mesh.AddRevolution(profile, segments);
  return mesh;
}

MeshData MeshData::Cylinder(int segments) {
  MeshData mesh;
  mesh.AddRevolution({{0.5f, -1, 0}, {0.5f, 1, 0}}, segments);
  for (float y : {-1.0f, 1.0f}) {  // caps as fans
    Vector3 n(0, y, 0);
    // The caps get their own rim vertices, because the side's rim normals point outward while
    // these point along y.
    uint32_t center = mesh.AddVertex({0, y, 0}, n, 0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
      float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      mesh.AddVertex({0.5f * std::cos(angle), y, 0.5f * std::sin(angle)}, n, 0.5f + 0.5f * std::cos(angle),
                     0.5f + 0.5f * std::sin(angle));
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // The rim follows its center directly and has segments + 1 vertices, so center + 2 + s still
      // exists for the last segment.
      mesh.triangles.insert(mesh.triangles.end(), {center, center + 1 + s, center + 2 + s});
    }
  }
  return mesh;
}

MeshData MeshData::Lathe(const std::vector<Vector2>& profile, int segments) {
  // Normals per ring from the neighbouring rings' slope; (radius, y, normal y) for AddRevolution.
  std::vector<Vector3> rings;
  for (size_t i = 0; i < profile.size(); ++i) {
    // An end point has one neighbour and stands in for the missing one, so its slope comes from a
    // single edge.
    const Vector2& before = profile[i == 0 ? 0 : i - 1];
    const Vector2& after = profile[std::min(i + 1, profile.size() - 1)];
    Vector2 slope = after - before;
    float length = std::hypot(slope.x, slope.y);
    // The normal is the slope turned a quarter. From radius 0.5 at y 0 to radius 0.2 at y 0.4 the
    // slope is (-0.3, 0.4), its length 0.5 and ny 0.6: a narrowing wall faces partly up. The
    // profile must run from bottom to top, as AddRevolution always takes the horizontal part as
    // outward.
    float ny = length > 0 ? -slope.x / length : 0;
    if (profile[i].x == 0) ny = i == 0 ? -1.0f : 1.0f;  // the pole of a closed end
    rings.push_back({profile[i].x, profile[i].y, ny});
  }
  MeshData mesh;
  mesh.AddRevolution(rings, segments);
  return mesh;
}

MeshData MeshData::Plane() {
  MeshData mesh;
  for (int i = 0; i < 4; ++i) {
    float u = (i == 1 || i == 2) ? 1.0f : 0.0f;
    float v = i >= 2 ? 1.0f : 0.0f;
    mesh.AddVertex({u - 0.5f, 0, v - 0.5f}, Vector3::up(), u, v);
  }
  mesh.triangles = {0, 1, 2, 0, 2, 3};
  return mesh;
}

MeshData MeshData::Ring(float inner, int segments) {
  MeshData mesh;
  for (int s = 0; s <= segments; ++s) {
    float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    float c = std::cos(angle), sn = std::sin(angle);
    float u = static_cast<float>(s) / static_cast<float>(segments);
    // Inner and outer vertices alternate, so segment s finds its inner one at index 2 * s and its
    // outer one right after; v is 0 inside and 1 outside.
    mesh.AddVertex({inner * c, 0, inner * sn}, Vector3::up(), u, 0);
    mesh.AddVertex({0.5f * c, 0, 0.5f * sn}, Vector3::up(), u, 1);
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    uint32_t a = 2 * s;
    mesh.triangles.insert(mesh.triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  return mesh;
}

// `other` must be a different mesh, since the loop grows `vertices` while reading its list, and no
// scale axis may be zero, since normals are divided by it. With scale (2, 1, 1) a normal of (0.71,
// 0.71, 0) becomes about (0.45, 0.89, 0). A paint with alpha above 0 replaces the copied vertices'
// own; otherwise they keep theirs.
void MeshData::Append(const MeshData& other, const Vector3& offset, const Vector3& scale, const Color& paint) {
  uint32_t base = static_cast<uint32_t>(vertices.size());
  for (const MeshVertex& v : other.vertices) {
    Vector3 p = Vector3::Scale({v.position[0], v.position[1], v.position[2]}, scale) + offset;
    // A non-uniform scale bends normals by the inverse scale.
    Vector3 n = Vector3(v.normal[0] / scale.x, v.normal[1] / scale.y, v.normal[2] / scale.z).normalized();
    Color own(v.paint[0], v.paint[1], v.paint[2], v.paint[3]);
    AddVertex(p, n, v.uv[0], v.uv[1], paint.a > 0 ? paint : own);
  }
  for (uint32_t i : other.triangles) triangles.push_back(base + i);
  for (uint32_t i : other.lines) lines.push_back(base + i);
}

}  // namespace engine
