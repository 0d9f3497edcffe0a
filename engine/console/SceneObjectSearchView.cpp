/*
 * Lists the scene's objects whose name contains the search text, ignoring case, with a button for
 * each match. Typing in the input goes through SetSearch, which stores the text and rebuilds every
 * node. Picking a button pushes a detail view for its object.
 */
#include "engine/console/SceneObjectSearchView.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/console/Console.h"
#include "engine/console/ObjectDetailView.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// The unsigned char parameter matters: tolower is undefined for negative values, which a plain
// char can hold.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Walks up the parents and puts each name in front, so Ball under Pitch under Stadium gives
// "Stadium/Pitch/Ball".
std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

}  // namespace

void SceneObjectSearchView::SetSearch(std::string text) {
  _search = std::move(text);
  RebuildView();
}

void SceneObjectSearchView::RebuildView() {
  ClearAllNodes();
  _entries.clear();
  AddInput("Search", _search, [this](const std::string& text) { SetSearch(text); }, false);
  if (!Engine::HasCurrent()) return;
  std::string wanted = Lower(_search);
  Engine::Current().scene().ForEachObject([&](GameObject& object) {
    if (Lower(object.name()).find(wanted) != std::string::npos) _entries.push_back({PathOf(object), &object});
  });
  ViewNode& list = CreateCategory("Objects (" + std::to_string(_entries.size()) + ")");
  list.expanded = true;
  for (size_t i = 0; i < _entries.size(); ++i) {
    // The button captures its own copy of the entry, so it does not depend on _entries, which the
    // next rebuild clears.
    AddButton(_entries[i].label, [this, entry = _entries[i]] { OnEntrySelected(entry); }, &list);
  }
}

void SceneObjectSearchView::OnEntrySelected(const Entry& entry) {
  if (GameObject* object = entry.object.Get()) {
    auto detail = std::make_shared<ObjectDetailView>();
    detail->SetObject(object);
    Console::Instance().PushView(detail);
    return;
  }
  // The object went away after the list was built, so the list is stale.
  RebuildView();
}

}  // namespace engine
