#pragma once

#include <filesystem>

#include <imgui.h>

union SDL_Event;

namespace engine {

class Window;

// Dear ImGui on a window, through the SDL2 and OpenGL3 backends that ship in
// libimgui. Text is sized from the window's height so it reads the same on a
// phone-sized window and on a large one.
class ImGuiLayer {
 public:
  static constexpr const char* DefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // The font file is used when present, else ImGui's built-in font (ASCII only).
  explicit ImGuiLayer(Window& window, std::filesystem::path fontFile = DefaultFontFile);
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  void ProcessEvent(const SDL_Event& event);
  // Between these two, any ImGui call draws into this frame.
  void BeginFrame();
  void EndFrame();

  float fontPixels() const { return _fontPixels; }
  // The same face at twice the size, so that large screen texts stay sharp.
  ImFont* largeFont() const { return _largeFont; }
  // About 2.4 % of the window's height: 23 px on a 960-high window.
  static float FontPixelsFor(int windowHeight);
  // The characters the screens' languages need: Basic Latin, Latin-1,
  // Latin Extended-A and general punctuation (’ … – and the narrow
  // no-break space), for AddFontFromFileTTF.
  static const ImWchar* UiGlyphRanges();

 private:
  void LoadFonts(float pixels);

  Window& _window;
  std::filesystem::path _fontFile;
  ImGuiStyle _baseStyle;
  float _fontPixels = 0;
  ImFont* _largeFont = nullptr;
};

}  // namespace engine
