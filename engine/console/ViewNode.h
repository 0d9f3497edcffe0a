#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One entry of a console view: a collapsible category, a checkbox, a text
// input, a button or a text block. Titles and texts may carry RichText tags.
struct ViewNode {
  enum class Kind { Category, Checkbox, Input, Button, Text };

  Kind kind = Kind::Text;
  std::string title;
  std::string text;      // an input's text, a text block's text
  bool state = false;    // a checkbox's state
  bool numeric = false;  // an input that takes a number
  bool expanded = false;  // a category's
  std::function<void(bool)> onToggle;
  std::function<void(const std::string&)> onEdit;
  std::function<void()> onClick;
  ViewNode* parent = nullptr;
  std::vector<std::unique_ptr<ViewNode>> children;

  // The first node below this one, depth first, whose title (without tags) is `title`.
  ViewNode* Find(const std::string& plainTitle);
};

}  // namespace engine
