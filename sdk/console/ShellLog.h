#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "sdk/console/ConsoleTagEnablerObject.h"
#include "sdk/console/LogSource.h"
#include "sdk/console/LogType.h"
#include "sdk/console/TextForm.h"

namespace sdk {

// A tag chosen by the caller instead of a LogSource. An empty one counts as
// no tag: the line goes out under Shell.
struct CustomTag {
  std::string name;
};

// The SDK's logger. A line reads "[tag]: message" where message is the text
// form of `text` followed by " " and the text form of each further value.
// Plain lines are filtered by the source's switch (or CustomTagsEnabled for
// caller-chosen tags); warnings and errors always pass. Any thread.
class ShellLog {
 public:
  template <class Text, class... Objs>
    requires(!std::is_same_v<std::decay_t<Text>, LogSource> && !std::is_same_v<std::decay_t<Text>, CustomTag>)
  static void Log(const Text& text, const Objs&... objs) {
    SubLog("", LogSource::Shell, LogType::Log, Message(text, objs...));
  }
  template <class Text, class... Objs>
  static void Log(LogSource tag, const Text& text, const Objs&... objs) {
    SubLog("", tag, LogType::Log, Message(text, objs...));
  }
  template <class Text, class... Objs>
  static void Log(const CustomTag& tag, const Text& text, const Objs&... objs) {
    SubLog(tag.name, LogSource::Shell, LogType::Log, Message(text, objs...));
  }

  template <class Text, class... Objs>
    requires(!std::is_same_v<std::decay_t<Text>, LogSource> && !std::is_same_v<std::decay_t<Text>, CustomTag>)
  static void LogWarning(const Text& text, const Objs&... objs) {
    SubLog("", LogSource::Shell, LogType::Warning, Message(text, objs...));
  }
  template <class Text, class... Objs>
  static void LogWarning(LogSource tag, const Text& text, const Objs&... objs) {
    SubLog("", tag, LogType::Warning, Message(text, objs...));
  }
  template <class Text, class... Objs>
  static void LogWarning(const CustomTag& tag, const Text& text, const Objs&... objs) {
    SubLog(tag.name, LogSource::Shell, LogType::Warning, Message(text, objs...));
  }

  // LogError(error) writes the error's message.
  template <class Text, class... Objs>
    requires(!std::is_same_v<std::decay_t<Text>, LogSource> && !std::is_same_v<std::decay_t<Text>, CustomTag>)
  static void LogError(const Text& text, const Objs&... objs) {
    SubLog("", LogSource::Shell, LogType::Error, Message(text, objs...));
  }
  template <class Text, class... Objs>
  static void LogError(LogSource tag, const Text& text, const Objs&... objs) {
    SubLog("", tag, LogType::Error, Message(text, objs...));
  }
  template <class Text, class... Objs>
  static void LogError(const CustomTag& tag, const Text& text, const Objs&... objs) {
    SubLog(tag.name, LogSource::Shell, LogType::Error, Message(text, objs...));
  }

  static bool CheckIfTagIsEnabled(LogSource tag, bool isCustomTag);

  // The switches in use: loaded on first use from the settings asset, or a
  // fresh object when there is none.
  static std::shared_ptr<ConsoleTagEnablerObject> consoleTagEnablerObject();
  static void SetConsoleTagEnablerObject(std::shared_ptr<ConsoleTagEnablerObject> switches);

  static void SubLog(const std::string& customTag, LogSource sourceTag, LogType type, const std::string& message);

 private:
  template <class Text, class... Objs>
  static std::string Message(const Text& text, const Objs&... objs) {
    std::string message = ToText(text);
    ((message += " ", message += ToText(objs)), ...);
    return message;
  }
};

}  // namespace sdk
