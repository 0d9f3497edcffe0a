/*
 * Searches a node tree depth first, testing a child's own title before its descendants, and gives
 * null when nothing matches.
 */
#include "engine/console/ViewNode.h"

#include "engine/console/RichText.h"

namespace engine {

ViewNode* ViewNode::Find(const std::string& plainTitle) {
  for (auto& child : children) {
    if (RichText::Strip(child->title) == plainTitle) return child.get();
    if (ViewNode* found = child->Find(plainTitle)) return found;
  }
  return nullptr;
}

}  // namespace engine
