/*
 * Tests ray casts against boxes and spheres: which object is hit, at what distance, and when
 * nothing is. Boxes are put on named layers so that masks can include or skip them. Most casts are
 * made without stepping the world first, so they also show that a query takes account of changes
 * made to transforms and shapes since the last step or cast.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

class RaycastTest : public physics_test::PhysicsFixture {
 protected:
  RaycastTest() {
    // MakeBox takes layer numbers while the masks below use names, so 8 and 9 here must match the
    // numbers passed to it.
    LayerMask::SetLayerName(8, "Grabbable");
    LayerMask::SetLayerName(9, "Held");
  }

  GameObject& MakeBox(const char* name, const Vector3& position, int layer) {
    GameObject& box = scene().CreateGameObject(name);
    box.transform().SetPosition(position);
    box.SetLayer(layer);
    // The size is left at its default, whose faces lie 0.5 from the centre: a box at z = 5 is hit
    // at 4.5 and one at 10 at 9.5.
    box.AddComponent<BoxCollider>();
    return box;
  }
};

TEST_F(RaycastTest, AHitHonoursTheLayerMaskAndTheDistance) {
  MakeBox("Near", {0, 0, 5}, 9);
  MakeBox("Far", {0, 0, 10}, 8);
  const Ray ray({0, 0, 0}, {0, 0, 1});

  auto nearest = Physics::Raycast(ray);
  ASSERT_TRUE(nearest);
  EXPECT_EQ(nearest->gameObject().name(), "Near");
  EXPECT_NEAR(nearest->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(nearest->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(nearest->normal.z, -1.0f, 1e-3f);

  struct Case {
    float maxDistance;
    LayerMask mask;
    const char* expected;  // null: no hit
  };
  // In the first case Near stands in front of Far but on the other layer, so the ray has to pass
  // through it. With both layers in the mask the nearer box wins. A name no layer has gives a mask
  // that hits nothing.
  const Case cases[] = {
      {100, LayerMask::GetMask({"Grabbable"}), "Far"},
      {9.4f, LayerMask::GetMask({"Grabbable"}), nullptr},  // Far's face is at 9.5
      {9.6f, LayerMask::GetMask({"Grabbable"}), "Far"},
      {4.4f, LayerMask::Everything(), nullptr},
      {100, LayerMask::GetMask({"Grabbable", "Held"}), "Near"},
      {100, LayerMask::GetMask({"NoSuchLayer"}), nullptr},
      {100, LayerMask::Nothing(), nullptr},
  };
  for (const Case& c : cases) {
    auto hit = Physics::Raycast(ray, c.maxDistance, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.maxDistance << " " << c.mask.value;
    } else {
      ASSERT_TRUE(hit) << c.maxDistance << " " << c.mask.value;
      EXPECT_EQ(hit->gameObject().name(), c.expected);
    }
  }
  auto far = Physics::Raycast(ray, 100, LayerMask::GetMask({"Grabbable"}));
  EXPECT_NEAR(far->distance, 9.5f, 1e-3f);
}

TEST_F(RaycastTest, ARayFindsBodiesWhereTheirTransformsAreNowAndTheirRigidbody) {
  GameObject& box = MakeBox("Unit", {0, 0, 5}, 8);
  auto& body = box.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  box.transform().SetPosition({3, 0, 5});  // moved after the last step

  // No step comes between the move and these casts. The first shows the old place is empty, the
  // second that the body is found at x = 3.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
  auto hit = Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}), 100, LayerMask::GetMask({"Grabbable"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody(), &body);
}

// The world keeps body shapes between calls; each change that lays a shape
// out anew must reach the next ray cast, after one that saw the old shape.
TEST_F(RaycastTest, ARayCastSeesAShapeChangedSinceTheLastOne) {
  struct Case {
    const char* change;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*apply)(GameObject& unit, GameObject& arm);
    float rayX;
    float distance;
  };
  // A radius of 1, set directly or by doubling the parent's scale, brings the surface to 5 - 1 =
  // 4. The two sideways moves keep the radius at 0.5, so the ray shifts to x = 2 and hits at 4.5.
  const Case cases[] = {
      {"radius", [](GameObject&, GameObject& arm) { arm.GetComponent<SphereCollider>()->SetRadius(1); }, 0, 4},
      {"centre", [](GameObject&, GameObject& arm) { arm.GetComponent<SphereCollider>()->SetCenter({2, 0, 0}); }, 2, 4.5f},
      {"child pose", [](GameObject&, GameObject& arm) { arm.transform().SetLocalPosition({2, 0, 0}); }, 2, 4.5f},
      {"parent scale", [](GameObject& unit, GameObject&) { unit.transform().SetLocalScale({2, 2, 2}); }, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    GameObject& unit = scene().CreateGameObject("Unit");
    unit.transform().SetPosition({0, 0, 5});
    unit.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& arm = scene().CreateGameObject("Arm", &unit.transform());
    arm.AddComponent<SphereCollider>().SetRadius(0.5f);
    // This cast makes the world see the shape in its old form. Without it, a stale shape would go
    // unnoticed.
    auto before = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(before);
    EXPECT_NEAR(before->distance, 4.5f, 1e-3f);

    c.apply(unit, arm);
    auto after = Physics::Raycast(Ray({c.rayX, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->distance, c.distance, 1e-3f);
    // Each case builds its unit in the same place, so the old one has to be gone before the next
    // ray.
    Object::Destroy(unit);
    Step();
  }
}

TEST_F(RaycastTest, ADegenerateRayHitsNothing) {
  MakeBox("Box", {0, 0, 5}, 0);
  // The box lies straight ahead in all three casts, so a miss comes from the zero direction, the
  // zero length or the negative length.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 0})));
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 0));
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), -5));
}

}  // namespace
