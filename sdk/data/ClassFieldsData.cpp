/*
 * Reads a typed slot back out as a std::any or as display text, choosing it by the kind fixed at
 * construction. The templates in the class fill the slots and call the two error functions here: a
 * wrong write throws, while a wrong read only logs and yields a default.
 */
#include "sdk/data/ClassFieldsData.h"

#include "sdk/console/TextForm.h"

namespace sdk {

std::any ClassFieldsData::value() const {
  switch (_kind) {
    case Kind::Int: return _int;
    case Kind::Float: return _float;
    case Kind::Double: return _double;
    case Kind::Long: return _long;
    case Kind::UInt: return _uint;
    case Kind::String: return _string;
    case Kind::Bool: return _bool;
    // The std::any holds a plain engine::Object*, not the derived pointer type, so GetValue casts
    // engine objects on a path of its own.
    case Kind::EngineObject: return _unityObject.Get();
    case Kind::Vector2: return _vector2;
    case Kind::Vector3: return _vector3;
    // The function was set by SetValue for the actual enumeration, so the result has the exact
    // type that the any_cast in GetValue demands.
    case Kind::Enum: return _enumValue(_enum);
    case Kind::Other: break;
  }
  // Already a std::any, so it is copied as it is and not wrapped in a second one.
  return _otherTypes;
}

std::string ClassFieldsData::ToString() const {
  std::string text;
  switch (_kind) {
    case Kind::Int: text = ToText(_int); break;
    case Kind::Float: text = ToText(_float); break;
    case Kind::Double: text = ToText(_double); break;
    case Kind::Long: text = ToText(_long); break;
    case Kind::UInt: text = ToText(_uint); break;
    case Kind::String: text = _string; break;
    case Kind::Bool: text = ToText(_bool); break;
    case Kind::EngineObject: text = _unityObject ? _unityObject->TypeName() : "null"; break;
    case Kind::Vector2: text = "(" + ToText(_vector2.x) + ", " + ToText(_vector2.y) + ")"; break;
    case Kind::Vector3:
      text = "(" + ToText(_vector3.x) + ", " + ToText(_vector3.y) + ", " + ToText(_vector3.z) + ")";
      break;
    case Kind::Enum: text = ToText(_enum); break;
    case Kind::Other: text = _otherTypes.has_value() ? TypesGetter::CompilerName(_otherTypes.type()) : "null"; break;
  }
  return TypesGetter::GetSimpleName(_type) + " " + name + " = " + text;
}

// An empty result tells TypeName to ask TypesGetter for the name instead, as it does for
// enumerations and Kind::Other.
std::string ClassFieldsData::KindName(Kind kind) {
  switch (kind) {
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::Double: return "double";
    case Kind::Long: return "long";
    case Kind::UInt: return "uint";
    case Kind::String: return "string";
    case Kind::Bool: return "bool";
    case Kind::Vector2: return "Vector2";
    case Kind::Vector3: return "Vector3";
    default: return "";
  }
}

void ClassFieldsData::ThrowWrongType(const std::type_info& given) const {
  throw DataTypeError("ClassFieldsData \"" + name + "\" holds a " + _type + ", not a " +
                      TypesGetter::CompilerName(given));
}

void ClassFieldsData::LogWrongType(const std::string& requested) const {
  ShellLog::LogError(LogSource::Shop, "Data is of type \"" + _type + "\" and the requested type is \"" + requested +
                                          "\"... returning default(" + _type + ")");
}

}  // namespace sdk
