#pragma once

#include <functional>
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

 private:
  ViewNode& Add(ViewNode::Kind kind, std::string title, ViewNode* parent);
  void DrawNode(ViewNode& node);

  ViewNode _root{ViewNode::Kind::Category};
  std::vector<std::function<void()>> _raised;
};

}  // namespace engine
