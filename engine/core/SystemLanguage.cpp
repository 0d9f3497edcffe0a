/*
 * Maps POSIX locale names to the SystemLanguage list and its values to English names.
 * LanguageOfLocale cuts the text into language, country and charset, checks their form, settles
 * the Chinese variants by country and looks up the rest in a code table. DesktopSystemLanguage
 * feeds it the first locale variable that is set and turns "no result" into Unknown.
 */
#include "engine/core/SystemLanguage.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

namespace engine {
namespace {

// Indexed by the enum's value, so the order must match the declaration in the header. The size
// follows from Unknown being last: a name too many does not compile, but one too few leaves a null
// pointer at the end.
constexpr std::array<const char*, static_cast<size_t>(SystemLanguage::Unknown) + 1> kNames = {
    "Afrikaans", "Arabic",     "Basque",     "Belarusian", "Bulgarian",  "Catalan",    "Chinese",
    "Czech",     "Danish",     "Dutch",      "English",    "Estonian",   "Faroese",    "Finnish",
    "French",    "German",     "Greek",      "Hebrew",     "Hungarian",  "Icelandic",  "Indonesian",
    "Italian",   "Japanese",   "Korean",     "Latvian",    "Lithuanian", "Norwegian",  "Polish",
    "Portuguese", "Romanian",  "Russian",    "SerboCroatian", "Slovak",  "Slovenian",  "Spanish",
    "Swedish",   "Thai",       "Turkish",    "Ukrainian",  "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Unknown"};

// ISO 639 language codes, with the older "iw", "in" and "no" too.
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak}, {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
};

// True for an empty text, so callers check the length as well. The cast matters because isalpha is
// undefined for negative char values.
bool AllLetters(std::string_view text) {
  for (char c : text) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
  size_t index = static_cast<size_t>(language);
  // A value cast from outside the enum's range gets "Unknown" instead of reading past the table.
  return index < kNames.size() ? kNames[index] : "Unknown";
}

std::optional<SystemLanguage> LanguageOfLocale(std::string_view locale) {
  // When there is no "@", find returns npos and substr keeps the whole text; the cut at "." works
  // the same way. "pt_BR.UTF-8@x" becomes "pt_BR.UTF-8", then the name "pt_BR".
  locale = locale.substr(0, locale.find('@'));
  std::string_view name = locale.substr(0, locale.find('.'));
  if (name.size() != locale.size() && name.size() + 1 == locale.size()) return std::nullopt;  // "fr." has no charset
  size_t underscore = name.find('_');
  std::string_view language = name.substr(0, underscore);
  std::string_view country = underscore == std::string_view::npos ? std::string_view() : name.substr(underscore + 1);
  // The length test alone turns away "C" and "POSIX".
  if (language.size() < 2 || language.size() > 3 || !AllLetters(language)) return std::nullopt;
  // An underscore demands a country, so "pt_" is refused while "pt" is fine.
  if (underscore != std::string_view::npos && (country.size() != 2 || !AllLetters(country))) return std::nullopt;
  std::string code = Lower(language);
  // Only Chinese depends on the country. A bare "zh", or one with a country not listed here, falls
  // through to the table and gives plain Chinese.
  if (code == "zh" && !country.empty()) {
    std::string region = Lower(country);
    if (region == "cn" || region == "sg") return SystemLanguage::ChineseSimplified;
    if (region == "tw" || region == "hk" || region == "mo") return SystemLanguage::ChineseTraditional;
  }
  for (const auto& [known, found] : kCodes) {
    if (known == code) return found;
  }
  return std::nullopt;
}

SystemLanguage DesktopSystemLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to an empty string counts as unset, but the first non-empty one decides even
    // if it names no known language: LC_ALL=C with LANG=fr_FR gives Unknown.
    if (value && *value) return LanguageOfLocale(value).value_or(SystemLanguage::Unknown);
  }
  return SystemLanguage::Unknown;
}

}  // namespace engine
