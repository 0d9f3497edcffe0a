#pragma once

struct ImFont;

namespace engine {

class Scene;

// Draws the scene's screen UI with Dear ImGui's draw lists: every active
// ScreenRect's Image as a rounded, tinted rectangle and its Text centred and
// wrapped to its rectangle, in scene order (later ones on top). A button that
// is not interactable is drawn dimmed. Drawing only: presses reach the
// buttons through the pointer and the EventSystem, as in a headless run.
// Texts are sized for a 1080 × 1920 screen and scale with the real one's
// area, a quarter larger so that they read on a small window too.
class UiPainter {
 public:
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;
  static constexpr float kTextBoost = 1.25f;

  // Between ImGui's frame begin and end, with the font for the texts.
  static void Draw(const Scene& scene, ImFont* font);
};

}  // namespace engine
