#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <typeindex>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"
#include "engine/core/ValueType.h"
#include "platform/json/Json.h"

namespace engine {

enum class Visibility { Public, NonPublic };

// A field of a class. Instance fields are the designer values; static ones are
// for the developer tools only and ignore the object they are given.
struct FieldInfo {
  std::string name;
  ValueType type;
  bool isPublic = true;
  bool isStatic = false;
  std::function<platform::Json(const Object&, const SaveContext&)> get;
  // Throws LoadError (through the context) for a value of the wrong shape.
  std::function<void(Object&, const platform::Json&, LoadContext&)> set;
  // The current value as plain text (ValueText).
  std::function<std::string(const Object&)> text;
};

// A method of a class. Only parameterless ones can be invoked; the others are
// listed so that tools can tell them apart.
struct MethodInfo {
  std::string name;
  ValueType returnType;
  bool isPublic = true;
  bool isStatic = false;
  int parameterCount = 0;
  // The returned value's text; empty for void and for lists. Static methods
  // ignore the object, which may then be null. Empty when parameterCount > 0.
  std::function<std::string(Object*)> invoke;
};

// One registered class: its full name, base, factory, fields and methods.
struct TypeInfo {
  std::string fullName;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Object>()> factory;  // empty for abstract classes
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  // The part after the last ".".
  std::string shortName() const;
  bool IsA(const TypeInfo& other) const;
  // Own members first, then the base class's; static fields included.
  const FieldInfo* FindField(std::string_view name) const;
  // A parameterless instance method, own ones first.
  const MethodInfo* FindMethod(std::string_view name) const;
  // The designer fields (instance fields), base class fields first, in
  // declaration order.
  std::vector<const FieldInfo*> AllFields() const;
};

template <class T>
class TypeBuilder;

// Every class that data can name. Filled by explicit registration functions
// beside the classes (engine::RegisterEngineTypes and the like), which are
// safe to call more than once.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // The C++ name of any type ("engine::Vector3"), registered or not.
  static std::string CompilerName(const std::type_info& type);

  // Registers T under `fullName`, derived from the registered class Base (or
  // from nothing when Base is void). Registering the same class again is a
  // no-op; another class under a taken name is a std::logic_error.
  template <class T, class Base = void>
  TypeBuilder<T> Register(std::string fullName);

  // By full name, or by short name when exactly one class has it.
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  const MethodInfo* FindMethod(std::type_index type, std::string_view method) const;

  // Every registered class that is `base` or derives from it, in registration order.
  std::vector<const TypeInfo*> DerivedFrom(const TypeInfo& base) const;
  std::vector<const TypeInfo*> All() const;

  // Sets designer values from a JSON object of field name → value. An unknown
  // field or a value of the wrong shape is a LoadError naming the member.
  void ApplyFields(Object& target, const TypeInfo& type, const platform::Json& fields, LoadContext& context) const;
  // The designer values of an object, as ApplyFields reads them.
  platform::Json DescribeFields(const Object& target, const TypeInfo& type, const SaveContext& context) const;

 private:
  TypeRegistry();  // registers Object, Component and Asset
  TypeInfo* Add(std::unique_ptr<TypeInfo> info);

  std::vector<std::unique_ptr<TypeInfo>> _types;
  std::map<std::type_index, TypeInfo*> _byType;
  std::map<std::string, TypeInfo*, std::less<>> _byName;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo* info) : _info(info) {}

  // A designer field bound to a data member (private members are reachable
  // from a static registration function of the class). Without a visibility,
  // a "_camelCase" name is non-public, as the code style names private fields.
  template <class V>
  TypeBuilder& Field(std::string name, V T::*member) {
    Visibility visibility = name.starts_with('_') ? Visibility::NonPublic : Visibility::Public;
    return Field(std::move(name), member, visibility);
  }
  template <class V>
  TypeBuilder& Field(std::string name, V T::*member, Visibility visibility) {
    if (!_info) return *this;
    _info->fields.push_back(FieldInfo{
        std::move(name), ValueTypeOf<V>(), visibility == Visibility::Public, false,
        [member](const Object& o, const SaveContext& c) {
          return FieldCodec<V>::Write(static_cast<const T&>(o).*member, c);
        },
        [member](Object& o, const platform::Json& j, LoadContext& c) {
          FieldCodec<V>::Read(j, static_cast<T&>(o).*member, c);
        },
        [member](const Object& o) { return ValueText(static_cast<const T&>(o).*member); }});
    return *this;
  }

  // A static field, shown and edited by the developer tools; never a designer value.
  template <class V>
  TypeBuilder& StaticField(std::string name, V* variable, Visibility visibility) {
    if (!_info) return *this;
    _info->fields.push_back(FieldInfo{
        std::move(name), ValueTypeOf<V>(), visibility == Visibility::Public, true,
        [variable](const Object&, const SaveContext& c) { return FieldCodec<V>::Write(*variable, c); },
        [variable](Object&, const platform::Json& j, LoadContext& c) { FieldCodec<V>::Read(j, *variable, c); },
        [variable](const Object&) { return ValueText(*variable); }});
    return *this;
  }

  // A designer field read and written through accessors.
  template <class V>
  TypeBuilder& Property(std::string name, V (T::*getter)() const, void (T::*setter)(V)) {
    using Plain = std::remove_cvref_t<V>;
    if (!_info) return *this;
    _info->fields.push_back(FieldInfo{
        std::move(name), ValueTypeOf<Plain>(), true, false,
        [getter](const Object& o, const SaveContext& c) {
          return FieldCodec<Plain>::Write((static_cast<const T&>(o).*getter)(), c);
        },
        [setter](Object& o, const platform::Json& j, LoadContext& c) {
          Plain value{};
          FieldCodec<Plain>::Read(j, value, c);
          (static_cast<T&>(o).*setter)(value);
        },
        [getter](const Object& o) { return ValueText(Plain((static_cast<const T&>(o).*getter)())); }});
    return *this;
  }

  template <class R, class... Args>
  TypeBuilder& Method(std::string name, R (T::*method)(Args...), Visibility visibility = Visibility::Public) {
    if constexpr (sizeof...(Args) == 0) {
      return AddMethod<R>(std::move(name), visibility, false, 0,
                          [method](Object* o) { return (static_cast<T*>(o)->*method)(); });
    } else {
      return AddMethod<R>(std::move(name), visibility, false, sizeof...(Args), nullptr);
    }
  }
  template <class R, class... Args>
  TypeBuilder& Method(std::string name, R (T::*method)(Args...) const, Visibility visibility = Visibility::Public) {
    if constexpr (sizeof...(Args) == 0) {
      return AddMethod<R>(std::move(name), visibility, false, 0,
                          [method](Object* o) { return (static_cast<const T*>(o)->*method)(); });
    } else {
      return AddMethod<R>(std::move(name), visibility, false, sizeof...(Args), nullptr);
    }
  }
  template <class R, class... Args>
  TypeBuilder& StaticMethod(std::string name, R (*method)(Args...), Visibility visibility) {
    if constexpr (sizeof...(Args) == 0) {
      return AddMethod<R>(std::move(name), visibility, true, 0, [method](Object*) { return method(); });
    } else {
      return AddMethod<R>(std::move(name), visibility, true, sizeof...(Args), nullptr);
    }
  }

 private:
  // `call` runs the method on an object; null for a method that takes parameters.
  template <class R, class Call>
  TypeBuilder& AddMethod(std::string name, Visibility visibility, bool isStatic, size_t parameterCount, Call call) {
    if (!_info) return *this;
    MethodInfo info{std::move(name), ValueTypeOf<R>(), visibility == Visibility::Public, isStatic,
                    static_cast<int>(parameterCount), nullptr};
    if constexpr (!std::is_null_pointer_v<Call>) {
      info.invoke = [call, isList = info.returnType.isList()](Object* o) -> std::string {
        if constexpr (std::is_void_v<R>) {
          call(o);
          return {};
        } else {
          auto value = call(o);
          return isList ? std::string() : ValueText(value);
        }
      };
    }
    _info->methods.push_back(std::move(info));
    return *this;
  }

  TypeInfo* _info;  // null when the class was registered before
};

template <class T, class Base>
TypeBuilder<T> TypeRegistry::Register(std::string fullName) {
  static_assert(std::is_base_of_v<Object, T>, "registered classes derive from engine::Object");
  if (auto it = _byType.find(typeid(T)); it != _byType.end()) {
    if (it->second->fullName != fullName) throw std::logic_error("class registered twice: " + fullName);
    return TypeBuilder<T>(nullptr);
  }
  auto info = std::make_unique<TypeInfo>();
  info->fullName = std::move(fullName);
  info->type = typeid(T);
  if constexpr (!std::is_void_v<Base>) {
    static_assert(std::is_base_of_v<Base, T>);
    info->base = Find<Base>();
    if (!info->base) throw std::logic_error("base class of " + info->fullName + " is not registered");
  }
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info->factory = [] { return std::unique_ptr<Object>(new T()); };
  }
  return TypeBuilder<T>(Add(std::move(info)));
}

}  // namespace engine
