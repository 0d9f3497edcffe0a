/*
 * Filters tagged lines by a shared set of switches and writes those that pass to the engine log.
 * The header's Log, LogWarning and LogError templates all end in SubLog, which consults the
 * switches for plain lines only. The switches sit behind a mutex and are loaded on first use.
 */
#include "sdk/console/ShellLog.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticState.h"

namespace sdk {
namespace {

constexpr const char* kSwitchesPath = "Console/ConsoleTagEnablerObject";

struct Switches {
  std::mutex mutex;  // guards object
  std::shared_ptr<ConsoleTagEnablerObject> object;
};

// A function-local static, so it is ready even for a caller running during static initialization.
Switches& State() {
  static Switches switches;
  return switches;
}

// Runs with the State() mutex held, so it reports through engine::Debug; a plain ShellLog::Log
// here would lock that mutex again.
std::shared_ptr<ConsoleTagEnablerObject> LoadSwitches() {
  ConsoleTagEnablerObject::Register();
  try {
    if (auto loaded = engine::Resources::LoadAsset<ConsoleTagEnablerObject>(kSwitchesPath)) return loaded;
    engine::Debug::LogWarning("[shell]: " + (engine::Resources::root() / (std::string(kSwitchesPath) + ".json")).string() +
                              " is missing; using the built-in log switches instead");
  } catch (const std::exception& e) {
    // A broken asset must not take logging down with it.
    engine::Debug::LogError(std::string("[shell]: log switches not loaded: ") + e.what() +
                            "; using the built-in log switches instead");
  }
  return std::make_shared<ConsoleTagEnablerObject>();
}

// Tests load their own switches; the next test reads the asset again.
const bool g_resetRegistered =
    engine::StaticState::AddResetForTests([] { ShellLog::SetConsoleTagEnablerObject(nullptr); });

std::string Lower(std::string text) {
  // tolower is undefined for negative values, hence unsigned char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

engine::LogLevel LevelOf(LogType type) {
  switch (type) {
    case LogType::Warning: return engine::LogLevel::Warning;
    case LogType::Error: return engine::LogLevel::Error;
    case LogType::Log: break;
  }
  return engine::LogLevel::Log;
}

}  // namespace

std::shared_ptr<ConsoleTagEnablerObject> ShellLog::consoleTagEnablerObject() {
  Switches& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.object) state.object = LoadSwitches();
  // The returned shared_ptr keeps the object alive for the caller if it is replaced meanwhile.
  return state.object;
}

void ShellLog::SetConsoleTagEnablerObject(std::shared_ptr<ConsoleTagEnablerObject> switches) {
  Switches& state = State();
  std::lock_guard lock(state.mutex);
  // Null makes the next use load the asset again.
  state.object = std::move(switches);
}

bool ShellLog::CheckIfTagIsEnabled(LogSource tag, bool isCustomTag) {
  auto switches = consoleTagEnablerObject();
  if (!switches) return false;
  return isCustomTag ? switches->AreCustomTagsEnabled() : switches->IsTagEnabled(tag);
}

void ShellLog::SubLog(const std::string& customTag, LogSource sourceTag, LogType type, const std::string& message) {
  std::string tag = customTag.empty() ? Lower(LogSourceName(sourceTag)) : customTag;
  // Warnings and errors skip the check, so they never trigger the load. LogSource::Ads prints as
  // "[ads]: ...", while a custom tag keeps its case.
  if (type == LogType::Log && !CheckIfTagIsEnabled(sourceTag, !customTag.empty())) return;
  engine::Debug::Write(LevelOf(type), "[" + tag + "]: " + message);
}

}  // namespace sdk
