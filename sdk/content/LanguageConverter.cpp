/*
 * Turns the platform's system language into a short code by table lookup. Two static maps, a wide
 * one for local use and a two-entry one for the backend, are filled on first need by
 * GetDictionary, which CodeOf goes through. No lock guards that filling.
 */
#include "sdk/content/LanguageConverter.h"

#include "engine/core/Application.h"

namespace sdk {

using engine::SystemLanguage;

void LanguageConverter::Initialize() {
  // Assigning replaces the whole map, so calling Initialize again restores the same entries
  // instead of adding to them.
  _localLanguages = {
      {SystemLanguage::Afrikaans, "af"},  {SystemLanguage::Arabic, "ar"},      {SystemLanguage::Basque, "eu"},
      {SystemLanguage::Belarusian, "by"}, {SystemLanguage::Bulgarian, "bg"},   {SystemLanguage::Catalan, "ca"},
      {SystemLanguage::Chinese, "zh"},    {SystemLanguage::Czech, "cs"},       {SystemLanguage::Danish, "da"},
      {SystemLanguage::Dutch, "nl"},      {SystemLanguage::English, "en"},     {SystemLanguage::Estonian, "et"},
      {SystemLanguage::Faroese, "fo"},    {SystemLanguage::Finnish, "fi"},     {SystemLanguage::French, "fr"},
      {SystemLanguage::German, "de"},     {SystemLanguage::Greek, "el"},       {SystemLanguage::Hebrew, "iw"},
      {SystemLanguage::Hungarian, "hu"},  {SystemLanguage::Icelandic, "is"},   {SystemLanguage::Indonesian, "in"},
      {SystemLanguage::Italian, "it"},    {SystemLanguage::Japanese, "ja"},    {SystemLanguage::Korean, "ko"},
      {SystemLanguage::Latvian, "lv"},    {SystemLanguage::Lithuanian, "lt"},  {SystemLanguage::Norwegian, "no"},
      {SystemLanguage::Polish, "pl"},     {SystemLanguage::Portuguese, "pt"},  {SystemLanguage::Romanian, "ro"},
      {SystemLanguage::Russian, "ru"},    {SystemLanguage::SerboCroatian, "sh"}, {SystemLanguage::Slovak, "sk"},
      {SystemLanguage::Slovenian, "sl"},  {SystemLanguage::Spanish, "es"},     {SystemLanguage::Swedish, "sv"},
      {SystemLanguage::Thai, "th"},       {SystemLanguage::Turkish, "tr"},     {SystemLanguage::Ukrainian, "uk"},
      {SystemLanguage::Vietnamese, "vi"}, {SystemLanguage::Unknown, "en"},
  };
  _backLanguages = {{SystemLanguage::French, "fr"}, {SystemLanguage::English, "en"}};
}

const LanguageConverter::Dictionary& LanguageConverter::GetDictionary(bool local) {
  // An empty map means it is not filled yet; Initialize fills both, so asking for one also
  // prepares the other.
  if ((local ? _localLanguages : _backLanguages).empty()) Initialize();
  return local ? _localLanguages : _backLanguages;
}

// German gives "de" from the local map but "en" from the backend one, which has no entry for it.
// The lookup uses find, so a missing language is not added to the map.
std::string LanguageConverter::CodeOf(SystemLanguage language, bool local) {
  const Dictionary& dictionary = GetDictionary(local);
  auto it = dictionary.find(language);
  return it != dictionary.end() ? it->second : "en";
}

std::string LanguageConverter::GetFromDictionnary(bool local) {
  return CodeOf(engine::Application::platform().systemLanguage, local);
}

}  // namespace sdk
