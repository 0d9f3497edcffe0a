/*
 * Checks how the main camera is chosen and that screen rays agree with the camera's matrices. The
 * ray tests go round in a loop: a pixel becomes a ray, a point on that ray is projected back
 * through view and projection matrices, and the result must be the same pixel. The projection is
 * written out here by hand, so it does not lean on the code that makes the rays.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Camera.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Screen.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class CameraTest : public testing_support::EngineTest {
 protected:
  Camera& MakeCamera(const char* name, const char* tag) {
    GameObject& go = scene().CreateGameObject(name);
    go.SetTag(tag);
    return go.AddComponent<Camera>();
  }

  // Where a world point lands on the screen through the camera's matrices.
  static Vector2 Project(const Camera& camera, const Vector3& p, float* clipW = nullptr) {
    // Multiplies a column-major matrix by a vector: the element at a given row and column sits at
    // column * 4 + row, so row 0 of column 3 is m[12].
    auto apply = [](const std::array<float, 16>& m, const std::array<float, 4>& v) {
      std::array<float, 4> r{};
      for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) r[row] += m[col * 4 + row] * v[col];
      }
      return r;
    };
    // The view matrix goes first, from world to camera space, and the projection second.
    auto clip = apply(camera.projectionMatrix(), apply(camera.viewMatrix(), {p.x, p.y, p.z, 1}));
    if (clipW) *clipW = clip[3];
    // Dividing by w gives -1 to 1 across the screen, which is then mapped to pixels: 0 on a width
    // of 1080 becomes (0 + 1) * 0.5 * 1080 = 540. Y is not flipped, so it grows upwards.
    return {(clip[0] / clip[3] + 1) * 0.5f * static_cast<float>(Screen::width()),
            (clip[1] / clip[3] + 1) * 0.5f * static_cast<float>(Screen::height())};
  }
};

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledOneTaggedMainCamera) {
  // The loader finds the component by the type name in the JSON, so the type must be registered
  // before the load.
  Camera::Register();
  SceneLoader::Load(scene(), platform::Json::parse(R"({"objects": [{"name": "Minimap",
    "components": [{"type": "Engine.Camera",
                    "fields": {"fieldOfView": 40, "nearClipPlane": 1, "farClipPlane": 50}}]}]})"),
                    "cameras.json");
  Camera* minimap = scene().Find("Minimap")->GetComponent<Camera>();
  EXPECT_EQ(minimap->fieldOfView(), 40.0f);
  EXPECT_EQ(minimap->farClipPlane(), 50.0f);
  Camera& off = MakeCamera("Off", "MainCamera");
  // This one was created before "Main" and has the tag, so only being disabled keeps it from being
  // picked.
  off.SetEnabled(false);
  Camera& main = MakeCamera("Main", "MainCamera");
  EXPECT_EQ(Camera::main(), &main);
  main.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AspectFollowsTheScreenAndRaysMatchTheMatrices) {
  Screen::SetResolution(1080, 1920);
  Camera& camera = MakeCamera("Main", "MainCamera");
  EXPECT_FLOAT_EQ(camera.aspect(), 0.5625f);
  camera.transform().SetPosition({2, 10, -8});
  camera.transform().SetEulerAngles({50, 30, 0});

  Ray centre = camera.ScreenPointToRay({540, 960});
  Vector3 forward = camera.transform().forward();
  EXPECT_NEAR(Vector3::Distance(centre.direction, forward), 0, 1e-5f);
  // Rays start on the near plane, not at the camera's own position.
  EXPECT_NEAR(Vector3::Distance(centre.origin, camera.transform().position() + forward * camera.nearClipPlane()), 0,
              1e-5f);

  // Two opposite corners and two points inside, so an error in scale, offset or sign shows up in
  // at least one of them.
  for (Vector2 pixel : {Vector2(0, 0), Vector2(1080, 1920), Vector2(200, 1500), Vector2(900, 300)}) {
    SCOPED_TRACE(testing::Message() << pixel.x << "," << pixel.y);
    Ray ray = camera.ScreenPointToRay(pixel);
    float w = 0;
    Vector2 back = Project(camera, ray.GetPoint(25), &w);
    EXPECT_GT(w, 0) << "in front of the camera";
    EXPECT_NEAR(back.x, pixel.x, 0.05f);
    EXPECT_NEAR(back.y, pixel.y, 0.05f);
  }
  // The upper screen edge is half the field of view above the view axis.
  Ray top = camera.ScreenPointToRay({540, 1920});
  EXPECT_NEAR(Vector3::Angle(top.direction, forward), camera.fieldOfView() / 2, 1e-3f);
  // The ray leans towards the up axis by half the field of view, so its dot product with up is the
  // sine of that angle, converted here to radians.
  EXPECT_NEAR(Vector3::Dot(top.direction, camera.transform().up()), std::sin(camera.fieldOfView() / 2 * 0.0174533f),
              1e-4f);

  Screen::SetResolution(1920, 1080);
  EXPECT_FLOAT_EQ(camera.aspect(), 1920.0f / 1080.0f);
  EXPECT_THROW(Screen::SetResolution(0, 1080), std::invalid_argument);
}

}  // namespace
