#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Log = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

// The engine log. Lines go to stderr with their level and to every listener
// (the in-game console, the online logger). Safe to call from any thread;
// listeners run on the thread that logs.
class Debug {
 public:
  using Listener = std::function<void(const std::string& message, const std::string& stackTrace, LogLevel level)>;

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  static int AddListener(Listener listener);
  static void RemoveListener(int id);

  // Tests that check log lines through a listener turn the stderr copy off.
  static void SetStderrEnabled(bool enabled);
  // Lines below `level` stay off stderr (listeners still get them); Log by default.
  static void SetStderrLevel(LogLevel level);
};

}  // namespace engine
