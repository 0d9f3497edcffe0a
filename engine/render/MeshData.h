#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  // A fixed colour painted over the renderer's colour by its alpha: parts
  // that keep their colour whatever the object is tinted.
  float paint[4];
};

// Geometry on the CPU: triangles, then line segments (a net, a grid), sharing
// one vertex list. The built-in shapes are unit sized in local space, like the
// colliders: a 1 × 1 × 1 box, a sphere of radius 0.5, a capsule and a
// cylinder of radius 0.5 and height 2 along y, a 1 × 1 plane facing up.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> triangles;  // three indices each
  std::vector<uint32_t> lines;      // two indices each

  static MeshData Box();
  static MeshData Sphere(int segments = 24, int rings = 16);
  static MeshData Capsule(int segments = 24, int capRings = 8);
  static MeshData Cylinder(int segments = 24);
  static MeshData Plane();
  // Flat ring on the ground between radius `inner` and 0.5 (selection marker).
  static MeshData Ring(float inner = 0.4f, int segments = 48);

  // A closed surface of revolution around y through (radius, y) points from
  // bottom to top; a radius of 0 closes an end.
  static MeshData Lathe(const std::vector<Vector2>& profile, int segments = 24);

  // Appends `other` moved by `offset` and scaled by `scale` (no rotation),
  // painted with `paint` when its alpha is above 0.
  void Append(const MeshData& other, const Vector3& offset, const Vector3& scale, const Color& paint = Color::clear());
  // A line segment of its own two vertices.
  void AddLine(const Vector3& a, const Vector3& b);

 private:
  uint32_t AddVertex(const Vector3& p, const Vector3& n, float u, float v, const Color& paint = Color::clear());
  // Rings of a surface of revolution around y: (radius, y, normal y-part) per ring.
  void AddRevolution(const std::vector<Vector3>& profile, int segments);
};

}  // namespace engine
