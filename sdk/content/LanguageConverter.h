#pragma once

#include <map>
#include <string>

#include "engine/core/SystemLanguage.h"

namespace sdk {

// The device's language as a two-letter code: the local map for the
// translation tables, the short backend map ("fr" or "en") for the backend.
// A language without an entry gives "en". Main thread.
class LanguageConverter {
 public:
  using Dictionary = std::map<engine::SystemLanguage, std::string>;

  static std::string GetFromDictionnary(bool local);
  static std::string GetSystemLanguageFormated() { return GetFromDictionnary(true); }
  static std::string GetSystemLanguageFormatedForBack() { return GetFromDictionnary(false); }
  static const Dictionary& GetDictionary(bool local);
  // The code of one language in a map ("en" when it has none).
  static std::string CodeOf(engine::SystemLanguage language, bool local);
  static void Initialize();

 private:
  static inline Dictionary _localLanguages;
  static inline Dictionary _backLanguages;
};

}  // namespace sdk
