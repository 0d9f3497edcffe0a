#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The languages a device can report as its own. Unknown stands for a
// language outside the list and for a locale that names none ("C", "POSIX").
enum class SystemLanguage {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown,
};

const char* SystemLanguageName(SystemLanguage language);

// The language of a POSIX locale name "ll", "ll_CC" or "ll_CC.charset" (an
// "@modifier" is ignored; letters in any case): "pt_BR.UTF-8" is Portuguese,
// "zh_CN" simplified and "zh_TW" traditional Chinese. Nothing for a text that
// is not of these forms or whose language is not in the list, "C" and
// "POSIX" included.
std::optional<SystemLanguage> LanguageOfLocale(std::string_view locale);

// The desktop's language: the first set one of LC_ALL, LC_MESSAGES and LANG,
// as LanguageOfLocale reads it; Unknown when none is set or it names no
// language of the list.
SystemLanguage DesktopSystemLanguage();

}  // namespace engine
