#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace sdk {

// Questions about the app's classes, answered from the type registry (every
// class data can name is registered there). Classes are described by their
// registry entry; C++ has no open generic types at run time, so only the
// interface and base-class queries exist.
class TypesGetter {
 public:
  static std::vector<const engine::TypeInfo*> GetAllTypes();
  // Registered classes that can be made (not abstract) and derive from `type`.
  static std::vector<const engine::TypeInfo*> GetTypesThatImplementsInterface(const engine::TypeInfo& type);
  // Those of them that belong to the SDK's own modules (full names beginning
  // with "Sdk."), in registration order.
  static std::vector<const engine::TypeInfo*> GetSdkTypesThatImplementsInterface(const engine::TypeInfo& type);
  template <class T>
  static std::vector<const engine::TypeInfo*> GetSdkTypesThatInheritFrom() {
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find<T>();
    return type ? GetSdkTypesThatImplementsInterface(*type) : std::vector<const engine::TypeInfo*>{};
  }
  // The same for any C++ base, also one the registry does not hold (an
  // interface such as IService): each candidate is made once to test it.
  template <class T>
  static std::vector<const engine::TypeInfo*> GetTypesThatImplementsInterface() {
    std::vector<const engine::TypeInfo*> found;
    for (const engine::TypeInfo* type : GetAllTypes()) {
      if (type->factory && dynamic_cast<T*>(type->factory().get())) found.push_back(type);
    }
    return found;
  }
  template <class T>
  static std::vector<const engine::TypeInfo*> GetTypesThatInheritFrom() {
    return GetTypesThatImplementsInterface<T>();
  }
  // One new instance of each class found.
  template <class T>
  static std::vector<std::unique_ptr<T>> GetClassesThatImplementsInterface() {
    std::vector<std::unique_ptr<T>> made;
    for (const engine::TypeInfo* type : GetTypesThatImplementsInterface<T>()) {
      std::unique_ptr<engine::Object> object = type->factory();
      if (auto* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        made.emplace_back(typed);
      }
    }
    return made;
  }
  template <class T>
  static std::vector<std::unique_ptr<T>> GetClassesThatInheritFrom() {
    return GetClassesThatImplementsInterface<T>();
  }

  // The last dot-separated part of the full name, cut after its last "+"
  // (a nested class's own name); "List<" + that of the element + ">" for a
  // list name.
  static std::string GetSimpleName(std::string_view fullName);
  static std::string GetSimpleName(const engine::TypeInfo& type) { return GetSimpleName(type.fullName); }
  // T's registered full name, or the compiler's (readable) name when T is
  // not registered.
  template <class T>
  static std::string FullName() {
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find<T>();
    return type ? type->fullName : CompilerName(typeid(T));
  }
  // "int", "std::vector<int, std::allocator<int> >"...
  static std::string CompilerName(const std::type_info& type);
};

}  // namespace sdk
