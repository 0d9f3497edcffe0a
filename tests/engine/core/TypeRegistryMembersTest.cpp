// What the type registry tells the developer tools about fields and methods.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LoadError.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Vector3.h"

namespace {

using engine::MethodInfo;
using engine::TypeInfo;
using engine::TypeRegistry;
using engine::Visibility;

// Has a member of each kind the tests ask about: fields, a list, a static field, and methods with
// and without a result, a parameter or an object. All are public in C++, so the visibility the
// registry reports comes from the registration alone.
class Gauge : public engine::Component {
 public:
  // Shared by all tests in the process; it stays 0 because nothing here succeeds in writing it.
  static inline int32_t created = 0;
  float level = 0.1f;
  bool on = true;
  std::vector<int> marks{1, 2};

  int32_t Count() const { return 7; }
  void Reset() { level = 0; }
  void Fill(float amount) { level += amount; }
  std::vector<int> Marks() { return marks; }
  static std::string Version() { return "v1"; }

  // Each test calls this first so that it can run alone. Where no visibility is passed, it follows
  // from the registered name: "level" is public and "_on" is not. The explicit argument overrides
  // that, as for "marks" and "Reset".
  static void Register() {
    TypeRegistry::Instance()
        .Register<Gauge, engine::Component>("Test.Gauge")
        .Field("level", &Gauge::level)
        .Field("_on", &Gauge::on)
        .Field("marks", &Gauge::marks, Visibility::NonPublic)
        .StaticField("created", &Gauge::created, Visibility::Public)
        .Method("Count", &Gauge::Count)
        .Method("Reset", &Gauge::Reset, Visibility::NonPublic)
        .Method("Fill", &Gauge::Fill)
        .Method("Marks", &Gauge::Marks)
        .StaticMethod("Version", &Gauge::Version, Visibility::Public);
  }
};

// Searches the full list, because FindMethod returns null for static methods and for those with
// parameters. The result refers into the type's own list, and an unknown name throws, which fails
// the test.
const MethodInfo& MethodOf(const TypeInfo& type, const std::string& name) {
  for (const auto& m : type.methods) {
    if (m.name == name) return m;
  }
  throw std::logic_error("no method " + name);
}

TEST(TypeRegistryMembersTest, FieldsCarryTheirTypeVisibilityStaticnessAndText) {
  Gauge::Register();
  const TypeInfo& type = *TypeRegistry::Instance().Find<Gauge>();
  Gauge gauge;
  const engine::FieldInfo& level = *type.FindField("level");
  EXPECT_EQ(level.type.fullName, "Core.Single");
  EXPECT_TRUE(level.isPublic);
  // Widened to double, 0.1f would print as 0.10000000149011612.
  EXPECT_EQ(level.text(gauge), "0.1") << "the float's own shortest form, not the double's";
  EXPECT_FALSE(type.FindField("_on")->isPublic) << "a _camelCase name is private";
  // Bools are written with a capital letter, unlike in JSON.
  EXPECT_EQ(type.FindField("_on")->text(gauge), "True");
  const engine::FieldInfo& marks = *type.FindField("marks");
  EXPECT_EQ(marks.type.fullName, "Core.List");
  // The type name of a list says only that it is one; what it holds is in elementType.
  EXPECT_EQ(marks.type.elementType, "Core.Int32");
  EXPECT_FALSE(marks.isPublic);
  EXPECT_TRUE(type.FindField("created")->isStatic);
}

TEST(TypeRegistryMembersTest, StaticFieldsAreNoDesignerValues) {
  Gauge::Register();
  const TypeInfo& type = *TypeRegistry::Instance().Find<Gauge>();
  Gauge gauge;
  // The description holds the values kept per object, so a static field is left out of it, and
  // applying one by name fails like an unknown field.
  platform::Json described = TypeRegistry::Instance().DescribeFields(gauge, type, {});
  EXPECT_FALSE(described.contains("created"));
  EXPECT_TRUE(described.contains("level"));
  engine::LoadContext context;
  EXPECT_THROW(TypeRegistry::Instance().ApplyFields(gauge, type, {{"created", 3}}, context), engine::LoadError);
  // The rejected value 3 must not have been written before the error was thrown.
  EXPECT_EQ(Gauge::created, 0);
}

TEST(TypeRegistryMembersTest, MethodsCarryVisibilityStaticnessParametersAndReturnType) {
  Gauge::Register();
  const TypeInfo& type = *TypeRegistry::Instance().Find<Gauge>();
  Gauge gauge;
  const MethodInfo& count = MethodOf(type, "Count");
  EXPECT_EQ(count.returnType.fullName, "Core.Int32");
  // invoke calls the method on the given object and returns its result as text.
  EXPECT_EQ(count.invoke(&gauge), "7");
  const MethodInfo& reset = MethodOf(type, "Reset");
  EXPECT_FALSE(reset.isPublic);
  EXPECT_EQ(reset.returnType.fullName, "Core.Void");
  // A void method gives empty text, so the level going from 0.1 to 0 is the proof that it ran.
  EXPECT_EQ(reset.invoke(&gauge), "");
  EXPECT_EQ(gauge.level, 0);
  const MethodInfo& fill = MethodOf(type, "Fill");
  EXPECT_EQ(fill.parameterCount, 1);
  // The method is still listed with its parameter count, but its invoke is an empty function, so
  // callers must test it before calling.
  EXPECT_FALSE(fill.invoke) << "a method with parameters cannot be called from a tool";
  EXPECT_EQ(type.FindMethod("Fill"), nullptr);
  EXPECT_EQ(MethodOf(type, "Marks").invoke(&gauge), "") << "a list has no text of its own";
  const MethodInfo& version = MethodOf(type, "Version");
  EXPECT_TRUE(version.isStatic);
  // A static method needs no object, so null is a valid argument here.
  EXPECT_EQ(version.invoke(nullptr), "v1");
  EXPECT_EQ(type.FindMethod("Version"), nullptr) << "not an instance method";
}

// Pins the exact names that tools see. Integers are told apart by width and sign, and an engine
// type keeps its own namespace in place of "Core".
TEST(TypeRegistryMembersTest, ValueTypeNames) {
  EXPECT_EQ(engine::ValueTypeOf<uint32_t>().fullName, "Core.UInt32");
  EXPECT_EQ(engine::ValueTypeOf<int64_t>().fullName, "Core.Int64");
  EXPECT_EQ(engine::ValueTypeOf<double>().fullName, "Core.Double");
  EXPECT_EQ(engine::ValueTypeOf<std::string>().fullName, "Core.String");
  EXPECT_EQ(engine::ValueTypeOf<bool>().fullName, "Core.Boolean");
  EXPECT_EQ(engine::ValueTypeOf<engine::Vector3>().fullName, "engine.Vector3");
  EXPECT_EQ(engine::ValueTypeOf<std::vector<std::string>>().elementType, "Core.String");
}

}  // namespace
