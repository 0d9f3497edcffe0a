#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

class RaycastTest : public physics_test::PhysicsFixture {
 protected:
  RaycastTest() {
    LayerMask::SetLayerName(8, "Grabbable");
    LayerMask::SetLayerName(9, "Held");
  }

  GameObject& MakeBox(const char* name, const Vector3& position, int layer) {
    GameObject& box = scene().CreateGameObject(name);
    box.transform().SetPosition(position);
    box.SetLayer(layer);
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

  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
  auto hit = Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}), 100, LayerMask::GetMask({"Grabbable"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody(), &body);
}

// The world keeps body shapes and poses between calls; each change that moves
// or lays out a shape anew must reach the next ray cast, after one that saw
// the old shape.
// A unit under a team object, its sphere on itself or on a child "Arm".
TEST_F(RaycastTest, ARayCastSeesAShapeChangedSinceTheLastOne) {
  struct Case {
    const char* change;
    bool onArm;
    void (*apply)(GameObject& team, GameObject& unit, SphereCollider& sphere);
    float rayX;
    float distance;
  };
  const Case cases[] = {
      {"radius", false, [](GameObject&, GameObject&, SphereCollider& s) { s.SetRadius(1); }, 0, 4},
      {"centre", false, [](GameObject&, GameObject&, SphereCollider& s) { s.SetCenter({2, 0, 0}); }, 2, 4.5f},
      {"team moved", false, [](GameObject& t, GameObject&, SphereCollider&) { t.transform().SetPosition({2, 0, 0}); }, 2, 4.5f},
      {"team scale", false, [](GameObject& t, GameObject&, SphereCollider&) { t.transform().SetLocalScale({2, 2, 2}); }, 0, 9},
      {"arm pose", true,
       [](GameObject&, GameObject&, SphereCollider& s) { s.transform().SetLocalPosition({2, 0, 0}); }, 2, 4.5f},
      {"unit scale", true, [](GameObject&, GameObject& u, SphereCollider&) { u.transform().SetLocalScale({2, 2, 2}); }, 0, 4},
      {"arm parent", true,
       [](GameObject& t, GameObject&, SphereCollider& s) { s.transform().SetParent(&t.transform(), false); }, 0, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    GameObject& team = scene().CreateGameObject("Team");
    GameObject& unit = scene().CreateGameObject("Unit", &team.transform());
    unit.transform().SetLocalPosition({0, 0, 5});
    unit.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& holder = c.onArm ? scene().CreateGameObject("Arm", &unit.transform()) : unit;
    auto& sphere = holder.AddComponent<SphereCollider>();
    sphere.SetRadius(0.5f);
    auto before = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(before);
    EXPECT_NEAR(before->distance, 4.5f, 1e-3f);

    c.apply(team, unit, sphere);
    auto after = Physics::Raycast(Ray({c.rayX, 0, -10}, {0, 0, 1}));
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->distance - 10, c.distance, 1e-3f);
    Object::Destroy(team);
    Step();
  }
}

TEST_F(RaycastTest, ADegenerateRayHitsNothing) {
  MakeBox("Box", {0, 0, 5}, 0);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 0})));
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 0));
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), -5));
}

}  // namespace
