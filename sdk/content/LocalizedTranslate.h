#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/json/JsonNode.h"
#include "platform/promise/Promise.h"
#include "sdk/content/WordTranslation.h"

namespace sdk {

// The run's translation table: texts by key and language code, loaded from
// a translation file stored in ShellStaticData, or from a backend route.
//
// A translation file is a JSON object whose members are entries or groups:
//
//   {"menu": {"play": {"en": "PLAY", "fr": "JOUER"}},   <- group: key "menu_play"
//    "title": {"en": "YOU WIN!", "fr": "GAGNÉ !"}}        <- entry: key "title"
//
// A member whose value's first member is an object is a group, read with its
// name as the prefix of its entries ("group_" + name; a nested group
// prefixes only its own name). A key given twice is an error, so is a member
// name given twice in one object. Main thread.
class LocalizedTranslate {
 public:
  // The instance; the first call with a route or a path makes it (its
  // arguments are ignored once it exists): it loads the file at `path`,
  // logging a failure. Null when none exists and both are absent.
  static LocalizedTranslate* Init(const std::optional<std::string>& route, const std::optional<std::string>& path);
  static bool IsInitialized() { return _instance != nullptr; }

  // The key's text in `language` (the device's local code when absent), the
  // "en" text when it has none, the key itself when the table lacks it.
  // std::logic_error "LocalizedTranslate not initialized." before Init.
  static std::string GetLocalized(const std::string& key, const std::optional<std::string>& language = std::nullopt);

  // Replaces the table with the data object of the envelope that a form POST
  // to `route` answers (time-out 5000 s). False, changing nothing, for an
  // absent route. Rejects, keeping the table, on a network error, a failed
  // envelope or data that is no translation table; a failure marks the table
  // so that the next lookup asks again (one request at a time).
  static platform::Promise<bool> LoadBack(const std::optional<std::string>& route);

  // Fills a table from a translation file object (std::invalid_argument for
  // a file that is no object, a key given twice or an entry that is not an
  // object).
  using Table = std::map<std::string, WordTranslation, std::less<>>;
  static Table ReadTable(const platform::JsonNode& file);
  // Parses translation file text, refusing a member name given twice in one
  // object (platform::JsonParseError, std::invalid_argument).
  static platform::JsonNode ParseFile(const std::string& text);

  const Table& translates() const { return _translates; }

  static void ResetForTests() { _instance.reset(); }

 private:
  // "Invalid Content." (std::runtime_error) when nothing is stored at `path`.
  void LoadLocalFile(const std::string& path);

  Table _translates;
  std::optional<std::string> _routeToBack;
  bool _backfailed = false;
  bool _backLoading = false;

  static inline std::unique_ptr<LocalizedTranslate> _instance;
};

}  // namespace sdk
