/*
 * Checks a named field that holds one value of a type fixed when it is built. Values are read back
 * through GetValue, changed through SetValue and printed through ToString. Reading as a wrong type
 * is logged and gives a default, whereas writing one throws, and engine objects are held weakly.
 */
#include "sdk/data/ClassFieldsData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using namespace sdk;
using engine::LogLevel;

namespace {

enum class Kit { Home = 0, Away = 1 };

class Keeper : public engine::Component {};
class Striker : public engine::Component {};

class ClassFieldsDataTest : public testing_support::EngineTest {
 protected:
  ClassFieldsDataTest() { engine::Debug::SetStderrEnabled(false); }
  ~ClassFieldsDataTest() override { engine::Debug::SetStderrEnabled(true); }
};

TEST_F(ClassFieldsDataTest, EachKindReadsBackFromItsSlot) {
  EXPECT_EQ(ClassFieldsData("coins", 5).GetValue<int>(), 5);
  EXPECT_EQ(ClassFieldsData("speed", 2.5f).GetValue<float>(), 2.5f);
  // The value needs more than 32 bits, so a slot that is too narrow would lose it.
  EXPECT_EQ(ClassFieldsData("big", int64_t{1} << 40).GetValue<int64_t>(), int64_t{1} << 40);
  EXPECT_EQ(ClassFieldsData("count", 7u).GetValue<uint32_t>(), 7u);
  EXPECT_EQ(ClassFieldsData("label", std::string("goal")).GetValue<std::string>(), "goal");
  EXPECT_TRUE(ClassFieldsData("on", true).GetValue<bool>());
  EXPECT_EQ(ClassFieldsData("spot", engine::Vector3{1, 2, 3}).GetValue<engine::Vector3>().z, 3);
  EXPECT_EQ(ClassFieldsData("kit", Kit::Away).GetValue<Kit>(), Kit::Away);
  EXPECT_EQ(ClassFieldsData("list", std::vector<int>{1, 2}).GetValue<std::vector<int>>(), (std::vector<int>{1, 2}));

  ClassFieldsData field("coins", 5);
  field.SetValue(6);
  EXPECT_EQ(std::any_cast<int>(field.value()), 6);
  // A refused write leaves the previous value in place, as the next read shows.
  EXPECT_THROW(field.SetValue(std::string("six")), DataTypeError);
  EXPECT_EQ(field.GetValue<int>(), 6);
}

TEST_F(ClassFieldsDataTest, AnotherTypeLogsUnderShopAndGivesItsDefault) {
  ClassFieldsData field("coins", 5);
  EXPECT_EQ(field.GetValue<float>(), 0.0f);
  EXPECT_EQ(CountLog(LogLevel::Error,
                     "Data is of type \"int\" and the requested type is \"float\"... returning default(int)"),
            1);
  EXPECT_EQ(CountLog(LogLevel::Error, "[shop]"), 1);
}

TEST_F(ClassFieldsDataTest, EngineObjectsAreReadAsTheirOwnTypeOrABase) {
  engine::GameObject& object = scene().CreateGameObject("Goalie");
  Keeper& keeper = object.AddComponent<Keeper>();
  // The field is given a plain Component pointer, yet it reads back as Keeper because the object's
  // real type decides.
  ClassFieldsData field("keeper", static_cast<engine::Component*>(&keeper));
  EXPECT_EQ(field.GetValue<Keeper*>(), &keeper);
  EXPECT_EQ(field.GetValue<engine::Object*>(), &keeper);
  EXPECT_EQ(field.GetValue<Striker*>(), nullptr);
  // One error in total: the reads as Keeper and as its base logged nothing, and only Striker did.
  EXPECT_EQ(CountLog(LogLevel::Error, "Data is of type"), 1);

  engine::Object::Destroy(object);
  // The frame lets the destruction take effect before the field is read again.
  Step();
  EXPECT_EQ(field.GetValue<Keeper*>(), nullptr);  // a weak reference, never a freed object
  // The expected text starts with the type's last part, after the final dot. Without a dot rfind
  // gives npos, and adding 1 wraps to 0, so the full name is used.
  EXPECT_EQ(field.ToString(), field.type().substr(field.type().rfind('.') + 1) + " keeper = null");
}

TEST_F(ClassFieldsDataTest, TextForm) {
  EXPECT_EQ(ClassFieldsData("coins", 5).ToString(), "int coins = 5");
  EXPECT_EQ(ClassFieldsData("on", false).ToString(), "bool on = False");
  EXPECT_EQ(ClassFieldsData("label", std::string("goal")).ToString(), "string label = goal");
  // Whole numbers print without decimals.
  EXPECT_EQ(ClassFieldsData("spot", engine::Vector2{1, 0.5f}).ToString(), "Vector2 spot = (1, 0.5)");
}

}  // namespace
