/*
 * Turns one object's components into a page of text in two steps: AnalyzeObject copies field names
 * and values from the registry's description into componentAnalysis, and RebuildView makes nodes
 * from that copy. SetObject runs both in that order.
 */
#include "engine/console/ObjectDetailView.h"

#include <algorithm>

namespace engine {

std::string ObjectDetailView::title() const {
  GameObject* shown = object();
  return shown ? shown->name() : "(no object)";
}

void ObjectDetailView::SetObject(GameObject* object) {
  _object = object;
  AnalyzeObject();
  RebuildView();
}

void ObjectDetailView::OnShowBaseClassesChanged(bool show) {
  showBaseClasses = show;
  // AnalyzeObject is not called here, so componentAnalysis is as the last analysis left it.
  RebuildView();
}

bool ObjectDetailView::IsDescribed(const TypeInfo& type) const {
  return std::find(classesNotDescribed.begin(), classesNotDescribed.end(), type.fullName) == classesNotDescribed.end();
}

ObjectDetailView::ClassDescription ObjectDetailView::DescribeClass(const Component& component,
                                                                   const TypeInfo& type) const {
  ClassDescription description{type.shortName(), &type, {}};
  for (const FieldInfo& field : type.fields) description.fields.push_back({field.name, field.type, field.text(component)});
  return description;
}

void ObjectDetailView::AnalyzeObject() {
  componentAnalysis.clear();
  GameObject* shown = object();
  // Without an object the analysis stays empty and RebuildView makes no nodes.
  if (!shown) return;
  for (const auto& component : shown->components()) {
    // The dereference gives the component's dynamic class. One the registry does not know has a
    // null type here and gets a heading from TypeName but no fields.
    const TypeInfo* type = TypeRegistry::Instance().Find(typeid(*component));
    ComponentDescription description{type ? type->shortName() : component->TypeName(), component.get(), {}};
    if (type && IsDescribed(*type)) description.classes.push_back(DescribeClass(*component, *type));
    componentAnalysis.push_back(std::move(description));
  }
}

void ObjectDetailView::RebuildView() {
  ClearAllNodes();
  for (const ComponentDescription& component : componentAnalysis) {
    ViewNode& category = CreateCategory(component.className);
    for (const ClassDescription& description : component.classes) {
      for (const FieldDescription& field : description.fields) AddText(field.name + " = " + field.value, &category);
    }
  }
}

}  // namespace engine
