#pragma once

#include <functional>
#include <string>

#include "engine/core/SystemLanguage.h"

namespace engine {

enum class InstallMode { Unknown, Store, DeveloperBuild, Adhoc, Enterprise, Editor };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Store for an optimised build (NDEBUG: Release, RelWithDebInfo), else a
// developer build. The app's --install-mode overrides it.
InstallMode BuildInstallMode();

// Facts about the device and the build. Desktop values by default; tests and
// the app's command line may set them.
struct PlatformFacts {
  SystemLanguage systemLanguage = DesktopSystemLanguage();  // the app's --lang overrides it
  std::string deviceUniqueIdentifier;  // filled from the machine id on first read when empty
  std::string deviceModel = "Desktop";
  std::string version = "0.1.0";
  std::string identifier = "com.studio.football";
  InstallMode installMode = BuildInstallMode();
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

// The running application: frame-rate target, focus and pause notifications,
// quit, and platform facts. Main thread only.
class Application {
 public:
  static int targetFrameRate() { return _targetFrameRate; }
  static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

  static bool isFocused() { return _focused; }
  static bool isPaused() { return _paused; }
  // Raised by the window (focus changes) or by tests: components hear
  // OnApplicationFocus / OnApplicationPause first, then the listeners.
  static void NotifyFocus(bool hasFocus);
  static void NotifyPause(bool paused);

  using Listener = std::function<void(bool)>;
  static int AddFocusListener(Listener listener);
  static int AddPauseListener(Listener listener);
  static int AddQuitListener(std::function<void()> listener);
  static void RemoveListener(int id);

  // Runs the quit listeners (the preference store flushes) and asks the frame
  // loop to stop.
  static void Quit();
  static bool isQuitRequested() { return _quitRequested; }

  // From now on SIGINT and SIGTERM end the run the way closing the window
  // does. The handler only sets a flag; PollQuitSignal, which the frame loops
  // call before every frame, turns it into Quit() on the main thread.
  static void QuitOnSignals();
  static void PollQuitSignal();

  static PlatformFacts& platform();

  // Back to a fresh launch: focused, not paused, no quit request. Listeners stay.
  static void ResetState();

 private:
  static inline int _targetFrameRate = -1;
  static inline bool _focused = true;
  static inline bool _paused = false;
  static inline bool _quitRequested = false;
};

}  // namespace engine
