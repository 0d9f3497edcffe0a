/*
 * Implements the scene node's state changes: activation spreading down the tree, attaching
 * components and sending messages to them by method name. The owning scene is told of activation
 * changes and new components.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>

#include "engine/core/SafeCall.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " is not in 0..31");
  _layer = layer;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActiveInHierarchy();
}

// Compares the new state with the stored one and stops if they agree, so a child of an inactive
// parent raises no event when toggled. The flag must be stored before the loop, because children
// read it from their parent.
void GameObject::RefreshActiveInHierarchy() {
  Transform* parent = _transform.parent();
  bool active = _activeSelf && (!parent || parent->gameObject()._activeInHierarchy);
  if (active == _activeInHierarchy) return;
  _activeInHierarchy = active;
  _scene->OnActiveChanged(*this, active);
  for (size_t i = 0; i < _transform.children().size(); ++i) {
    _transform.children()[i]->gameObject().RefreshActiveInHierarchy();
  }
}

std::string GameObject::path() const {
  std::string result = _name;
  for (const Transform* t = _transform.parent(); t; t = t->parent()) result = t->gameObject().name() + "/" + result;
  return result;
}

// The reference stays valid after the move, since only the owning pointer changes hands. The back
// pointer and ownership are set before the scene sees the component.
Component& GameObject::Attach(std::unique_ptr<Component> component, bool runCreate) {
  if (!component) throw std::invalid_argument("AddComponent: no component given");
  Component& ref = *component;
  ref._gameObject = this;
  _components.push_back(std::move(component));
  _scene->Register(ref);
  if (runCreate) _scene->RunCreate(ref);
  return ref;
}

int GameObject::SendMessage(std::string_view method) {
  int called = 0;
  // Indexing keeps the loop valid if a called method adds components and the vector reallocates.
  for (size_t i = 0; i < _components.size(); ++i) {
    Component& c = *_components[i];
    if (c._destroyPending) continue;
    const MethodInfo* info = TypeRegistry::Instance().FindMethod(typeid(c), method);
    if (!info) continue;
    SafeCall(c, info->name.c_str(), [&] { info->invoke(&c); });
    ++called;
  }
  return called;
}

}  // namespace engine
