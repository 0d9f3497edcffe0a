/*
 * Answers class queries by filtering the type registry's entries, and shortens full names for
 * display. The SDK query narrows the result of the general one, so it inherits the rule that a
 * class needs a factory.
 */
#include "sdk/services/TypesGetter.h"

namespace sdk {
namespace {

std::string_view LastPart(std::string_view name) {
  // The dot is cut before the plus: "Sdk.Outer+Inner" becomes "Outer+Inner", then "Inner". A name
  // with neither stays whole.
  if (auto dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  if (auto plus = name.rfind('+'); plus != std::string_view::npos) name.remove_prefix(plus + 1);
  return name;
}

}  // namespace

std::vector<const engine::TypeInfo*> TypesGetter::GetAllTypes() { return engine::TypeRegistry::Instance().All(); }

std::vector<const engine::TypeInfo*> TypesGetter::GetTypesThatImplementsInterface(const engine::TypeInfo& type) {
  std::vector<const engine::TypeInfo*> found;
  for (const engine::TypeInfo* candidate : engine::TypeRegistry::Instance().DerivedFrom(type)) {
    if (candidate->factory) found.push_back(candidate);
  }
  return found;
}

std::vector<const engine::TypeInfo*> TypesGetter::GetSdkTypesThatImplementsInterface(const engine::TypeInfo& type) {
  std::vector<const engine::TypeInfo*> found = GetTypesThatImplementsInterface(type);
  // The dot is part of the prefix, so a name such as "SdkExtra.Item" is dropped.
  std::erase_if(found, [](const engine::TypeInfo* candidate) { return !candidate->fullName.starts_with("Sdk."); });
  return found;
}

std::string TypesGetter::GetSimpleName(std::string_view fullName) {
  constexpr std::string_view list = "List<";
  if (fullName.starts_with(list) && fullName.ends_with('>')) {
    // Shortens only the text between the brackets: "List<Sdk.A+B>" gives "List<B>", where cutting
    // the whole name would leave "B>".
    std::string_view element = fullName.substr(list.size(), fullName.size() - list.size() - 1);
    return std::string(list) + std::string(LastPart(element)) + ">";
  }
  return std::string(LastPart(fullName));
}

std::string TypesGetter::CompilerName(const std::type_info& type) { return engine::TypeRegistry::CompilerName(type); }

}  // namespace sdk
