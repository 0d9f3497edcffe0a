#pragma once

#include <string>

#include "engine/console/ObjectDetailView.h"

namespace sdk {

// The object inspector: every component of the object with its classes
// (base classes on request), editable fields and callable parameterless
// methods.
class VantorObjectDetailViewBuilder : public engine::ObjectDetailView {
 public:
  bool alreadyInit = false;

  // Each component with its class chain, down to the first class not described.
  void AnalyzeObject() override;
  void RebuildView() override;

  // The part of the full name after the last "."; "List<" + element + ">" for a list.
  static std::string GetTypeName(const engine::ValueType& type);

 private:
  void AddField(engine::ViewNode& parent, const engine::Ref<engine::Component>& component,
                const FieldDescription& field);
  void AddMethods(engine::ViewNode& parent, engine::Component* component, const engine::TypeInfo& type);
  static void Invoke(const std::string& title, const engine::MethodInfo& method,
                     const engine::Ref<engine::Component>& component);
};

}  // namespace sdk
