#include "engine/render/BuiltInMeshes.h"

#include <cmath>

#include "engine/render/PitchTexture.h"

namespace engine {
namespace {

constexpr Color kSkin{0.96f, 0.78f, 0.62f};
constexpr Color kBoots{0.12f, 0.12f, 0.14f};
constexpr Color kEyes{0.08f, 0.08f, 0.1f};
constexpr Color kShorts{0.97f, 0.97f, 0.97f};
constexpr Color kGrassAround{0.22f, 0.42f, 0.2f};
constexpr Color kBallPatch{0.1f, 0.1f, 0.12f};

// What tells the three units apart besides their size (radius and height in
// world units, matching their capsule colliders).
struct UnitLook {
  float radius, height, rootScale;
  std::vector<Vector2> body;  // (radius, height) fractions, feet to shoulders
  float headRadius, headY;    // fractions of the height
  bool shoulderPads;          // the heavy one's bulk
  bool crest;                 // the light one's swept-back crest
};

MeshData Unit(const UnitLook& look) {
  const float r = look.radius, h = look.height;
  std::vector<Vector2> profile;
  for (const Vector2& p : look.body) profile.push_back({p.x * r, p.y * h});
  MeshData unit;
  unit.Append(MeshData::Lathe(profile), {}, {1, 1, 1});  // the team's colour
  // Shorts: a white band around the hips, just outside the body.
  float hips = look.body[1].x * r * 2.08f;
  unit.Append(MeshData::Cylinder(), {0, 0.2f * h, 0}, {hips, 0.05f * h, hips}, kShorts);
  for (float side : {-1.0f, 1.0f}) {
    unit.Append(MeshData::Box(), {side * 0.4f * r, 0.035f * h, 0.15f * r}, {0.5f * r, 0.07f * h, 0.9f * r}, kBoots);
  }
  float head = look.headRadius * h, headY = look.headY * h;
  unit.Append(MeshData::Sphere(), {0, headY, 0}, {2 * head, 2 * head, 2 * head}, kSkin);
  for (float side : {-1.0f, 1.0f}) {  // eyes show where it faces
    float eye = 0.2f * head;
    unit.Append(MeshData::Sphere(8, 6), {side * 0.38f * head, headY + 0.15f * head, 0.86f * head},
                {eye, eye * 1.3f, eye}, kEyes);
  }
  if (look.shoulderPads) {
    for (float side : {-1.0f, 1.0f}) {
      unit.Append(MeshData::Sphere(), {side * 0.85f * r, 0.6f * h, 0}, {0.8f * r, 0.6f * r, 0.8f * r});
    }
  }
  if (look.crest) {
    unit.Append(MeshData::Box(), {0, headY + 0.9f * head, -0.2f * head}, {0.25f * head, 0.5f * head, 1.6f * head});
  }
  MeshData local;
  float k = 1 / look.rootScale;
  local.Append(unit, {}, {k, k, k});
  return local;
}

BuiltInMesh UnitMesh(std::string name, const UnitLook& look) {
  float k = 1 / look.rootScale;
  return {std::move(name), Unit(look), true, look.radius * k, 0, false, 1};
}

// The pitch in its texture, and plain grass around it out to the horizon.
MeshData Pitch() {
  constexpr float kLength = PitchTexture::kLength, kWidth = PitchTexture::kWidth, kFar = 160;
  MeshData mesh;
  MeshData plane = MeshData::Plane();
  mesh.Append(plane, {}, {kLength, 1, kWidth});
  float sideDepth = kFar / 2 - kWidth / 2, endDepth = kFar / 2 - kLength / 2;
  for (float s : {-1.0f, 1.0f}) {
    mesh.Append(plane, {0, 0, s * (kWidth / 2 + sideDepth / 2)}, {kFar, 1, sideDepth}, kGrassAround);
    mesh.Append(plane, {s * (kLength / 2 + endDepth / 2), 0, 0}, {endDepth, 1, kWidth}, kGrassAround);
  }
  return mesh;
}

// A white sphere with dark patches around the twelve corners of an icosahedron.
MeshData Ball() {
  MeshData ball = MeshData::Sphere(40, 28);
  const float g = (1 + std::sqrt(5.0f)) / 2;
  std::vector<Vector3> corners;
  for (float a : {-1.0f, 1.0f}) {
    for (float b : {-g, g}) {
      corners.push_back(Vector3(0, a, b).normalized());
      corners.push_back(Vector3(a, b, 0).normalized());
      corners.push_back(Vector3(b, 0, a).normalized());
    }
  }
  for (MeshVertex& v : ball.vertices) {
    Vector3 n(v.normal[0], v.normal[1], v.normal[2]);
    for (const Vector3& c : corners) {
      if (Vector3::Dot(n, c) > 0.93f) {
        v.paint[0] = kBallPatch.r, v.paint[1] = kBallPatch.g, v.paint[2] = kBallPatch.b, v.paint[3] = 1;
      }
    }
  }
  return ball;
}

}  // namespace

std::vector<BuiltInMesh> BuiltInMeshes::All() {
  std::vector<BuiltInMesh> meshes;
  // Boxes are walls and posts here: a blob under a wall would be a dark stain.
  meshes.push_back({"Box", MeshData::Box()});
  meshes.push_back({"Sphere", MeshData::Sphere(), true, 0.5f, -0.5f});
  meshes.push_back({"Capsule", MeshData::Capsule(), true, 0.5f, -1});
  meshes.push_back({"Cylinder", MeshData::Cylinder(), true, 0.5f, -1});
  meshes.push_back({"Plane", MeshData::Plane()});
  meshes.push_back({"Ring", MeshData::Ring()});
  meshes.push_back({"GoalFrame", MeshData::GoalFrame()});
  meshes.push_back({"Pitch", Pitch()});
  meshes.push_back({"Ball", Ball(), true, 0.5f, -0.5f});
  meshes.push_back({"GoalNet", MeshData::NetBox(), false, 0, 0, true, 0.3f});
  meshes.push_back(UnitMesh("UnitNormal", {0.42f, 1.7f, 0.5f,
                                           {{0, 0.05f}, {0.8f, 0.06f}, {0.9f, 0.25f}, {1.0f, 0.45f},
                                            {0.95f, 0.6f}, {0.6f, 0.7f}, {0, 0.72f}},
                                           0.15f, 0.83f, false, false}));
  meshes.push_back(UnitMesh("UnitHeavy", {0.6f, 2.0f, 0.7f,
                                          {{0, 0.04f}, {0.85f, 0.05f}, {0.97f, 0.2f}, {1.0f, 0.4f},
                                           {0.98f, 0.58f}, {0.75f, 0.7f}, {0, 0.73f}},
                                          0.12f, 0.8f, true, false}));
  meshes.push_back(UnitMesh("UnitLight", {0.33f, 1.35f, 0.4f,
                                          {{0, 0.06f}, {0.6f, 0.07f}, {0.65f, 0.25f}, {0.9f, 0.45f},
                                           {1.0f, 0.58f}, {0.6f, 0.66f}, {0, 0.68f}},
                                          0.17f, 0.82f, false, true}));
  return meshes;
}

}  // namespace engine
