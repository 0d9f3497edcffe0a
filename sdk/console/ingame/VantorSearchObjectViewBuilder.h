#pragma once

#include <memory>

#include "engine/console/SceneObjectSearchView.h"
#include "sdk/console/ingame/VantorObjectDetailViewBuilder.h"

namespace sdk {

// The scene-object search view that opens a picked object in the SDK's inspector.
class VantorSearchObjectViewBuilder : public engine::SceneObjectSearchView {
 public:
  VantorSearchObjectViewBuilder() : _detailView(std::make_shared<VantorObjectDetailViewBuilder>()) {}

  void OnEntrySelected(const Entry& entry) override;
  const std::shared_ptr<VantorObjectDetailViewBuilder>& detailView() const { return _detailView; }

 private:
  std::shared_ptr<VantorObjectDetailViewBuilder> _detailView;
};

}  // namespace sdk
