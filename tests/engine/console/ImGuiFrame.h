#pragma once

#include <imgui.h>

#include <functional>

// A Dear ImGui context with no window: frames are built and rendered to draw
// lists only, and the mouse is set by hand, so console drawing and clicks run
// in headless tests.
class ImGuiFrame {
 public:
  ImGuiFrame() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(540, 960);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  ~ImGuiFrame() { ImGui::DestroyContext(); }
  ImGuiFrame(const ImGuiFrame&) = delete;
  ImGuiFrame& operator=(const ImGuiFrame&) = delete;

  void Run(const std::function<void()>& draw, float seconds = 1.0f / 60.0f) {
    ImGui::GetIO().DeltaTime = seconds;
    ImGui::NewFrame();
    draw();
    ImGui::Render();
  }
  // Presses and releases the left button at `at` over three frames.
  void Click(ImVec2 at, const std::function<void()>& draw) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    Run(draw);
    io.MouseDown[0] = true;
    Run(draw);
    io.MouseDown[0] = false;
    Run(draw);
  }
  static int WindowsDrawn() { return ImGui::GetDrawData() ? ImGui::GetDrawData()->CmdListsCount : 0; }
};
