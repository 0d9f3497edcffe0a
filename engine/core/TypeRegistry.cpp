/*
 * Keeps one description per registered class and uses it to find types, fields and methods by name
 * and to move designer values between objects and JSON. The vector owns the descriptions, while
 * both maps and the base links hold plain pointers to them; these stay valid as the vector grows
 * because each description has its own allocation. A base class has to be registered before the
 * classes derived from it.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace engine {

std::string TypeRegistry::CompilerName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
  // the raw type name is returned.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? name.get() : type.name();
}

namespace value_type_detail {
std::string DottedName(const std::type_info& type) {
  std::string name = TypeRegistry::CompilerName(type);
  for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
  return name;
}
}  // namespace value_type_detail

std::string TypeInfo::shortName() const {
  size_t dot = fullName.rfind('.');
  return dot == std::string::npos ? fullName : fullName.substr(dot + 1);
}

// Compares addresses, which works because each class has a single TypeInfo. A type is also itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    if (t == &other) return true;
  }
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  // Going from derived to base lets a derived field hide a base field of the same name.
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const auto& f : t->fields) {
      if (f.name == name) return &f;
    }
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const auto& m : t->methods) {
      // Static methods and overloads with parameters are passed over, so the search can still
      // reach a match in a base class.
      if (m.name == name && !m.isStatic && m.parameterCount == 0) return &m;
    }
  }
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> result = base ? base->AllFields() : std::vector<const FieldInfo*>();
  for (const auto& f : fields) {
    if (!f.isStatic) result.push_back(&f);
  }
  return result;
}

TypeRegistry::TypeRegistry() {
  // Object comes first because Register throws when the named base is not yet known.
  Register<Object>("Engine.Object");
  Register<Component, Object>("Engine.Component");
  Register<Asset, Object>("Engine.Asset");
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

TypeInfo* TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  // Checked before any container changes, so a refused name leaves the registry as it was.
  if (_byName.contains(info->fullName)) throw std::logic_error("type name taken: " + info->fullName);
  TypeInfo* raw = info.get();
  _byType[raw->type] = raw;
  _byName[raw->fullName] = raw;
  _types.push_back(std::move(info));
  return raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  // A full name wins over short ones. With "A.Door" and "B.Door" registered, "A.Door" is found
  // here, while "Door" matches twice below and gives null.
  if (auto it = _byName.find(name); it != _byName.end()) return it->second;
  const TypeInfo* found = nullptr;
  for (const auto& t : _types) {
    if (t->shortName() == name) {
      if (found) return nullptr;  // ambiguous
      found = t.get();
    }
  }
  return found;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = _byType.find(type);
  return it == _byType.end() ? nullptr : it->second;
}

const MethodInfo* TypeRegistry::FindMethod(std::type_index type, std::string_view method) const {
  const TypeInfo* info = Find(type);
  return info ? info->FindMethod(method) : nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::DerivedFrom(const TypeInfo& base) const {
  std::vector<const TypeInfo*> result;
  for (const auto& t : _types) {
    if (t->IsA(base)) result.push_back(t.get());
  }
  return result;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> result;
  for (const auto& t : _types) result.push_back(t.get());
  return result;
}

void TypeRegistry::ApplyFields(Object& target, const TypeInfo& type, const platform::Json& fields,
                               LoadContext& context) const {
  if (fields.is_null()) return;
  if (!fields.is_object()) context.Fail("an object of field values");
  // Values are set one by one, so those applied before a failure stay on the target. The code
  // relies on Fail not returning, as `field` is dereferenced right after the check.
  for (const auto& [name, value] : fields.items()) {
    LoadContext::Member member(context, name);
    const FieldInfo* field = type.FindField(name);
    if (!field || field->isStatic) context.Fail("a field of " + type.fullName);
    try {
      field->set(target, value, context);
    } catch (const std::invalid_argument& e) {
      // A setter that refuses the value: the file's fault, so a load error.
      context.Fail("a value the field takes (" + std::string(e.what()) + ")");
    }
  }
}

platform::Json TypeRegistry::DescribeFields(const Object& target, const TypeInfo& type,
                                            const SaveContext& context) const {
  platform::Json fields = platform::Json::object();
  // Base fields come first, so for a name used twice the derived value overwrites the base one,
  // the same field that FindField picks when loading.
  for (const FieldInfo* f : type.AllFields()) fields[f->name] = f->get(target, context);
  return fields;
}

}  // namespace engine
