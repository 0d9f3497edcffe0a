#pragma once

#include <string>
#include <vector>

#include "engine/console/ConsoleView.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Shows the components of one scene object with their fields, as the type
// registry describes them. Subclasses may analyse and show more.
class ObjectDetailView : public ConsoleView {
 public:
  struct FieldDescription {
    std::string name;
    ValueType type;
    std::string value;  // the current value as text
  };
  struct ClassDescription {
    std::string className;
    const TypeInfo* type = nullptr;
    std::vector<FieldDescription> fields;
  };
  struct ComponentDescription {
    std::string className;
    Ref<Component> component;
    std::vector<ClassDescription> classes;  // the component's class first, then its bases
  };

  std::string title() const override;

  // Analyses the object and rebuilds the view.
  void SetObject(GameObject* object);
  GameObject* object() const { return _object.Get(); }

  // Whether the base classes of each component are described too.
  bool showBaseClasses = true;
  virtual void OnShowBaseClassesChanged(bool show);

  std::vector<ComponentDescription> componentAnalysis;
  // Full names of the classes where the walk up a component's classes stops.
  std::vector<std::string> classesNotDescribed = {"Engine.Component", "Engine.Object"};
  bool IsDescribed(const TypeInfo& type) const;
  // The fields that `type` itself declares, with their values on `component`.
  ClassDescription DescribeClass(const Component& component, const TypeInfo& type) const;

  // Fills componentAnalysis: each component with its own class.
  virtual void AnalyzeObject();
  // Every field as a line of text.
  void RebuildView() override;

 private:
  Ref<GameObject> _object;
};

}  // namespace engine
