/*
 * Sends messages to stderr, subject to a switch and a lowest level, and to the registered
 * listeners. The log calls all end in Write. One LogState holds what the threads share: a mutex
 * guards the listener table, while the stderr settings are atomics that Write reads without the
 * lock.
 */
#include "engine/core/Debug.h"

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // guards listeners and nextId
  std::map<int, std::shared_ptr<Debug::Listener>> listeners;
  int nextId = 1;
  std::atomic<bool> stderrEnabled{true};
  std::atomic<LogLevel> stderrLevel{LogLevel::Log};
};

LogState& State() {
  // Built on first use, so static initialisers in other files can already log.
  static LogState state;
  return state;
}

// Errors carry the call stack so a collected log shows where they came from.
std::string StackTrace() {
  void* frames[32];
  int count = backtrace(frames, 32);
  char** symbols = backtrace_symbols(frames, count);
  std::string text;
  if (symbols) {
    // Skips the two innermost frames, normally StackTrace itself and Write.
    for (int i = 2; i < count; ++i) {
      text += symbols[i];
      text += '\n';
    }
    // backtrace_symbols returns a single allocated block, so the strings are not freed one by one.
    std::free(symbols);
  }
  return text;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Log: return "Log";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Error: return "Error";
  }
  return "Log";
}

void Debug::Log(std::string_view message) { Write(LogLevel::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }

void Debug::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  std::string text(message);
  // With the level at Warning (1), a Log line (0) is held back and an Error (2) passes.
  if (state.stderrEnabled.load() && level >= state.stderrLevel.load()) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
  }
  // Listeners are copied under the lock and called after it is released. A listener that logs,
  // adds or removes would otherwise lock the same mutex twice. The shared pointers keep a listener
  // alive if it is removed meanwhile, though it may still get this message.
  std::vector<std::shared_ptr<Listener>> listeners;
  {
    std::lock_guard lock(state.mutex);
    if (state.listeners.empty()) return;
    for (auto& [id, listener] : state.listeners) listeners.push_back(listener);
  }
  std::string stack = level == LogLevel::Error ? StackTrace() : std::string();
  for (auto& listener : listeners) (*listener)(text, stack, level);
}

int Debug::AddListener(Listener listener) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  int id = state.nextId++;
  state.listeners[id] = std::make_shared<Listener>(std::move(listener));
  return id;
}

void Debug::RemoveListener(int id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.listeners.erase(id);
}

void Debug::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

void Debug::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }

}  // namespace engine
