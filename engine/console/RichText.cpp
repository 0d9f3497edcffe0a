/*
 * Parses tags for size, alpha and colour into lines of styled spans, and draws or flattens the
 * result. Parse walks the text and lets ApplyTag update a trial style at each opening angle
 * bracket. Draw and Strip both start from Parse, so they agree on what counts as a tag. Colored
 * goes the other way and wraps text in a colour tag.
 */
#include "engine/console/RichText.h"

#include <imgui.h>

#include <charconv>
#include <cstdio>
#include <functional>

namespace engine {
namespace {

bool ReadNumber(std::string_view text, unsigned& value, int base) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be the number: an empty one, "12x" or a value too big for unsigned fails.
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Applies the tag at the start of `rest` to `span`; returns its length, or 0
// when `rest` does not start with a known tag.
size_t ApplyTag(std::string_view rest, RichText::Span& span) {
  size_t close = rest.find('>');
  if (close == std::string_view::npos) return 0;
  std::string_view tag = rest.substr(1, close - 1);
  unsigned value = 0;
  // For "size=150%" the 9 characters less 6 leave "150", a scale of 1.5.
  if (tag.starts_with("size=") && tag.ends_with("%") && ReadNumber(tag.substr(5, tag.size() - 6), value, 10)) {
    span.scale = static_cast<float>(value) / 100.0f;
  } else if (tag.starts_with("alpha=#") && tag.size() == 9 && ReadNumber(tag.substr(7), value, 16)) {
    // "80" in hex is 128, an alpha of about 0.5.
    span.alpha = static_cast<float>(value) / 255.0f;
  } else if (tag.starts_with("color=#") && tag.size() == 13 && ReadNumber(tag.substr(7), value, 16)) {
    span.color = value;
    span.hasColor = true;
  } else if (tag == "/color") {
    // Colours do not nest: this returns to the default, not to the colour set before the last one.
    span.hasColor = false;
    span.color = 0xFFFFFF;
  } else {
    return 0;
  }
  return close + 1;
}

}  // namespace

RichText::Lines RichText::Parse(std::string_view text) {
  Lines lines(1);
  Span style;
  std::string run;
  // Ends the run under the style it was read in, so it must be called before style changes.
  auto flush = [&] {
    if (run.empty()) return;
    Span span = style;
    span.text = std::move(run);
    run.clear();
    lines.back().push_back(std::move(span));
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\n') {
      flush();
      lines.emplace_back();
      ++i;
      continue;
    }
    if (text[i] == '<') {
      // Tried on a copy: an unknown tag leaves style alone, and its bracket falls through to the
      // run as plain text.
      Span next = style;
      if (size_t length = ApplyTag(text.substr(i), next)) {
        flush();
        style = next;
        i += length;
        continue;
      }
    }
    run += text[i++];
  }
  flush();
  return lines;
}

std::string RichText::Strip(std::string_view text) {
  std::string plain;
  for (size_t l = 0; const auto& line : Parse(text)) {
    if (l++ > 0) plain += '\n';
    for (const auto& span : line) plain += span.text;
  }
  return plain;
}

std::string RichText::Colored(std::string_view text) {
  // A bright hue from the text's hash: readable on the dark console.
  size_t hash = std::hash<std::string_view>()(text);
  float hue = static_cast<float>(hash % 360) / 360.0f;
  float r = 0, g = 0, b = 0;
  ImGui::ColorConvertHSVtoRGB(hue, 0.55f, 1.0f, r, g, b);
  // The tag is exactly 15 characters plus the terminator, as each channel is at most 255 and takes
  // two hex digits.
  char tag[16];
  std::snprintf(tag, sizeof(tag), "<color=#%02X%02X%02X>", static_cast<unsigned>(r * 255),
                static_cast<unsigned>(g * 255), static_cast<unsigned>(b * 255));
  return tag + std::string(text) + "</color>";
}

void RichText::Draw(std::string_view text) {
  ImVec4 base = ImGui::GetStyleColorVec4(ImGuiCol_Text);
  for (const auto& line : Parse(text)) {
    if (line.empty()) {
      ImGui::NewLine();
      continue;
    }
    for (size_t i = 0; i < line.size(); ++i) {
      const Span& span = line[i];
      if (i > 0) ImGui::SameLine(0, 0);
      ImVec4 colour = span.hasColor ? ImVec4(static_cast<float>((span.color >> 16) & 0xFF) / 255.0f,
                                             static_cast<float>((span.color >> 8) & 0xFF) / 255.0f,
                                             static_cast<float>(span.color & 0xFF) / 255.0f, 1.0f)
                                    : base;
      colour.w *= span.alpha;
      ImGui::SetWindowFontScale(span.scale);
      ImGui::TextColored(colour, "%s", span.text.c_str());
    }
    // The scale stays on the window until set again, so later widgets would inherit the last
    // span's size.
    ImGui::SetWindowFontScale(1);
  }
}

}  // namespace engine
