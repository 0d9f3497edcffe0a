/*
 * Builds the inspector tree of one object from the type registry. AnalyzeObject takes a snapshot
 * of the components into componentAnalysis, and RebuildView turns that snapshot into nodes, so
 * fresh values need a new analysis before the rebuild. A typed edit goes through ParseInput to
 * WriteField, which looks the field up again by name; a checkbox hands its bool straight to
 * WriteField, and a method button goes through Invoke. The callbacks hold a Ref to the component,
 * not a bare pointer, because the component can be destroyed while its nodes are still shown.
 */
#include "sdk/console/ingame/VantorObjectDetailViewBuilder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>

#include "engine/console/RichText.h"
#include "engine/core/Debug.h"

namespace sdk {
namespace {

using engine::ViewNode;

std::string ShortName(const std::string& fullName) {
  size_t dot = fullName.rfind('.');
  return dot == std::string::npos ? fullName : fullName.substr(dot + 1);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsNumber(const std::string& type) {
  return type == "Core.Int32" || type == "Core.UInt32" || type == "Core.Single" || type == "Core.Double";
}

// The whole text as a T, or nothing (letters, a trailing rest, out of range).
template <class T>
bool Parse(const std::string& text, T& value) {
  // from_chars stops at the first character it can't use, so "12a" leaves ptr before end and is
  // refused. It skips no leading space and takes no plus sign: " 5" and "+5" are refused too.
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// A typed text as the field's JSON value; null when it does not parse.
platform::Json ParseInput(const std::string& type, const std::string& text) {
  // Both integer types are read as int64_t, which holds the full UInt32 range: "4294967295"
  // parses. So does "-5" for a UInt32; the range is left to the field's setter in WriteField.
  if (type == "Core.Int32" || type == "Core.UInt32") {
    int64_t value = 0;
    if (Parse(text, value)) return value;
  } else if (type == "Core.Single" || type == "Core.Double") {
    double value = 0;
    if (Parse(text, value)) return value;
  } else if (type == "Core.String") {
    // An empty text is a valid string here, not null, so clearing the input does write "" to the
    // field.
    return text;
  }
  return nullptr;
}

// Resolves component, type and field at the moment of the edit. A destroyed component, a null
// value (text that did not parse) or an unknown name ends the call without a write or a log line;
// only a setter that throws is reported.
void WriteField(const engine::Ref<engine::Component>& component, const std::string& name, const platform::Json& value) {
  engine::Component* target = component.Get();
  if (!target || value.is_null()) return;
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(typeid(*target));
  const engine::FieldInfo* field = type ? type->FindField(name) : nullptr;
  if (!field) return;
  // A value the component refuses (out of range, a mass of 0) leaves the field as it was.
  std::string before = field->text(*target);
  try {
    engine::LoadContext context;
    field->set(*target, value, context);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning("Inspector: " + type->shortName() + " " + name + " refused " + value.dump() + " (" +
                              e.what() + "); it stays " + before);
  }
}

// Indents the lines after the first: "a\nb" becomes "a\n\tb". The caller supplies the tab of the
// first line.
std::string Tabbed(const std::string& text) {
  std::string result;
  for (char c : text) {
    result += c;
    if (c == '\n') result += '\t';
  }
  return result;
}

std::string WithoutAlphaTags(std::string title) {
  // The search restarts from the beginning after each erase until the tag is gone, so
  // "<alpha=#66>public <alpha=#FF>Int32 Count()" becomes "public Int32 Count()".
  for (const char* tag : {"<alpha=#66>", "<alpha=#FF>"}) {
    for (size_t at = title.find(tag); at != std::string::npos; at = title.find(tag)) title.erase(at, std::string(tag).size());
  }
  return title;
}

}  // namespace

std::string VantorObjectDetailViewBuilder::GetTypeName(const engine::ValueType& type) {
  // A list is named by its element type: elements of "Core.Int32" give "List<Int32>", while a
  // plain "Core.Int32" gives "Int32".
  if (type.isList()) return "List<" + ShortName(type.elementType) + ">";
  return ShortName(type.fullName);
}

void VantorObjectDetailViewBuilder::AnalyzeObject() {
  // Cleared before the null check, so that an object that is gone leaves an empty analysis instead
  // of the previous object's components.
  componentAnalysis.clear();
  engine::GameObject* shown = object();
  if (!shown) return;
  for (const auto& component : shown->components()) {
    const engine::TypeInfo* own = engine::TypeRegistry::Instance().Find(typeid(*component));
    ComponentDescription description{own ? own->shortName() : component->TypeName(), component.get(), {}};
    // Runs from the component's own class towards its bases, an order RebuildView relies on. A
    // component with no registered type keeps its TypeName() and gets no classes.
    for (const engine::TypeInfo* type = own; type && IsDescribed(*type); type = type->base) {
      description.classes.push_back(DescribeClass(*component, *type));
    }
    componentAnalysis.push_back(std::move(description));
  }
}

void VantorObjectDetailViewBuilder::RebuildView() {
  // Resets the option on the first build only; later rebuilds keep what the user chose with the
  // checkbox.
  if (!alreadyInit) {
    showBaseClasses = false;
    alreadyInit = true;
  }
  ClearAllNodes();
  ViewNode& settings = CreateCategory("Settings");
  settings.expanded = true;
  AddCheckbox("Show base classes", showBaseClasses, [this](bool show) { OnShowBaseClassesChanged(show); }, &settings);
  for (const ComponentDescription& component : componentAnalysis) {
    ViewNode& category = CreateCategory(component.className);
    for (const ClassDescription& description : component.classes) {
      ViewNode& variables = CreateCategory(description.className + " Variables", &category);
      AddText(engine::RichText::Colored("<size=110%>" + description.className + "<size=85%>") + "\n", &variables);
      for (const FieldDescription& field : description.fields) AddField(variables, component.component, field);
      ViewNode& methods = CreateCategory(description.className + " Methods", &category);
      AddMethods(methods, component.component.Get(), *description.type);
      // Tested after the first class is drawn, and that is the component's own class, so with the
      // option off exactly the inherited ones are left out.
      if (!showBaseClasses) break;
    }
    ExpandAll(category);
  }
}

void VantorObjectDetailViewBuilder::AddField(ViewNode& parent, const engine::Ref<engine::Component>& component,
                                             const FieldDescription& field) {
  const std::string& type = field.type.fullName;
  // The callbacks below copy the name and type strings, since the next AnalyzeObject destroys the
  // FieldDescription they come from. Types other than numbers, strings and booleans are shown as
  // read-only text.
  if (IsNumber(type) || type == "Core.String") {
    AddInput(field.name, field.value,
             [component, name = field.name, type](const std::string& text) {
               WriteField(component, name, ParseInput(type, text));
             },
             IsNumber(type), &parent);
  } else if (type == "Core.Boolean") {
    // Lower-casing lets both "True" and "true" tick the box.
    AddCheckbox(field.name, Lower(field.value) == "true",
                [component, name = field.name](bool state) { WriteField(component, name, state); }, &parent);
  } else {
    AddText("<alpha=#66>" + type + "<alpha=#FF> " + field.name + " = " + field.value + "\n\n", &parent);
  }
}

void VantorObjectDetailViewBuilder::AddMethods(ViewNode& parent, engine::Component* component,
                                               const engine::TypeInfo& type) {
  if (!component) return;
  struct Group {
    const char* title;
    bool isPublic;
    bool isStatic;
    const char* prefix;
  };
  // The four rows cover each combination of the two flags once, so a parameterless method lands in
  // exactly one group. A group without methods still gets its category.
  static constexpr Group kGroups[] = {{"Public Methods", true, false, "public "},
                                      {"Non-Public Methods", false, false, ""},
                                      {"Public Static Methods", true, true, "public static "},
                                      {"Non-Public Static Methods", false, true, "static "}};
  engine::Ref<engine::Component> target = component;
  for (const Group& group : kGroups) {
    ViewNode& category = CreateCategory(group.title, &parent);
    std::vector<const engine::MethodInfo*> methods;
    for (const engine::MethodInfo& method : type.methods) {
      // Methods with parameters are left out because a button has no arguments to pass.
      if (method.isPublic == group.isPublic && method.isStatic == group.isStatic && method.parameterCount == 0) {
        methods.push_back(&method);
      }
    }
    // Sorts pointers, which leaves the registry's own order alone. The buttons keep these
    // pointers, so type.methods must not be reallocated while they exist.
    std::sort(methods.begin(), methods.end(),
              [](const engine::MethodInfo* a, const engine::MethodInfo* b) { return a->name < b->name; });
    for (const engine::MethodInfo* method : methods) {
      std::string title = "<alpha=#66>" + std::string(group.prefix) + "<alpha=#FF>" + GetTypeName(method->returnType) +
                          " " + method->name + "()";
      AddButton(title, [title, method, target] { Invoke(title, *method, target); }, &category);
    }
  }
}

void VantorObjectDetailViewBuilder::Invoke(const std::string& title, const engine::MethodInfo& method,
                                           const engine::Ref<engine::Component>& component) {
  std::string plain = WithoutAlphaTags(title);
  // A static method gets a null target and can still run after the component is gone; an instance
  // method stops with a warning instead.
  engine::Component* target = method.isStatic ? nullptr : component.Get();
  if (!method.isStatic && !target) {
    engine::Debug::LogWarning("console: the component of " + plain + " is gone");
    return;
  }
  try {
    std::string value = method.invoke(target);
    // Void methods run without this log line, having no value to show.
    if (method.returnType.fullName != "Core.Void") engine::Debug::Log("Invoking: " + plain + "\n\t" + Tabbed(value));
  } catch (const std::exception& e) {
    engine::Debug::LogError("console: " + plain + " failed: " + e.what());
  }
}

}  // namespace sdk
