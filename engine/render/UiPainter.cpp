/*
 * Paints the scene's rectangles, images and texts into ImGui's background draw list, which lies
 * under ImGui's own windows. Draw converts each pixel rectangle to window coordinates, paints its
 * image as a plain colour or as a sprite, then sizes, wraps and centres its text with the static
 * layout helpers. Sprites are looked up by name at draw time, so one registered late shows from
 * the next Draw on.
 */
#include "engine/render/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

ImU32 ToImColor(const Color& c) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a}); }

// A disabled button keeps its hue faintly: greyed, darker, half see-through.
Color Dimmed(const Color& c) {
  // The weights add up to 1, so a grey input keeps its grey before the darkening. Pure red (1, 0,
  // 0, 1) has grey 0.3 and becomes about (0.327, 0.117, 0.117, 0.75).
  float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  auto toward = [grey](float v) { return (v * 0.35f + grey * 0.65f) * 0.6f; };
  return {toward(c.r), toward(c.g), toward(c.b), c.a * 0.75f};
}

// The search goes up through the parents, so a label placed under a button dims with it. Where no
// button is found, nothing is dimmed.
bool Disabled(const GameObject& go) {
  const Button* button = go.GetComponentInParent<Button>();
  return button && !button->interactable();
}

}  // namespace

UiPainter::UiPainter() = default;
UiPainter::~UiPainter() = default;

void UiPainter::RegisterSprite(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba) {
  auto texture = std::make_unique<Texture>(width, height, rgba);  // checks the size
  // The texture is complete before the map is touched, so a size that throws leaves an earlier
  // sprite of this name in place. The same check keeps the height above zero for this division.
  _sprites.insert_or_assign(name, Sprite{std::move(texture), static_cast<float>(width) / static_cast<float>(height)});
}

std::vector<std::string> UiPainter::Wrap(ImFont* font, float size, const std::string& text, float width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  // The last word ends at the text's size, which puts the next start past it and ends the loop.
  // Empty text passes through once and gives no lines.
  while (at <= text.size()) {
    size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    std::string longer = line.empty() ? word : line + " " + word;
    // A line is closed only when it already holds something, so a single word wider than the limit
    // stays whole on its own line.
    if (!line.empty() && font->CalcTextSizeA(size, 1e9f, 0, longer.c_str()).x > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

float UiPainter::TextScale(float screenWidth, float screenHeight, float framebufferScale) {
  // A screen of 540 × 960 has a quarter of the reference area: the root gives 0.5, the boost makes
  // it 0.625, and a framebuffer scale of 2 would halve that to 0.3125.
  return std::sqrt(screenWidth * screenHeight / (kReferenceWidth * kReferenceHeight)) * kTextBoost / framebufferScale;
}

float UiPainter::TextSize(float fontSize, float rectHeight, float textScale) {
  // Letters of 40 at scale 0.625 ask for 25, but a rectangle 20 high caps them at 16.
  return std::min(fontSize * textScale, rectHeight * 0.8f);
}

void UiPainter::Draw(const Scene& scene, ImFont* font) {
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  const ImVec2 framebufferScale = ImGui::GetIO().DisplayFramebufferScale;
  const float screenHeight = static_cast<float>(Screen::height());
  // Screen pixels (origin bottom-left) to ImGui's window coordinates (origin top-left).
  auto corners = [&](const Rect& r) {
    // Flipping y swaps the edges, so the top comes from max.y: on a 1920-pixel screen at scale 2,
    // a max.y of 1900 lands at 10.
    return std::pair{ImVec2(r.min.x / framebufferScale.x, (screenHeight - r.max.y) / framebufferScale.y),
                     ImVec2(r.max.x / framebufferScale.x, (screenHeight - r.min.y) / framebufferScale.y)};
  };
  // By area, so that a landscape window's texts do not shrink to its height; capped by their rectangles below.
  const float textScale = TextScale(static_cast<float>(Screen::width()), screenHeight, framebufferScale.y);

  // Later rectangles paint over earlier ones; EventSystem::ElementAt relies on the same order to
  // find the topmost element.
  for (const ScreenRect* rect : scene.FindObjectsOfType<ScreenRect>()) {
    const GameObject& go = rect->gameObject();
    auto [topLeft, bottomRight] = corners(rect->pixelRect());
    bool disabled = Disabled(go);
    if (const auto* image = go.GetComponent<Image>(); image && image->enabled()) {
      Color color = disabled ? Dimmed(image->color()) : image->color();
      if (image->sprite().empty()) {
        float rounding = std::min(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y) * 0.18f;
        draw->AddRectFilled(topLeft, bottomRight, ToImColor(color), rounding);
      } else if (auto it = _sprites.find(image->sprite()); it != _sprites.end()) {
        // As large as fits, keeping its shape, centred.
        float width = bottomRight.x - topLeft.x, height = bottomRight.y - topLeft.y;
        // A 200 × 100 rectangle with aspect 1.5 gives min(200, 150) = 150, so the sprite is 150 ×
        // 100 with 25 free on each side.
        float fitted = std::min(width, height * it->second.aspect);
        ImVec2 size(fitted, fitted / it->second.aspect);
        ImVec2 at((topLeft.x + bottomRight.x - size.x) / 2, (topLeft.y + bottomRight.y - size.y) / 2);
        draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(it->second.texture->id())), at,
                       {at.x + size.x, at.y + size.y}, {0, 0}, {1, 1}, ToImColor(color));
      } else if (_reportedUnknown.insert(image->sprite()).second) {
        Debug::LogWarning("ui: no sprite \"" + image->sprite() + "\"");
      }
    }
    const auto* text = go.GetComponent<Text>();
    if (!text || !text->enabled() || text->text().empty()) continue;
    float width = bottomRight.x - topLeft.x;
    float size = TextSize(text->fontSize(), bottomRight.y - topLeft.y, textScale);
    std::vector<std::string> lines = Wrap(font, size, text->text(), width * kTextWidth);
    float lineHeight = size * kLineHeight;
    // The whole block is centred: three lines of size 20 are 23 high each, 69 together, and start
    // 34.5 above the middle.
    float y = (topLeft.y + bottomRight.y) / 2 - lineHeight * static_cast<float>(lines.size()) / 2;
    Color color = text->color();
    if (disabled) color.a *= 0.5f;
    for (const std::string& line : lines) {
      float lineWidth = font->CalcTextSizeA(size, 1e9f, 0, line.c_str()).x;
      ImVec2 at((topLeft.x + bottomRight.x - lineWidth) / 2, y + (lineHeight - size) / 2);
      float drop = std::max(1.0f, size * 0.06f);  // keeps light text readable over the pitch
      // The shadow goes in first so that the text covers it, and its alpha follows the text's so
      // that both fade together.
      draw->AddText(font, size, {at.x + drop, at.y + drop}, ToImColor({0, 0, 0, color.a * 0.45f}), line.c_str());
      draw->AddText(font, size, at, ToImColor(color), line.c_str());
      y += lineHeight;
    }
  }
}

}  // namespace engine
