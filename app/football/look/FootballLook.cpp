#include "app/football/look/FootballLook.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/football/look/CoinImage.h"
#include "app/football/look/PitchTexture.h"
#include "app/football/look/UnitPose.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiPainter.h"

namespace {

using engine::Color;
using engine::MeshData;
using engine::MeshVertex;
using engine::RenderMesh;
using engine::Vector2;
using engine::Vector3;

constexpr Color kSkin{0.96f, 0.78f, 0.62f};
constexpr Color kBoots{0.12f, 0.12f, 0.14f};
constexpr Color kEyes{0.08f, 0.08f, 0.1f};
constexpr Color kShorts{0.97f, 0.97f, 0.97f};
constexpr Color kBallPatch{0.1f, 0.1f, 0.12f};
constexpr int kUnitSegments = 16, kUnitRings = 10;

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
  // A unit stands a few dozen pixels tall: 16 segments round are as smooth there as 24.
  unit.Append(MeshData::Lathe(profile, kUnitSegments), {}, {1, 1, 1});  // the team's colour
  // Shorts: a white band around the hips, just outside the body.
  float hips = look.body[1].x * r * 2.08f;
  unit.Append(MeshData::Cylinder(kUnitSegments), {0, 0.2f * h, 0}, {hips, 0.05f * h, hips}, kShorts);
  for (float side : {-1.0f, 1.0f}) {
    unit.Append(MeshData::Box(), {side * 0.4f * r, 0.035f * h, 0.15f * r}, {0.5f * r, 0.07f * h, 0.9f * r}, kBoots);
  }
  float head = look.headRadius * h, headY = look.headY * h;
  unit.Append(MeshData::Sphere(kUnitSegments, kUnitRings), {0, headY, 0}, {2 * head, 2 * head, 2 * head}, kSkin);
  for (float side : {-1.0f, 1.0f}) {  // eyes show where it faces
    float eye = 0.2f * head;
    unit.Append(MeshData::Sphere(8, 6), {side * 0.38f * head, headY + 0.15f * head, 0.86f * head},
                {eye, eye * 1.3f, eye}, kEyes);
  }
  if (look.shoulderPads) {
    for (float side : {-1.0f, 1.0f}) {
      unit.Append(MeshData::Sphere(kUnitSegments, kUnitRings), {side * 0.85f * r, 0.6f * h, 0}, {0.8f * r, 0.6f * r, 0.8f * r});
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

RenderMesh UnitMesh(std::string name, const UnitLook& look) {
  float k = 1 / look.rootScale;
  return {std::move(name), Unit(look), true, look.radius * k, 0, false, 1};
}

// Plain grass around the pitch out to the horizon. Apart from the pitch, so
// that only the pitch is drawn textured.
MeshData Surround() {
  constexpr float kLength = PitchTexture::kLength, kWidth = PitchTexture::kWidth, kFar = 160;
  MeshData mesh;
  MeshData plane = MeshData::Plane();
  float sideDepth = kFar / 2 - kWidth / 2, endDepth = kFar / 2 - kLength / 2;
  for (float s : {-1.0f, 1.0f}) {
    mesh.Append(plane, {0, 0, s * (kWidth / 2 + sideDepth / 2)}, {kFar, 1, sideDepth});
    mesh.Append(plane, {s * (kLength / 2 + endDepth / 2), 0, 0}, {endDepth, 1, kWidth});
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

// The six faces of a unit box as a translucent sheet with a grid of lines on
// it, `cells` across each face.
MeshData NetBox(int cells = 8) {
  MeshData mesh = MeshData::Box();
  auto step = [cells](int i) { return static_cast<float>(i) / static_cast<float>(cells) - 0.5f; };
  for (int i = 0; i <= cells; ++i) {
    float a = step(i);
    for (float s : {-0.5f, 0.5f}) {
      // On the faces x = s, y = s and z = s, lines along the other two axes.
      mesh.AddLine({s, a, -0.5f}, {s, a, 0.5f});
      mesh.AddLine({s, -0.5f, a}, {s, 0.5f, a});
      mesh.AddLine({a, s, -0.5f}, {a, s, 0.5f});
      mesh.AddLine({-0.5f, s, a}, {0.5f, s, a});
      mesh.AddLine({a, -0.5f, s}, {a, 0.5f, s});
      mesh.AddLine({-0.5f, a, s}, {0.5f, a, s});
    }
  }
  return mesh;
}

// A goal one unit wide: posts and crossbar as thin boxes, mouth facing -z, a
// net of lines behind it. Height 0.35, depth 0.3.
MeshData GoalFrame() {
  constexpr float kWidth = 1, kHeight = 0.35f, kDepth = 0.3f, kPost = 0.025f;
  MeshData mesh;
  MeshData box = MeshData::Box();
  float half = kWidth / 2;
  for (float x : {-half, half}) mesh.Append(box, {x, kHeight / 2, 0}, {kPost, kHeight, kPost});
  mesh.Append(box, {0, kHeight, 0}, {kWidth + kPost, kPost, kPost});
  // Back stanchions keep the net's shape readable from above.
  for (float x : {-half, half}) mesh.Append(box, {x, kPost / 2, kDepth / 2}, {kPost / 2, kPost / 2, kDepth});

  constexpr int kColumns = 14, kRows = 5, kDeep = 4;
  for (int i = 0; i <= kColumns; ++i) {  // back net and roof, across the width
    float x = -half + kWidth * static_cast<float>(i) / kColumns;
    mesh.AddLine({x, 0, kDepth}, {x, kHeight, kDepth});
    mesh.AddLine({x, kHeight, 0}, {x, kHeight, kDepth});
  }
  for (int j = 0; j <= kRows; ++j) {  // back net rows, side nets rows
    float y = kHeight * static_cast<float>(j) / kRows;
    mesh.AddLine({-half, y, kDepth}, {half, y, kDepth});
    for (float x : {-half, half}) mesh.AddLine({x, y, 0}, {x, y, kDepth});
  }
  for (int k = 0; k <= kDeep; ++k) {  // side nets and roof, along the depth
    float z = kDepth * static_cast<float>(k) / kDeep;
    mesh.AddLine({-half, kHeight, z}, {half, kHeight, z});
    for (float x : {-half, half}) mesh.AddLine({x, 0, z}, {x, kHeight, z});
  }
  return mesh;
}

}  // namespace

void FootballLook::Register(engine::Renderer& renderer) {
  PitchTexture pitch = PitchTexture::Generate();
  renderer.RegisterTexture(PitchTexture::kName, pitch.width, pitch.height, pitch.rgba, PitchTexture::kUvScale);
  UnitPose::Register(renderer);
  MeshData pitchPlane;
  pitchPlane.Append(MeshData::Plane(), {}, {PitchTexture::kLength, 1, PitchTexture::kWidth});
  renderer.RegisterMesh({"Pitch", pitchPlane});
  renderer.RegisterMesh({"PitchSurround", Surround()});
  RenderMesh ball{"Ball", Ball(), true, 0.5f, -0.5f};
  ball.showThrough = true;  // the player keeps sight of it behind the units
  renderer.RegisterMesh(std::move(ball));
  renderer.RegisterMesh({"GoalNet", NetBox(), false, 0, 0, true, 0.3f});
  renderer.RegisterMesh({"GoalFrame", GoalFrame()});
  renderer.RegisterMesh(UnitMesh("UnitNormal", {0.42f, 1.7f, 0.5f,
                                                {{0, 0.05f}, {0.8f, 0.06f}, {0.9f, 0.25f}, {1.0f, 0.45f},
                                                 {0.95f, 0.6f}, {0.6f, 0.7f}, {0, 0.72f}},
                                                0.15f, 0.83f, false, false}));
  renderer.RegisterMesh(UnitMesh("UnitHeavy", {0.6f, 2.0f, 0.7f,
                                               {{0, 0.04f}, {0.85f, 0.05f}, {0.97f, 0.2f}, {1.0f, 0.4f},
                                                {0.98f, 0.58f}, {0.75f, 0.7f}, {0, 0.73f}},
                                               0.12f, 0.8f, true, false}));
  renderer.RegisterMesh(UnitMesh("UnitLight", {0.33f, 1.35f, 0.4f,
                                               {{0, 0.06f}, {0.6f, 0.07f}, {0.65f, 0.25f}, {0.9f, 0.45f},
                                                {1.0f, 0.58f}, {0.6f, 0.66f}, {0, 0.68f}},
                                               0.17f, 0.82f, false, true}));
}

void FootballLook::RegisterSprites(engine::UiPainter& painter) {
  CoinImage coin = CoinImage::Generate();
  painter.RegisterSprite(CoinImage::kName, coin.size, coin.size, coin.rgba);
}
