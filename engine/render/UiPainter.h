#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

struct ImFont;

namespace engine {

class Scene;
class Texture;

// Draws the scene's screen UI with Dear ImGui's draw lists: every active
// ScreenRect's Image as a rounded, tinted rectangle (or its registered
// sprite, see Image) and its Text centred and
// wrapped to its rectangle, in scene order (later ones on top). A button that
// is not interactable is drawn dimmed. Drawing only: presses reach the
// buttons through the pointer and the EventSystem, as in a headless run.
// Texts are sized for a 1080 × 1920 screen and scale with the real one's
// area, a quarter larger so that they read on a small window too.
class UiPainter {
 public:
  UiPainter();
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;
  static constexpr float kTextBoost = 1.25f;
  static constexpr float kTextWidth = 0.94f;   // of the rectangle's width that a line may fill
  static constexpr float kLineHeight = 1.15f;  // of the letter height

  // The text layout, for tools and tests that check texts fit: the scale of
  // the letter heights on a screen of that size (window units per pixel of the
  // reference screen), the letter height of a Text in a rectangle that high,
  // and its lines no wider than `width` at that height, broken at spaces.
  static float TextScale(float screenWidth, float screenHeight, float framebufferScale = 1);
  static float TextSize(float fontSize, float rectHeight, float textScale);
  static std::vector<std::string> Wrap(ImFont* font, float size, const std::string& text, float width);

  // A picture for the Images that name it (RGBA rows from the top, straight
  // alpha); registering a name again replaces it. Needs the GL context.
  void RegisterSprite(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba);

  // Between ImGui's frame begin and end, with the font for the texts.
  void Draw(const Scene& scene, ImFont* font);

 private:
  struct Sprite {
    std::unique_ptr<Texture> texture;
    float aspect = 1;  // width / height
  };

  std::map<std::string, Sprite, std::less<>> _sprites;
  std::set<std::string, std::less<>> _reportedUnknown;  // warned once each
};

}  // namespace engine
