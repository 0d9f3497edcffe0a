/*
 * Checks the transform helpers: setters that skip axes, vector and angle conversions, rescaling,
 * random points, and searches and actions over child objects. The first test carries one child
 * transform through a chain of calls, so each expectation there builds on the state left by the
 * calls before it. The later tests build small object trees of their own with Make() and compare
 * exact pointers or names, which fixes the visiting order too.
 */
#include "sdk/services/TransformUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "support/EngineTest.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using testing_support::Vector3Near;
using sdk::RESCALE_MODE;
using sdk::TransformUtils;

namespace {

// Passed for an axis, this means that the axis keeps its present value.
constexpr float kNaN = NAN;

class TransformUtilsTest : public testing_support::EngineTest {
 protected:
  GameObject& Make(const char* name, GameObject* parent = nullptr) {
    return scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
  }
};

TEST_F(TransformUtilsTest, NaNArgumentsKeepTheirCoordinate) {
  GameObject& parent = Make("Parent");
  parent.transform().SetPosition({10, 0, 0});
  // The parent is moved and turned so that world and local coordinates of the child differ, and
  // mixing them up would fail the checks.
  parent.transform().SetEulerAngles({0, 90, 0});
  Transform& t = Make("Child", &parent).transform();
  t.SetPosition({1, 2, 3});

  TransformUtils::SetPosition(t, kNaN, kNaN, kNaN);
  EXPECT_THAT(t.position(), Vector3Near(Vector3{1, 2, 3}, 1e-3f));
  TransformUtils::SetPosition(t, 5, kNaN, 6);
  EXPECT_THAT(t.position(), Vector3Near(Vector3{5, 2, 6}, 1e-3f));
  // The parent is turned about y only and sits at height 0, so local y equals world y, and world x
  // and z stay 5 and 6.
  TransformUtils::SetLocalPosition(t, kNaN, 7, kNaN);
  EXPECT_EQ(t.localPosition().y, 7);
  EXPECT_THAT(t.position(), Vector3Near(Vector3{5, 7, 6}, 1e-3f));

  TransformUtils::SetRotation(t, kNaN, 30, kNaN);
  EXPECT_THAT(t.eulerAngles(), Vector3Near(Vector3{0, 30, 0}, 1e-3f));
  // The local form keeps the world angles (30, 90, 20), not the local ones.
  GameObject& tilted = Make("Tilted");
  tilted.transform().SetEulerAngles({30, 90, 0});
  Transform& r = Make("R", &tilted).transform();
  r.SetLocalEulerAngles({0, 0, 20});
  // The skipped axes are filled from the world angles: x 30 and z 20 are kept, y becomes 45, and
  // the result is written as local angles. Keeping the local angles would have given (0, 45, 20).
  TransformUtils::SetLocalRotation(r, kNaN, 45, kNaN);
  EXPECT_THAT(r.localEulerAngles(), Vector3Near(Vector3{30, 45, 20}, 1e-3f));

  TransformUtils::SetScale(t, 2, kNaN, kNaN);
  TransformUtils::SetScaleZ(t.gameObject(), 4);
  EXPECT_EQ(t.localScale(), Vector3(2, 1, 4));
  TransformUtils::SetAllScale(t, 3);
  EXPECT_EQ(t.localScale(), Vector3(3, 3, 3));

  // The child still has its parent at (10, 0, 0), so reaching the world origin shows that position
  // is reset in world space.
  TransformUtils::Reset(t);
  EXPECT_THAT(t.position(), Vector3Near(Vector3::zero(), 1e-3f));
  EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::identity()), 0, 1e-2f);
  EXPECT_EQ(t.localScale(), Vector3::one());

  TransformUtils::ApplyFrom(t, parent.transform());
  EXPECT_THAT(t.position(), Vector3Near(Vector3{10, 0, 0}, 1e-3f));
  EXPECT_NEAR(Quaternion::Angle(t.rotation(), parent.transform().rotation()), 0, 1e-2f);
}

TEST_F(TransformUtilsTest, VectorHelpers) {
  EXPECT_FLOAT_EQ(TransformUtils::ToAngle({0, 1}), 90);
  EXPECT_FLOAT_EQ(TransformUtils::ToAngle({-1, 0}), 180);
  // Angles are in degrees from the x axis, and those below it come out negative, so this is -90
  // and not 270.
  EXPECT_FLOAT_EQ(TransformUtils::ToAngle({0, -1}), -90);
  EXPECT_EQ(TransformUtils::To3({1, 2}, 3), Vector3(1, 2, 3));
  EXPECT_EQ(TransformUtils::To2({1, 2, 3}), Vector2(1, 2));
  EXPECT_THAT(TransformUtils::ToVector(TransformUtils::ToQuaternion({10, 20, 30})), Vector3Near(Vector3{10, 20, 30}, 1e-3f));

  struct Case {
    RESCALE_MODE mode;
    Vector2 expected;
  };
  // The size 100 x 50 would need a factor of 2 to reach the target width and 4 to reach its
  // height. FIT takes the smaller, giving 200 x 100, and COVER the larger, giving 400 x 200.
  for (const auto& [mode, expected] : {Case{RESCALE_MODE::FIT, {200, 100}}, Case{RESCALE_MODE::COVER, {400, 200}}}) {
    Vector2 size(100, 50);
    TransformUtils::Rescale(size, 200, 200, mode);
    EXPECT_EQ(size, expected);
  }

  engine::Random::InitState(5);
  for (int i = 0; i < 100; ++i) {
    // The argument is a full size centred on the origin, so x stays within 1, y within 2, and a
    // zero depth gives z of exactly 0.
    Vector3 p = TransformUtils::RandomPointInside({2, 4, 0});
    EXPECT_TRUE(std::fabs(p.x) <= 1 && std::fabs(p.y) <= 2 && p.z == 0) << p.x << " " << p.y << " " << p.z;
  }
  engine::Random::InitState(5);
  // Replays the same seed by hand to fix the order of the draws: x first, then y. Swapping them
  // inside the helper would change seeded results and fail here.
  float x = engine::Random::Range(-1.0f, 1.0f), y = engine::Random::Range(-2.0f, 2.0f);
  engine::Random::InitState(5);
  Vector3 first = TransformUtils::RandomPointInside({2, 4, 0});
  EXPECT_EQ(first.x, x);
  EXPECT_EQ(first.y, y);
}

TEST_F(TransformUtilsTest, FindingChildrenByName) {
  GameObject& root = Make("Root");
  GameObject& a = Make("A", &root);
  GameObject& b = Make("Net", &root);
  GameObject& deep = Make("Net", &a);
  GameObject& deeper = Make("Net", &deep);

  // The search counts the starting transform itself as a match.
  EXPECT_EQ(TransformUtils::FindChildWithName(root.transform(), "Root"), &root.transform());
  EXPECT_EQ(TransformUtils::FindChildWithName(root.transform(), "Net"), &b.transform());  // direct child first
  EXPECT_EQ(TransformUtils::FindChildWithName(a.transform(), "Net"), &deep.transform());
  EXPECT_EQ(TransformUtils::FindChildWithName(root.transform(), "Goal"), nullptr);
  EXPECT_EQ(TransformUtils::FindChildrenWithName(a.transform(), "Net"),
            (std::vector<Transform*>{&deep.transform(), &deeper.transform()}));
  // Collecting all matches goes depth first, so those below A come before the direct child, unlike
  // the single search above.
  EXPECT_EQ(TransformUtils::FindChildrenWithName(root.transform(), "Net"),
            (std::vector<Transform*>{&deep.transform(), &deeper.transform(), &b.transform()}));
}

TEST_F(TransformUtilsTest, ChildActionsWorkOnASnapshot) {
  GameObject& root = Make("Root");
  GameObject& other = Make("Other");
  for (const char* name : {"1", "2", "3"}) Make(name, &root);

  std::vector<std::string> visited;
  TransformUtils::ForAllChildren(root, [&](Transform& child) {
    visited.push_back(child.gameObject().name());
    child.SetParent(&other.transform());  // removes it from the list being walked
    // Objects added during the walk must not be visited, or it would never end.
    Make("added", &root);
  });
  EXPECT_EQ(visited, (std::vector<std::string>{"1", "2", "3"}));
  // The three original children have left and each of the three calls added one.
  EXPECT_EQ(root.transform().childCount(), 3);

  TransformUtils::DestroyAllChildren(root.transform());
  // The count is read after a frame has run, so the children need not vanish within the call
  // itself.
  Step();
  EXPECT_EQ(root.transform().childCount(), 0);
  EXPECT_EQ(other.transform().childCount(), 3);
}

}  // namespace
