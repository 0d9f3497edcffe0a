/*
 * Sends a picked entry to one detail view that is reused between picks; an entry whose object is
 * gone gets the base class's handling.
 */
#include "sdk/console/ingame/VantorSearchObjectViewBuilder.h"

#include "engine/console/Console.h"

namespace sdk {

void VantorSearchObjectViewBuilder::OnEntrySelected(const Entry& entry) {
  engine::GameObject* object = entry.object.Get();
  if (!object) {
    SceneObjectSearchView::OnEntrySelected(entry);
    return;
  }
  _detailView->SetObject(object);
  engine::Console::Instance().PushView(_detailView);
}

}  // namespace sdk
