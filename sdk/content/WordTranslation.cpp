/*
 * Holds one key's texts in a map by language code, filled from JSON and read with a fallback to
 * English.
 */
#include "sdk/content/WordTranslation.h"

#include <stdexcept>

namespace sdk {

// The reference points into the map, so it is valid only until the entry is reloaded or destroyed.
const std::string& WordTranslation::TryGetTranslation(const std::string& language) const {
  if (auto it = translations.find(language); it != translations.end()) return it->second;
  auto english = translations.find("en");
  if (english == translations.end()) throw std::out_of_range("no \"" + language + "\" nor \"en\" text");
  return english->second;
}

platform::JsonNode WordTranslation::ToJSON() const {
  throw std::logic_error("WordTranslation cannot be written to JSON");
}

int WordTranslation::GetPageIndex() const { throw std::logic_error("WordTranslation has no page index"); }

std::string WordTranslation::ToString() const {
  std::string text;
  for (const auto& [code, value] : translations) text += "{" + code + ", " + value + "} ";
  return text;
}

// Old texts are cleared first, so a reload leaves no stale codes. A number 12 becomes the text
// "12".
void WordTranslation::Load(const platform::JsonNode& json, const std::string&) {
  translations.clear();
  for (const auto& [code, value] : json.members()) translations[code] = value.IsString() ? value.AsString() : value.ToString();
}

}  // namespace sdk
