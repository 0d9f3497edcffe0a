/*
 * Turns a tree of nodes into ImGui widgets every frame and carries the user's input back out. The
 * builder calls append nodes under `_root`; `Draw` walks them depth first, and the widgets write
 * open, checked and typed state straight into the nodes. Callbacks are copied into `_raised`
 * during the walk and run after it. `_drawn` maps node addresses to the rectangles of the last
 * walk, so it is emptied whenever the nodes are.
 */
#include "engine/console/ConsoleView.h"

#include <imgui.h>

#include "engine/console/RichText.h"

namespace engine {
namespace {

// ImGui edits a std::string in place through its resize callback.
int ResizeString(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    // `BufTextLen` leaves out the terminator, which the string keeps itself. Resizing may move the
    // storage, so `Buf` must be pointed at it again.
    text->resize(static_cast<size_t>(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}

}  // namespace

bool ConsoleView::InputString(const char* label, std::string& text, int flags, const char* hint) {
  // The size passed counts the terminator: a capacity of 15 is offered as 16 bytes. Typing past
  // that raises the resize callback, which finds the string through the user data.
  return ImGui::InputTextWithHint(label, hint ? hint : "", text.data(), text.capacity() + 1,
                                  flags | ImGuiInputTextFlags_CallbackResize, ResizeString, &text);
}

void ConsoleView::ClearAllNodes() {
  _root.children.clear();
  _drawn.clear();
  _root.expanded = true;
}

ViewNode& ConsoleView::Add(ViewNode::Kind kind, std::string title, ViewNode* parent) {
  ViewNode& owner = parent ? *parent : _root;
  auto node = std::make_unique<ViewNode>();
  node->kind = kind;
  node->title = std::move(title);
  node->parent = &owner;
  // Children are held by pointer, so the returned reference survives later additions and ends with
  // `ClearAllNodes`.
  owner.children.push_back(std::move(node));
  return *owner.children.back();
}

ViewNode& ConsoleView::CreateCategory(std::string title, ViewNode* parent) {
  return Add(ViewNode::Kind::Category, std::move(title), parent);
}

ViewNode& ConsoleView::AddCheckbox(std::string title, bool state, std::function<void(bool)> onChange,
                                   ViewNode* parent) {
  ViewNode& node = Add(ViewNode::Kind::Checkbox, std::move(title), parent);
  node.state = state;
  node.onToggle = std::move(onChange);
  return node;
}

ViewNode& ConsoleView::AddInput(std::string title, std::string text, std::function<void(const std::string&)> onChange,
                                bool numeric, ViewNode* parent) {
  ViewNode& node = Add(ViewNode::Kind::Input, std::move(title), parent);
  node.text = std::move(text);
  node.numeric = numeric;
  node.onEdit = std::move(onChange);
  return node;
}

ViewNode& ConsoleView::AddButton(std::string title, std::function<void()> onClick, ViewNode* parent) {
  ViewNode& node = Add(ViewNode::Kind::Button, std::move(title), parent);
  node.onClick = std::move(onClick);
  return node;
}

ViewNode& ConsoleView::AddText(std::string text, ViewNode* parent) {
  ViewNode& node = Add(ViewNode::Kind::Text, "", parent);
  node.text = std::move(text);
  return node;
}

void ConsoleView::ExpandAll(ViewNode& node) {
  node.expanded = true;
  for (auto& child : node.children) ExpandAll(*child);
}

std::optional<ImVec4> ConsoleView::DrawnRect(const ViewNode& node) const {
  auto it = _drawn.find(&node);
  if (it == _drawn.end()) return std::nullopt;
  return it->second;
}

void ConsoleView::Draw() {
  _drawn.clear();
  for (size_t i = 0; i < _root.children.size(); ++i) DrawNode(*_root.children[i], i);
  // The callbacks may clear the nodes, so they run once nothing is drawn from them.
  std::vector<std::function<void()>> raised;
  // Swapping leaves the queue empty for the next frame and keeps the loop clear of anything a
  // callback adds to it.
  raised.swap(_raised);
  for (auto& call : raised) call();
}

void ConsoleView::Remember(const ViewNode& node) {
  ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  _drawn[&node] = ImVec4(min.x, min.y, max.x, max.y);
}

// Identified by its place among its siblings, not by the node itself: a view
// rebuilt while a field is typed into keeps that field focused.
void ConsoleView::DrawNode(ViewNode& node, size_t index) {
  ImGui::PushID(static_cast<int>(index));
  std::string label = RichText::Strip(node.title);
  switch (node.kind) {
    case ViewNode::Kind::Category: {
      // The node, not ImGui's stored state, decides whether the category is open, so `ExpandAll`
      // takes effect on the next draw. The return value already includes a click made in this
      // frame.
      ImGui::SetNextItemOpen(node.expanded, ImGuiCond_Always);
      ImGuiTreeNodeFlags flags = node.parent == &_root ? ImGuiTreeNodeFlags_Framed : ImGuiTreeNodeFlags_None;
      node.expanded = ImGui::TreeNodeEx(label.c_str(), flags);
      Remember(node);
      if (node.expanded) {
        for (size_t i = 0; i < node.children.size(); ++i) DrawNode(*node.children[i], i);
        ImGui::TreePop();
      }
      break;
    }
    case ViewNode::Kind::Checkbox:
      if (ImGui::Checkbox(label.c_str(), &node.state) && node.onToggle) {
        // The new state is captured by value, since an earlier callback may have destroyed the
        // node.
        _raised.push_back([call = node.onToggle, state = node.state] { call(state); });
      }
      Remember(node);
      break;
    case ViewNode::Kind::Input: {
      // This filters characters, not whole numbers: `onEdit` can still receive an empty text or a
      // partial one such as "1e".
      ImGuiInputTextFlags flags = node.numeric ? ImGuiInputTextFlags_CharsScientific : ImGuiInputTextFlags_None;
      ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.5f);  // room for the field's name
      if (InputString(label.c_str(), node.text, flags) && node.onEdit) {
        _raised.push_back([call = node.onEdit, text = node.text] { call(text); });
      }
      Remember(node);
      break;
    }
    case ViewNode::Kind::Button:
      if (ImGui::Button(label.c_str(), ImVec2(-1, 0)) && node.onClick) _raised.push_back(node.onClick);
      Remember(node);
      break;
    case ViewNode::Kind::Text:
      // Text blocks are not remembered, so `DrawnRect` is absent for them.
      RichText::Draw(node.text);
      break;
  }
  ImGui::PopID();
}

}  // namespace engine
