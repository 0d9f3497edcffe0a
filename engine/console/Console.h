#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "engine/console/ConsoleCommand.h"
#include "engine/console/ConsoleLog.h"
#include "engine/console/ConsoleView.h"
#include "engine/core/Ref.h"

namespace engine {

class ConsoleLogButton;
class FrameRateCounter;
class Scene;

// The in-game developer console: the log window, the command list, views
// pushed on it, the floating log button and the frame-rate counter. Nothing
// of it shows, and its key and gesture do nothing, until its entry point is
// made active (by whoever decides who may use it). Main thread only, apart
// from the log.
class Console {
 public:
  static Console& Instance();
  // Back to a fresh launch: closed, no views, no entry point, an empty log,
  // new command instances.
  static void ResetForTests();

  ConsoleLog& log() { return _log; }

  void SetEntryPointActive(bool active);
  bool entryPointActive() const { return _entryPointActive; }

  bool isOpen() const { return _open; }
  // The open console's window fills the screen and hides the game.
  bool coversScreen() const { return _entryPointActive && _open; }
  void Open();
  void Close();
  // The backquote key: opens or closes the console when the entry point is active.
  void OnToggleKey();
  // Fingers on a touch screen now; two held for a second open the console.
  void SetTouchFingers(int fingers) { _touchFingers = fingers; }

  // The instance of a declared command, made on first use; null for an unknown name.
  ConsoleCommand* FindCommand(std::string_view name);
  // Runs the command, then closes the console when the command asks for it.
  // A command that throws is written to the log as an error.
  void Execute(ConsoleCommand& command);

  // Shows `view` on top of the console (opening it); Back pops it.
  void PushView(std::shared_ptr<ConsoleView> view);
  void PopView();
  ConsoleView* currentView() const { return _views.empty() ? nullptr : _views.back().get(); }

  // Makes the floating log button and the frame-rate counter on a persistent
  // object of `scene`, unless they are there.
  void SetUp(Scene& scene);

  // Draws the console in the current ImGui frame.
  void Draw();
  // Where a command's button was drawn in the last frame, in ImGui's pixels
  // (the window's coordinates); absent when it was not drawn.
  std::optional<ImVec4> CommandButtonRect(std::string_view name) const;

  // The height, as a fraction of the window up from its bottom, of the row
  // where the frame-rate counter (at the left edge) and the closed console's
  // Log button (at the right edge) sit: a row the game keeps free of the
  // pitch at its sides. The middle of the window until set.
  void SetOverlayRow(float fromBottom) { _overlayRow = fromBottom; }
  // Where the counter and the Log button were drawn in the last frame, as
  // CommandButtonRect; absent when they were not drawn.
  std::optional<ImVec4> FrameRateRect() const { return _frameRateRect; }
  std::optional<ImVec4> LogButtonRect() const { return _logButtonRect; }

 private:
  Console() = default;
  void DrawLogButton();
  void DrawFrameRate();
  void DrawWindow();
  void DrawLog(float height);
  void DrawCommands();
  void CheckLongPress();
  void MakeCommands();

  ConsoleLog _log;
  bool _entryPointActive = false;
  bool _open = false;
  std::map<std::string, std::unique_ptr<ConsoleCommand>, std::less<>> _commands;
  std::vector<std::shared_ptr<ConsoleView>> _views;
  Ref<ConsoleLogButton> _logButton;
  Ref<FrameRateCounter> _frameRate;
  std::map<std::string, ImVec4, std::less<>> _commandRects;
  float _overlayRow = 0.5f;
  std::optional<ImVec4> _frameRateRect;
  std::optional<ImVec4> _logButtonRect;
  std::string _filterText;
  int _touchFingers = 0;
  double _twoFingersSince = -1;
  bool _longPressUsed = false;
};

}  // namespace engine
