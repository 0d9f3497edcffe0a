#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The console's text markup: "<size=110%>" scales the text that follows,
// "<alpha=#66>" sets its opacity (two hex digits), "<color=#RRGGBB>" ...
// "</color>" colours a run. Unknown tags are shown as they are.
class RichText {
 public:
  struct Span {
    std::string text;
    float scale = 1;
    float alpha = 1;
    unsigned color = 0xFFFFFF;  // 0xRRGGBB
    bool hasColor = false;
  };
  // One entry per line of the text.
  using Lines = std::vector<std::vector<Span>>;

  static Lines Parse(std::string_view text);
  // The text without its tags.
  static std::string Strip(std::string_view text);
  // Wraps `text` in a colour picked from the text itself, so that the same
  // name always reads in the same colour.
  static std::string Colored(std::string_view text);

  // Draws the text into the current ImGui window.
  static void Draw(std::string_view text);
};

}  // namespace engine
