#pragma once

#include <functional>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowSettings {
  std::string title;  // the game names its window
  int width = 540;  // portrait, a phone's shape
  int height = 960;
  bool resizable = true;
};

// An SDL2 window with an OpenGL 3.3 core context made current on the calling
// thread. Throws DisplayError when there is no display or no such context.
class Window {
 public:
  explicit Window(const WindowSettings& settings = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Raised from PollEvents. The app forwards them to Application::NotifyFocus
  // and Application::Quit.
  std::function<void(bool hasFocus)> onFocusChanged;
  std::function<void()> onCloseRequested;
  // Every event, first (the UI layer, pointer input).
  void AddEventListener(std::function<void(const SDL_Event&)> listener);

  void PollEvents();
  void SwapBuffers();
  void SetVsync(bool on);
  void SetSize(int width, int height);

  // In window coordinates; the drawable size is in pixels (larger on HiDPI screens).
  int width() const;
  int height() const;
  int drawableWidth() const;
  int drawableHeight() const;
  bool multisampled() const { return _multisampled; }

  SDL_Window* handle() const { return _window; }
  void* glContext() const { return _context; }

 private:
  bool Create(const WindowSettings& settings, bool multisample);
  void Destroy();
  // Of the current context.
  static bool IsSoftwareRenderer();

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _multisampled = false;
  std::vector<std::function<void(const SDL_Event&)>> _listeners;
};

}  // namespace engine
