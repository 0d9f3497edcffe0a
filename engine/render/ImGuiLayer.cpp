/*
 * Runs one ImGui context on a window. The constructor creates the context, then the two backends,
 * then the fonts; the destructor shuts the backends down before the context they live in. A frame
 * passes its events to ProcessEvent, then calls BeginFrame, the UI code and EndFrame. LoadFonts
 * serves both start-up and BeginFrame, which rebuilds the fonts when the window's height calls for
 * a clearly different size.
 */
#include "engine/render/ImGuiLayer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/render/Window.h"

namespace engine {

ImGuiLayer::ImGuiLayer(Window& window, std::filesystem::path fontFile)
    : _window(window), _fontFile(std::move(fontFile)) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no layout file in the working folder
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 8;
  style.FrameRounding = 6;
  style.GrabRounding = 6;
  style.WindowBorderSize = 0;
  // Kept unscaled because ScaleAllSizes multiplies in place; LoadFonts starts from this copy, so
  // repeated resizes don't compound.
  _baseStyle = style;
  if (!std::filesystem::exists(_fontFile)) {
    Debug::LogWarning("ui: font " + _fontFile.string() + " not found, using the built-in font");
    _fontFile.clear();
  }
  ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.glContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
  LoadFonts(FontPixelsFor(window.height()));
  ImGui_ImplOpenGL3_CreateDeviceObjects();  // uploads the fonts too
}

ImGuiLayer::~ImGuiLayer() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

// A height of 960 gives 23.04, rounded to 23; a height of 400 gives 10, which the lower bound
// lifts to 13.
float ImGuiLayer::FontPixelsFor(int windowHeight) {
  return std::clamp(std::round(static_cast<float>(windowHeight) * 0.024f), 13.0f, 72.0f);
}

// Inclusive first and last pairs, ended by 0. The array is static because ImGui keeps the pointer
// and reads it later, when it builds the atlas.
const ImWchar* ImGuiLayer::UiGlyphRanges() {
  static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0};
  return ranges;
}

void ImGuiLayer::LoadFonts(float pixels) {
  ImGuiIO& io = ImGui::GetIO();
  // This frees the earlier fonts, so a pointer from largeFont() is stale after a reload and must
  // be fetched again.
  io.Fonts->Clear();
  auto add = [&](float size) {
    if (!_fontFile.empty()) return io.Fonts->AddFontFromFileTTF(_fontFile.c_str(), size, nullptr, UiGlyphRanges());
    ImFontConfig config;
    config.SizePixels = size;
    return io.Fonts->AddFontDefault(&config);
  };
  add(pixels);  // the first is ImGui's default
  _largeFont = add(pixels * 2);
  ImGuiStyle& style = ImGui::GetStyle();
  style = _baseStyle;
  style.ScaleAllSizes(pixels / 13.0f);  // the style's sizes are made for ImGui's 13 px font
  _fontPixels = pixels;
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void ImGuiLayer::BeginFrame() {
  float wanted = FontPixelsFor(_window.height());
  if (std::abs(wanted - _fontPixels) >= 2) {  // not on every pixel of a resize drag
    // The swap comes before NewFrame, which starts using the fonts; the old texture still holds
    // the old glyphs.
    LoadFonts(wanted);
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void ImGuiLayer::EndFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
