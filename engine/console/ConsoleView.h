#pragma once

#include <imgui.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/console/ViewNode.h"

namespace engine {

// A page of the console built from nodes. Subclasses fill it in RebuildView
// with the builder operations; the console draws it. Callbacks run after the
// frame's drawing, so a callback may rebuild the view.
class ConsoleView {
 public:
  virtual ~ConsoleView() = default;

  virtual std::string title() const { return "View"; }
  virtual void RebuildView() = 0;

  void ClearAllNodes();
  // Under `parent`, or at the top when it is null.
  ViewNode& CreateCategory(std::string title, ViewNode* parent = nullptr);
  ViewNode& AddCheckbox(std::string title, bool state, std::function<void(bool)> onChange, ViewNode* parent = nullptr);
  ViewNode& AddInput(std::string title, std::string text, std::function<void(const std::string&)> onChange,
                     bool numeric, ViewNode* parent = nullptr);
  ViewNode& AddButton(std::string title, std::function<void()> onClick, ViewNode* parent = nullptr);
  // A block as tall as its lines.
  ViewNode& AddText(std::string text, ViewNode* parent = nullptr);
  // Opens the node and every category below it.
  static void ExpandAll(ViewNode& node);

  ViewNode& root() { return _root; }

  // An ImGui text input over a std::string (ImGuiInputTextFlags in `flags`).
  static bool InputString(const char* label, std::string& text, int flags, const char* hint = nullptr);

  // Draws the nodes into the current ImGui window, then runs the callbacks
  // that the user's input raised.
  void Draw();
  // Where a node was drawn in the last Draw, in ImGui's pixels (min x, min y,
  // max x, max y); absent when it was not drawn. For scripted clicks.
  std::optional<ImVec4> DrawnRect(const ViewNode& node) const;

 private:
  ViewNode& Add(ViewNode::Kind kind, std::string title, ViewNode* parent);
  void DrawNode(ViewNode& node, size_t index);
  void Remember(const ViewNode& node);

  ViewNode _root{ViewNode::Kind::Category};
  std::map<const ViewNode*, ImVec4> _drawn;
  std::vector<std::function<void()>> _raised;
};

}  // namespace engine
