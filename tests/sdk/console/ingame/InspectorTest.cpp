// The object inspector on a small component class chain.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/console/Console.h"
#include "engine/console/RichText.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Vector3.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "sdk/console/ingame/VantorObjectDetailViewBuilder.h"
#include "sdk/console/ingame/VantorSearchObjectViewBuilder.h"
#include "support/EngineTest.h"

namespace {

using engine::ViewNode;
using engine::Visibility;
using sdk::VantorObjectDetailViewBuilder;

// The middle of the class chain. Its base, engine::Component, is named in the registration but not
// described as an inspectable class, so the walk up from Kart ends here.
class Vehicle : public engine::Component {
 public:
  int32_t wheels = 4;
  int32_t Wheels() const { return wheels; }
  static void Register() {
    engine::TypeRegistry::Instance()
        .Register<Vehicle, engine::Component>("Test.Vehicle")
        .Field("wheels", &Vehicle::wheels)
        .Method("Wheels", &Vehicle::Wheels);
  }
};

// Has a field for each way the inspector shows a value, and methods in each mix of public or
// non-public and static or instance. Steer takes a parameter and so must not be listed, and
// Describe returns two lines to test the indenting. honks is not registered, so the tests read it
// directly.
class Kart : public Vehicle {
 public:
  static inline int32_t karts = 0;
  float _speed = 1.5f;
  bool boosted = true;
  std::string driver = "Ann";
  uint32_t laps = 2;
  double weight = 80.5;
  engine::Vector3 offset{1, 2, 3};
  int honks = 0;

  int32_t Count() const { return 3; }
  void Honk() { ++honks; }
  void Steer(float) {}
  std::string Describe() const { return "fast\nred"; }
  std::vector<int> LapTimes() { return {61, 59}; }
  static std::string Maker() { return "Acme"; }
  static void Tune() {}

  static void Register() {
    Vehicle::Register();
    // Fields keep the order in which they are registered, and a test below reaches boosted as
    // fields[1], so a field added before it would break that test.
    engine::TypeRegistry::Instance()
        .Register<Kart, Vehicle>("Test.Kart")
        .Field("_speed", &Kart::_speed)
        .Field("boosted", &Kart::boosted)
        .Field("driver", &Kart::driver)
        .Field("laps", &Kart::laps)
        .Field("weight", &Kart::weight)
        .Field("offset", &Kart::offset)
        .StaticField("karts", &Kart::karts, Visibility::NonPublic)
        .Method("Count", &Kart::Count)
        .Method("Honk", &Kart::Honk, Visibility::NonPublic)
        .Method("Steer", &Kart::Steer)
        .Method("Describe", &Kart::Describe)
        .Method("LapTimes", &Kart::LapTimes)
        .StaticMethod("Maker", &Kart::Maker, Visibility::Public)
        .StaticMethod("Tune", &Kart::Tune, Visibility::NonPublic);
  }
};

class InspectorTest : public testing_support::EngineTest {
 protected:
  // The classes are registered before SetObject, which builds the view from their descriptions.
  // karts is static, so it is reset here or an edit in one test would show up in the next.
  InspectorTest() {
    Kart::Register();
    Kart::karts = 0;
    engine::GameObject& object = scene().CreateGameObject("Kart");
    kart = &object.AddComponent<Kart>();
    view.SetObject(&object);
  }

  // Throws instead of returning null, so a missing title fails the test by name. The reference
  // belongs to the tree as it stands now, so tests look a node up again after a rebuild.
  ViewNode& Node(const std::string& title) {
    ViewNode* node = view.root().Find(title);
    if (!node) throw std::logic_error("no node " + title);
    return *node;
  }
  bool Has(const std::string& title) { return view.root().Find(title) != nullptr; }
  std::vector<std::string> ButtonsIn(const std::string& category) {
    std::vector<std::string> titles;
    for (const auto& child : Node(category).children) titles.push_back(child->title);
    return titles;
  }

  // Points to a component that belongs to its game object, so it must not be used once that
  // component has been destroyed.
  Kart* kart = nullptr;
  VantorObjectDetailViewBuilder view;
};

TEST_F(InspectorTest, OnlyTheComponentsOwnClassUntilBaseClassesAreShown) {
  EXPECT_FALSE(view.showBaseClasses) << "off the first time";
  EXPECT_TRUE(view.alreadyInit);
  ViewNode& toggle = Node("Show base classes");
  EXPECT_EQ(toggle.kind, ViewNode::Kind::Checkbox);
  EXPECT_FALSE(toggle.state);
  EXPECT_TRUE(Has("Kart Variables"));
  EXPECT_TRUE(Has("Kart Methods"));
  EXPECT_FALSE(Has("Vehicle Variables"));
  EXPECT_TRUE(Node("Kart").expanded);

  // Rebuilds the tree with the base classes added, so the checks below look their nodes up afresh.
  toggle.onToggle(true);
  EXPECT_TRUE(Has("Vehicle Variables"));
  EXPECT_TRUE(Has("Vehicle Methods"));
  EXPECT_FALSE(Has("Component Variables")) << "the walk stops at the first class not described";
  EXPECT_TRUE(Node("Show base classes").state);
  // Showing an object again on the same view must not reset the checkbox.
  view.SetObject(&kart->gameObject());
  EXPECT_TRUE(view.showBaseClasses) << "the choice lasts";
  EXPECT_TRUE(Has("Vehicle Variables"));
}

TEST_F(InspectorTest, EachClassOpensWithItsColouredName) {
  const ViewNode& heading = *Node("Kart Variables").children.front();
  EXPECT_EQ(heading.kind, ViewNode::Kind::Text);
  EXPECT_EQ(engine::RichText::Strip(heading.text), "Kart\n");
  // Strip removed the size tags for the check above, so this one looks at the raw text: the name
  // at 110%, and what follows it at 85%.
  EXPECT_NE(heading.text.find("<size=110%>Kart<size=85%>"), std::string::npos);
}

struct EditCase {
  const char* field;
  const char* typed;
  const char* after;  // the field's text after the edit
};
// GoogleTest prints a parameter with this operator, so a failing case is shown as readable text.
std::ostream& operator<<(std::ostream& out, const EditCase& c) {
  return out << c.field << " <- \"" << c.typed << "\" gives " << c.after;
}

class InspectorEditTest : public InspectorTest, public testing::WithParamInterface<EditCase> {};

TEST_P(InspectorEditTest, ATypedValueIsWrittenWhenItParsesAsTheFieldsType) {
  const EditCase& c = GetParam();
  ViewNode& input = Node(c.field);
  ASSERT_EQ(input.kind, ViewNode::Kind::Input);
  input.onEdit(c.typed);
  const engine::FieldInfo& field = *engine::TypeRegistry::Instance().Find<Kart>()->FindField(c.field);
  // Read back through the class description, so the same check serves numbers, strings and the
  // static karts.
  EXPECT_EQ(field.text(*kart), c.after);
}

// A rejected edit leaves the old value. "2.5x" fails because the whole text has to parse, so
// _speed stays 1.5. "-1" does not fit the unsigned laps, which stays 2, and 99999999999 is above
// the 32-bit maximum of 2147483647, so karts stays 0. "1e2" is a valid double and reads back as
// 100.
INSTANTIATE_TEST_SUITE_P(Fields, InspectorEditTest,
                         testing::Values(EditCase{"_speed", "2.5", "2.5"}, EditCase{"_speed", "abc", "1.5"},
                                         EditCase{"_speed", "2.5x", "1.5"}, EditCase{"_speed", "", "1.5"},
                                         EditCase{"laps", "7", "7"}, EditCase{"laps", "-1", "2"},
                                         EditCase{"weight", "1e2", "100"}, EditCase{"driver", "Bo b", "Bo b"},
                                         EditCase{"karts", "12", "12"}, EditCase{"karts", "99999999999", "0"}));

// A value the component itself refuses ends nothing: it is logged and the
// field keeps its old value.
TEST_F(InspectorTest, AValueTheComponentRefusesIsLoggedAndTheFieldKeepsItsValue) {
  engine::RegisterPhysicsTypes();
  engine::GameObject& unit = scene().CreateGameObject("Unit");
  auto& capsule = unit.AddComponent<engine::CapsuleCollider>();
  auto& body = unit.AddComponent<engine::Rigidbody>();
  body.SetMass(2.0f);
  view.SetObject(&unit);
  struct Refused {
    const char* field;
    const char* typed;
  };
  for (const Refused& refused : {Refused{"direction", "3"}, Refused{"direction", "-1"}, Refused{"mass", "0"}}) {
    SCOPED_TRACE(std::string(refused.field) + " <- " + refused.typed);
    EXPECT_NO_THROW(Node(refused.field).onEdit(refused.typed));
  }
  EXPECT_EQ(capsule.direction(), 1);
  EXPECT_EQ(body.mass(), 2.0f);
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, "CapsuleCollider direction refused"), 2);
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, "Rigidbody mass refused 0"), 1);
  Node("direction").onEdit("0");
  EXPECT_EQ(capsule.direction(), 0);
}

TEST_F(InspectorTest, FieldsShowAsInputsCheckboxesOrText) {
  EXPECT_EQ(Node("_speed").text, "1.5");
  EXPECT_TRUE(Node("_speed").numeric);
  EXPECT_FALSE(Node("driver").numeric);
  ViewNode& boosted = Node("boosted");
  ASSERT_EQ(boosted.kind, ViewNode::Kind::Checkbox);
  EXPECT_TRUE(boosted.state);
  boosted.onToggle(false);
  EXPECT_FALSE(kart->boosted);

  std::vector<std::string> texts;
  for (const auto& child : Node("Kart Variables").children) {
    if (child->kind == ViewNode::Kind::Text) texts.push_back(child->text);
  }
  // The two are the class heading and offset; the other fields appear as inputs or checkboxes.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], "<alpha=#66>engine.Vector3<alpha=#FF> offset = [1.0,2.0,3.0]\n\n");
}

TEST_F(InspectorTest, TheCheckboxIsTickedForTrueInAnyCase) {
  // A class whose bool text comes from elsewhere: the description's text decides.
  view.componentAnalysis[0].classes[0].fields[1].value = "TRUE";
  view.RebuildView();
  EXPECT_TRUE(Node("boosted").state);
  view.componentAnalysis[0].classes[0].fields[1].value = "false";
  view.RebuildView();
  EXPECT_FALSE(Node("boosted").state);
}

TEST_F(InspectorTest, MethodsAreSortedIntoFourCategoriesWithoutTheOnesThatTakeParameters) {
  // The titles hold rich-text tags, and the buttons keep the order of registration. Steer would
  // stand between Count and Describe if methods with parameters were listed.
  EXPECT_EQ(ButtonsIn("Public Methods"),
            (std::vector<std::string>{"<alpha=#66>public <alpha=#FF>Int32 Count()",
                                      "<alpha=#66>public <alpha=#FF>String Describe()",
                                      "<alpha=#66>public <alpha=#FF>List<Int32> LapTimes()"}));
  // Non-public methods get no visibility word, so for an instance method the two alpha tags stand
  // side by side with nothing between them.
  EXPECT_EQ(ButtonsIn("Non-Public Methods"), (std::vector<std::string>{"<alpha=#66><alpha=#FF>Void Honk()"}));
  EXPECT_EQ(ButtonsIn("Public Static Methods"),
            (std::vector<std::string>{"<alpha=#66>public static <alpha=#FF>String Maker()"}));
  EXPECT_EQ(ButtonsIn("Non-Public Static Methods"),
            (std::vector<std::string>{"<alpha=#66>static <alpha=#FF>Void Tune()"}));
}

TEST_F(InspectorTest, PressingAMethodLogsWhatItReturned) {
  // The title is given without its tags, and Find still matches the button.
  Node("public Int32 Count()").onClick();
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "Invoking: public Int32 Count()\n\t3"), 1);
  Node("public String Describe()").onClick();
  // Each line of the result gets its own tab, so a return value with a line break stays indented
  // under the heading.
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "Invoking: public String Describe()\n\tfast\n\tred"), 1);
  Node("public static String Maker()").onClick();
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "Invoking: public static String Maker()\n\tAcme"), 1);
  Node("public List<Int32> LapTimes()").onClick();
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "Invoking: public List<Int32> LapTimes()\n\t"), 1);

  // The earlier presses have already logged, so the count is taken here and compared after the
  // press.
  size_t lines = log.size();
  Node("Void Honk()").onClick();
  EXPECT_EQ(kart->honks, 1);
  EXPECT_EQ(log.size(), lines) << "a method returning nothing logs nothing";

  // After the step the component is gone, but its buttons are still in the view. Pressing one must
  // give a warning instead of calling into the dead object.
  engine::Object::Destroy(*kart);
  Step();
  Node("public Int32 Count()").onClick();
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, "is gone"), 1);
}

TEST(InspectorTypeNameTest, ThePartAfterTheLastDotAndListsByTheirElement) {
  // The second part is the element type and matters only for lists: Core.List with Engine.Vector3
  // becomes List<Vector3>, with both names cut at their last dot.
  EXPECT_EQ(VantorObjectDetailViewBuilder::GetTypeName({"Core.Int32", ""}), "Int32");
  EXPECT_EQ(VantorObjectDetailViewBuilder::GetTypeName({"Football.PlayerBehaviour", ""}), "PlayerBehaviour");
  EXPECT_EQ(VantorObjectDetailViewBuilder::GetTypeName({"Plain", ""}), "Plain");
  EXPECT_EQ(VantorObjectDetailViewBuilder::GetTypeName({"Core.List", "Engine.Vector3"}), "List<Vector3>");
}

TEST_F(InspectorTest, TheSearchViewOpensAPickedObjectInTheInspector) {
  sdk::VantorSearchObjectViewBuilder search;
  // The object is named "Kart", so a lower-case search finding it shows that case is ignored.
  search.SetSearch("kart");
  ASSERT_EQ(search.entries().size(), 1u);
  search.OnEntrySelected(search.entries()[0]);
  // Compares addresses: the console must show the search view's own detail view and not another
  // one of the same class.
  EXPECT_EQ(engine::Console::Instance().currentView(), search.detailView().get());
  EXPECT_EQ(search.detailView()->object(), &kart->gameObject());
  EXPECT_NE(search.detailView()->root().Find("Kart Variables"), nullptr);
}

}  // namespace
