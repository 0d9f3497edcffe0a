/*
 * Opens an SDL window with an OpenGL context and turns SDL's events into callbacks. The
 * constructor prepares the driver's environment, refuses video drivers that show nothing, and
 * calls Create with multisampling first and without it as the fallback. PollEvents then hands each
 * event to the listeners before it raises the close and focus callbacks. Size queries ask SDL each
 * time, so they follow a resize without any bookkeeping here.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/Debug.h"
#include "engine/render/DisplayError.h"
#include "engine/render/Gl.h"

namespace engine {
namespace {

const char* GlString(GLenum name) {
  // glGetString returns null on an error, and callers build a std::string from the result, which
  // must not be given null.
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "?";
}

// The software GL driver starts a rasteriser thread per CPU of the machine,
// not per CPU this process may run on: pinned to two cores, fifteen threads
// take turns and frames stall. Tell it how many it may use, unless told
// already. Returns the number told, or 0.
int FitSoftwareRendererToAllowedCpus() {
  cpu_set_t allowed;
  if (getenv("LP_NUM_THREADS") || sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return 0;
  int count = CPU_COUNT(&allowed);
  // With every online CPU allowed there is nothing to limit: 2 of 16 goes on and returns 2, 16 of
  // 16 returns 0. A failed sysconf gives -1 and also ends here.
  if (count <= 0 || count >= sysconf(_SC_NPROCESSORS_ONLN)) return 0;
  setenv("LP_NUM_THREADS", std::to_string(count).c_str(), 0);
  return count;
}

}  // namespace

Window::Window(const WindowSettings& settings) {
  const int rasteriserThreads = FitSoftwareRendererToAllowedCpus();  // before the driver loads
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw DisplayError(std::string("no display for the window: ") + SDL_GetError());
  }
  // With its display gone, SDL falls back to drawing off screen: a window nobody sees.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    // The destructor does not run when a constructor throws, so the subsystem has to be closed by
    // hand on these paths.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayError("no display for the window: only the " + driver + " video driver");
  }
  // Some displays (software X servers) offer no multisampled visual: retry without.
  bool made = Create(settings, true) || Create(settings, false);
  // The renderer's name can be read only once a context is current, so this choice waits for the
  // first Create. The sample count is fixed at creation, so dropping it means making both window
  // and context anew.
  if (made && _multisampled && IsSoftwareRenderer()) {
    // A software rasteriser spends about twice the time on a multisampled frame.
    Destroy();
    made = Create(settings, false);
  }
  if (!made) {
    // The message is copied before the shutdown, which could replace SDL's last error.
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayError("no OpenGL 3.3 core context: " + error);
  }
  // The swap interval belongs to the current context, so this must follow Create;
  // WindowedRunner::Run sets its own on its first frame.
  SetVsync(false);
  Debug::Log(std::string("window: OpenGL ") + GlString(GL_VERSION) + " on " + GlString(GL_RENDERER) +
             (_multisampled ? ", 4x multisampling" : ""));
  // The thread count may have been set although a hardware driver was loaded, so it is reported
  // only when a software one really runs.
  if (rasteriserThreads > 0 && IsSoftwareRenderer()) {
    Debug::Log("window: the software GL driver runs " + std::to_string(rasteriserThreads) +
               " rasteriser threads, one per CPU this process may run on");
  }
}

// SDL keeps these attributes between calls and reads them when the window and context are made.
// Both multisample values are therefore written on each attempt, zeros included, or the retry
// would ask for 4 samples again. On failure _window and _context are left null, ready for another
// attempt.
bool Window::Create(const WindowSettings& settings, bool multisample) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (settings.resizable ? SDL_WINDOW_RESIZABLE : 0);
  _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                             settings.height, flags);
  if (!_window) return false;
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    SDL_DestroyWindow(_window);
    _window = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(_window, _context);
  _multisampled = multisample;
  if (multisample) glEnable(GL_MULTISAMPLE);
  return true;
}

bool Window::IsSoftwareRenderer() {
  std::string renderer = GlString(GL_RENDERER);
  // The names are searched for as parts of the string, since drivers add details such as versions
  // to it.
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"}) {
    if (renderer.find(name) != std::string::npos) return true;
  }
  return false;
}

void Window::Destroy() {
  // The context goes before the window it was made for, and the cleared pointers let Create start
  // afresh.
  SDL_GL_DeleteContext(_context);
  SDL_DestroyWindow(_window);
  _context = nullptr;
  _window = nullptr;
  _multisampled = false;
}

Window::~Window() {
  Destroy();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::AddEventListener(std::function<void(const SDL_Event&)> listener) {
  _listeners.push_back(std::move(listener));
}

void Window::PollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Listeners also see quit events and those of other windows. They must not add a listener from
    // here, because a growing vector would invalidate this loop.
    for (const auto& listener : _listeners) listener(event);
    if (event.type == SDL_QUIT) {
      // Closing the last window can bring both a close event and SDL_QUIT, so the callback has to
      // bear being called twice.
      if (onCloseRequested) onCloseRequested();
    } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(_window)) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          if (onCloseRequested) onCloseRequested();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (onFocusChanged) onFocusChanged(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (onFocusChanged) onFocusChanged(false);
          break;
        default:
          break;
      }
    }
  }
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(_window); }

void Window::SetVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

void Window::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("window size must be positive");
  SDL_SetWindowSize(_window, width, height);
}

int Window::width() const {
  int w = 0;
  SDL_GetWindowSize(_window, &w, nullptr);
  return w;
}

int Window::height() const {
  int h = 0;
  SDL_GetWindowSize(_window, nullptr, &h);
  return h;
}

int Window::drawableWidth() const {
  int w = 0;
  SDL_GL_GetDrawableSize(_window, &w, nullptr);
  return w;
}

int Window::drawableHeight() const {
  int h = 0;
  SDL_GL_GetDrawableSize(_window, nullptr, &h);
  return h;
}

}  // namespace engine
