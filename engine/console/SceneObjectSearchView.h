#pragma once

#include <string>
#include <vector>

#include "engine/console/ConsoleView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// Lists the objects of the current scene whose name holds the search text,
// as buttons. Picking one shows it in an object detail view.
class SceneObjectSearchView : public ConsoleView {
 public:
  struct Entry {
    std::string label;  // the object's path
    Ref<GameObject> object;  // reads empty once the object is gone
  };

  std::string title() const override { return "Scene objects"; }
  void RebuildView() override;

  const std::vector<Entry>& entries() const { return _entries; }
  void SetSearch(std::string text);

  // An entry whose object is still there opens an object detail view on it;
  // any other lists the scene again.
  virtual void OnEntrySelected(const Entry& entry);

 private:
  std::string _search;
  std::vector<Entry> _entries;
};

}  // namespace engine
