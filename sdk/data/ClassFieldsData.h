#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "sdk/console/ShellLog.h"
#include "sdk/data/DataTypeError.h"
#include "sdk/services/TypesGetter.h"

namespace sdk {

// A named value of one of several kinds, kept in designer-editable form: the
// value's full type name as text and one slot per kind. The type picks the
// slot: the scalar kinds, string, bool, the 2D and 3D vectors, engine objects
// (given as a pointer to the object, kept as a weak reference), any
// enumeration (kept as its number), and every other type (lists...) in
// `_otherTypes`.
class ClassFieldsData {
 public:
  template <class T>
  ClassFieldsData(std::string fieldName, const T& initialValue)
      : name(std::move(fieldName)), _type(TypeName<T>()), _typeIndex(typeid(T)), _kind(KindOf<T>()) {
    SetValue(initialValue);
  }

  std::string name;

  // The full type name.
  const std::string& type() const { return _type; }
  // The slot of the stored type; an engine object as engine::Object*.
  std::any value() const;
  // Into the slot of the stored type; DataTypeError for a value of another
  // type (any engine object fits the engine object slot).
  template <class T>
  void SetValue(const T& newValue);

  // The value when it is a T (an engine object: when the object is a T);
  // otherwise an error line under Shop and T's default.
  template <class T>
  T GetValue() const;

  // The short type name, the name and the value: "int coins = 5"; "null"
  // for no value.
  std::string ToString() const;

 private:
  enum class Kind { Int, Float, Double, Long, UInt, String, Bool, EngineObject, Vector2, Vector3, Enum, Other };

  template <class T>
  static constexpr bool IsEngineObject = std::is_pointer_v<T> && !std::is_const_v<std::remove_pointer_t<T>> &&
                                         std::is_base_of_v<engine::Object, std::remove_pointer_t<T>>;

  template <class T>
  static constexpr Kind KindOf() {
    if constexpr (std::is_same_v<T, int32_t>) return Kind::Int;
    else if constexpr (std::is_same_v<T, float>) return Kind::Float;
    else if constexpr (std::is_same_v<T, double>) return Kind::Double;
    else if constexpr (std::is_same_v<T, int64_t>) return Kind::Long;
    else if constexpr (std::is_same_v<T, uint32_t>) return Kind::UInt;
    else if constexpr (std::is_same_v<T, std::string>) return Kind::String;
    else if constexpr (std::is_same_v<T, bool>) return Kind::Bool;
    else if constexpr (IsEngineObject<T>) return Kind::EngineObject;
    else if constexpr (std::is_same_v<T, engine::Vector2>) return Kind::Vector2;
    else if constexpr (std::is_same_v<T, engine::Vector3>) return Kind::Vector3;
    else if constexpr (std::is_enum_v<T>) return Kind::Enum;
    else return Kind::Other;
  }

  // The designer's names of the scalar kinds; the registered (or compiler's)
  // name of other types, of the pointee for engine objects.
  template <class T>
  static std::string TypeName() {
    if constexpr (IsEngineObject<T>) return TypesGetter::FullName<std::remove_pointer_t<T>>();
    else return KindName(KindOf<T>()).empty() ? TypesGetter::FullName<T>() : KindName(KindOf<T>());
  }
  static std::string KindName(Kind kind);

  [[noreturn]] void ThrowWrongType(const std::type_info& given) const;
  void LogWrongType(const std::string& requested) const;

  std::string _type;
  std::type_index _typeIndex;
  Kind _kind;
  int32_t _int = 0;
  float _float = 0;
  double _double = 0;
  int64_t _long = 0;
  uint32_t _uint = 0;
  std::string _string;
  bool _bool = false;
  engine::Ref<engine::Object> _unityObject;
  engine::Vector2 _vector2;
  engine::Vector3 _vector3;
  int64_t _enum = 0;  // the member's number
  std::any (*_enumValue)(int64_t) = nullptr;  // the number as the stored enumeration
  std::any _otherTypes;
};

template <class T>
void ClassFieldsData::SetValue(const T& newValue) {
  if constexpr (IsEngineObject<T>) {
    if (_kind != Kind::EngineObject) ThrowWrongType(typeid(T));
    _unityObject = newValue;
  } else {
    if (std::type_index(typeid(T)) != _typeIndex) ThrowWrongType(typeid(T));
    if constexpr (KindOf<T>() == Kind::Int) _int = newValue;
    else if constexpr (KindOf<T>() == Kind::Float) _float = newValue;
    else if constexpr (KindOf<T>() == Kind::Double) _double = newValue;
    else if constexpr (KindOf<T>() == Kind::Long) _long = newValue;
    else if constexpr (KindOf<T>() == Kind::UInt) _uint = newValue;
    else if constexpr (KindOf<T>() == Kind::String) _string = newValue;
    else if constexpr (KindOf<T>() == Kind::Bool) _bool = newValue;
    else if constexpr (KindOf<T>() == Kind::Vector2) _vector2 = newValue;
    else if constexpr (KindOf<T>() == Kind::Vector3) _vector3 = newValue;
    else if constexpr (KindOf<T>() == Kind::Enum) {
      _enum = static_cast<int64_t>(newValue);
      _enumValue = [](int64_t number) { return std::any(static_cast<T>(number)); };
    }
    else _otherTypes = newValue;
  }
}

template <class T>
T ClassFieldsData::GetValue() const {
  if constexpr (IsEngineObject<T>) {
    if (_kind == Kind::EngineObject) {
      engine::Object* object = _unityObject.Get();
      if (!object) return nullptr;
      if (T typed = dynamic_cast<T>(object)) return typed;
    }
  } else if (std::type_index(typeid(T)) == _typeIndex) {
    return std::any_cast<T>(value());
  }
  LogWrongType(TypeName<T>());
  return T{};
}

}  // namespace sdk
