/*
 * Owns the game objects, keeps their tree of transforms and takes components through creation,
 * enabling, start and destruction. CreateGameObject only links an object in; RunCreate then runs
 * OnCreate and OnEnable and queues the component for RunStarts. Destroying marks first and frees
 * later in ProcessDestroys, so pointers stay usable until then. Hooks may add or destroy things
 * while a loop runs, which is why loops here go by index, swap out their queue or work on a
 * collected list.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SafeCall.h"

namespace engine {
namespace {
void VisitTree(Transform& t, const std::function<void(GameObject&)>& visit) {
  visit(t.gameObject());
  // Index loop: a visitor may add children.
  for (size_t i = 0; i < t.children().size(); ++i) VisitTree(*t.children()[i], visit);
}
}  // namespace

// Runs the OnDisable and OnDestroy hooks and stops routines, so the engine behind _engine must
// still exist.
Scene::~Scene() { Clear(false); }

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& ref = *object;
  _objects.push_back(std::move(object));
  Link(ref._transform, -1);
  if (parent) ref._transform.SetParent(parent, false);
  return ref;
}

GameObject* Scene::Find(std::string_view pathOrName) const {
  if (pathOrName.empty()) return nullptr;
  if (pathOrName.front() == '/') pathOrName.remove_prefix(1);
  GameObject* found = nullptr;
  size_t slash = pathOrName.find('/');
  // A bare name matches at any depth, and "/Ball" counts as bare once its slash is gone. In
  // "Team/Keeper" the first part must name a root, and roots sharing that name are tried in turn.
  if (slash == std::string_view::npos) {
    ForEachObject([&](GameObject& go) {
      if (!found && !go.isDestroyPending() && go.name() == pathOrName) found = &go;
    });
    return found;
  }
  std::string_view rootName = pathOrName.substr(0, slash);
  for (Transform* root : _roots) {
    if (root->gameObject().name() != rootName) continue;
    Transform* t = root->Find(pathOrName.substr(slash + 1));
    if (t && !t->gameObject().isDestroyPending()) return &t->gameObject();
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& go) {
    // Unlike Find, this skips inactive objects.
    if (!found && go.activeInHierarchy() && !go.isDestroyPending() && go.CompareTag(tag)) found = &go;
  });
  return found;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& visit) const {
  for (size_t i = 0; i < _roots.size(); ++i) VisitTree(*_roots[i], visit);
}

// Set on the root because Clear looks at roots only, so the whole tree is kept.
void Scene::DontDestroyOnLoad(GameObject& object) { object.transform().root().gameObject()._persistent = true; }

// Picks the list by _parent, which must therefore be set before linking and left alone until
// Unlink has run. A negative or too large index appends.
void Scene::Link(Transform& transform, int index) {
  auto& list = transform._parent ? transform._parent->_children : _roots;
  if (index < 0 || index > static_cast<int>(list.size())) {
    list.push_back(&transform);
  } else {
    list.insert(list.begin() + index, &transform);
  }
}

void Scene::Unlink(Transform& transform) {
  auto& list = transform._parent ? transform._parent->_children : _roots;
  list.erase(std::remove(list.begin(), list.end(), &transform), list.end());
}

void Scene::Register(Component& component) { _behaviours.push_back(&component); }

void Scene::RunCreate(Component& component) {
  if (component._created) return;
  // Set before the hook, so a nested call cannot run OnCreate twice. If the hook fails,
  // DisableFailed clears _enabled and the test below skips Enable.
  component._created = true;
  if (!SafeCall(component, "OnCreate", [&] { component.OnCreate(); })) DisableFailed(component, "OnCreate");
  if (component._enabled && component._gameObject->_activeInHierarchy && !component._destroyPending) {
    Enable(component);
  }
}

void Scene::RunCreate(GameObject& root) {
  // Collected first, so objects that a hook adds under this tree are not visited here.
  std::vector<GameObject*> objects;
  VisitTree(root.transform(), [&](GameObject& go) { objects.push_back(&go); });
  for (GameObject* go : objects) {
    for (size_t i = 0; i < go->_components.size(); ++i) RunCreate(*go->_components[i]);
  }
}

// A component that could not set itself up would run its other hooks on
// half-made state, so it stays off until someone enables it again.
void Scene::DisableFailed(Component& component, const char* hook) {
  Debug::LogWarning(component.TypeName() + " is disabled because its " + hook + " failed");
  SetComponentEnabled(component, false);
}

void Scene::Enable(Component& component) {
  // _enabled is what was asked for, _enabledState whether OnEnable has been run. Testing the
  // latter keeps OnEnable and OnDisable in pairs.
  if (component._enabledState) return;
  component._enabledState = true;
  SafeCall(component, "OnEnable", [&] { component.OnEnable(); });
  // Switching off and on again before the start queues the component twice; RunStarts drops the
  // second entry by _started.
  if (!component._started) _startQueue.emplace_back(&component);
}

void Scene::Disable(Component& component) {
  if (!component._enabledState) return;
  component._enabledState = false;
  SafeCall(component, "OnDisable", [&] { component.OnDisable(); });
}

void Scene::SetComponentEnabled(Component& component, bool enabled) {
  if (component._enabled == enabled) return;
  component._enabled = enabled;
  // Before creation only the wish is stored; RunCreate acts on it later.
  if (!component._created) return;
  if (enabled && component._gameObject->_activeInHierarchy) {
    Enable(component);
  } else if (!enabled) {
    Disable(component);
  }
}

void Scene::OnActiveChanged(GameObject& object, bool active) {
  for (size_t i = 0; i < object._components.size(); ++i) {
    Component& c = *object._components[i];
    if (!c._created || !c._enabled) continue;
    if (active) {
      Enable(c);
    } else {
      _engine->StopRoutinesOf(c);
      Disable(c);
    }
  }
}

void Scene::RunStarts() {
  std::vector<Ref<Component>> queue;
  // Components enabled by an OnStart land in the emptied queue and wait for the next call. One
  // skipped below as inactive is queued again by Enable.
  queue.swap(_startQueue);
  for (auto& ref : queue) {
    Component* c = ref.Get();
    if (!c || c->_started || c->_destroyPending || !c->isActiveAndEnabled()) continue;
    c->_started = true;
    if (!SafeCall(*c, "OnStart", [&] { c->OnStart(); })) DisableFailed(*c, "OnStart");
  }
}

void Scene::ForEachLive(const std::function<void(Component&)>& hook) {
  for (size_t i = 0; i < _behaviours.size(); ++i) {
    Component* c = _behaviours[i];
    if (c && c->_created && !c->_destroyPending) hook(*c);
  }
}

void Scene::MarkForDestroy(GameObject& object) {
  if (object._destroyPending) return;
  VisitTree(object.transform(), [](GameObject& go) { go._destroyPending = true; });
  // Only the top object is queued, as DestroyNow takes its whole tree.
  _pendingObjects.emplace_back(&object);
}

void Scene::MarkForDestroy(Component& component) {
  if (component._destroyPending) return;
  component._destroyPending = true;
  _pendingComponents.emplace_back(&component);
}

void Scene::ProcessDestroys() {
  // A hook run here may destroy more: loop until nothing is pending.
  while (!_pendingObjects.empty() || !_pendingComponents.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(_pendingComponents);
    for (auto& ref : components) {
      // The Ref is empty when, for example, an object's OnDestroy marked a sibling component that
      // was then freed with the object.
      if (Component* c = ref.Get()) DestroyNow(*c);
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(_pendingObjects);
    for (auto& ref : objects) {
      if (GameObject* go = ref.Get()) DestroyNow(*go);
    }
  }
  // Entries are nulled while hooks run and removed only here, since erasing shifts the indexes
  // ForEachLive counts by.
  std::erase(_behaviours, nullptr);
}

void Scene::DestroyNow(Component& component) {
  _engine->StopRoutinesOf(component);
  Disable(component);
  if (component._created) SafeCall(component, "OnDestroy", [&] { component.OnDestroy(); });
  std::replace(_behaviours.begin(), _behaviours.end(), &component, static_cast<Component*>(nullptr));
  auto& list = component._gameObject->_components;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
  if (it != list.end()) list.erase(it);
}

void Scene::DestroyNow(GameObject& object) {
  std::vector<GameObject*> tree;
  VisitTree(object.transform(), [&](GameObject& go) { tree.push_back(&go); });
  // The whole tree is disabled before the first OnDestroy, and its objects are freed only after
  // the last one, so hooks can still reach the rest of the tree.
  for (GameObject* go : tree) {
    for (auto& c : go->_components) {
      _engine->StopRoutinesOf(*c);
      Disable(*c);
    }
  }
  for (GameObject* go : tree) {
    for (size_t i = 0; i < go->_components.size(); ++i) {
      Component& c = *go->_components[i];
      c._destroyPending = true;
      if (c._created) SafeCall(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
  }
  Unlink(object._transform);
  object._transform._parent = nullptr;
  // Children first, so no object outlives the tree it hangs in.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* go = *it;
    for (auto& c : go->_components) {
      std::replace(_behaviours.begin(), _behaviours.end(), c.get(), static_cast<Component*>(nullptr));
    }
    auto owned = std::find_if(_objects.begin(), _objects.end(), [&](const auto& p) { return p.get() == go; });
    if (owned != _objects.end()) {
      // Moved out first, so the object's destructor runs after _objects has closed the gap.
      std::unique_ptr<GameObject> doomed = std::move(*owned);
      _objects.erase(owned);
    }
  }
}

void Scene::ProcessReload() {
  if (!_reloadRequested) return;
  // Cleared first, so a reload requested by a hook or the loader is kept for the next call.
  _reloadRequested = false;
  Clear(true);
  if (_loader) _loader(*this);
}

void Scene::Clear(bool keepPersistent) {
  std::vector<Transform*> roots = _roots;
  for (Transform* root : roots) {
    if (!keepPersistent || !root->gameObject()._persistent) MarkForDestroy(root->gameObject());
  }
  ProcessDestroys();
}

}  // namespace engine
