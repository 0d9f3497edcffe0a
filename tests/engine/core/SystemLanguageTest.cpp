/*
 * Checks how a POSIX locale name is turned into a language, and which environment variable decides
 * the language on the desktop. A table of locale names drives the first part. The second part
 * changes the real process environment, so it saves the variables first and puts them back at the
 * end.
 */
#include "engine/core/SystemLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using engine::SystemLanguage;

struct LocaleCase {
  const char* locale;
  std::optional<SystemLanguage> language;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a case in its output.
void PrintTo(const LocaleCase& c, std::ostream* out) {
  *out << '"' << c.locale << "\" -> " << (c.language ? engine::SystemLanguageName(*c.language) : "nothing");
}

class LanguageOfLocaleTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageOfLocaleTest, ReadsTheLanguagePart) {
  EXPECT_EQ(engine::LanguageOfLocale(GetParam().locale), GetParam().language);
}

// The code is matched in either letter case, and a well-formed encoding or modifier does not
// change the result. For zh the region picks the script: CN simplified, TW traditional, none plain
// Chinese. A malformed tail, such as an empty or three-letter region, rejects the whole name even
// though "fr" alone is known.
INSTANTIATE_TEST_SUITE_P(
    Forms, LanguageOfLocaleTest,
    testing::Values(LocaleCase{"fr", SystemLanguage::French}, LocaleCase{"pt_BR", SystemLanguage::Portuguese},
                    LocaleCase{"de_DE.UTF-8", SystemLanguage::German}, LocaleCase{"ES_es", SystemLanguage::Spanish},
                    LocaleCase{"sr_RS@latin", SystemLanguage::SerboCroatian},
                    LocaleCase{"he_IL", SystemLanguage::Hebrew}, LocaleCase{"id", SystemLanguage::Indonesian},
                    LocaleCase{"be_BY", SystemLanguage::Belarusian}, LocaleCase{"nb_NO", SystemLanguage::Norwegian},
                    LocaleCase{"nn", SystemLanguage::Norwegian}, LocaleCase{"zh_CN.GB2312", SystemLanguage::ChineseSimplified},
                    LocaleCase{"zh_TW", SystemLanguage::ChineseTraditional}, LocaleCase{"zh", SystemLanguage::Chinese},
                    LocaleCase{"C", std::nullopt}, LocaleCase{"POSIX", std::nullopt},
                    LocaleCase{"C.UTF-8", std::nullopt}, LocaleCase{"xx_YY", std::nullopt},
                    LocaleCase{"", std::nullopt}, LocaleCase{"fr_", std::nullopt}, LocaleCase{"fr_FRA", std::nullopt},
                    LocaleCase{"fr.", std::nullopt}, LocaleCase{"../fr", std::nullopt},
                    LocaleCase{"english", std::nullopt}));

// LC_ALL wins over LC_MESSAGES, which wins over LANG; an empty one is skipped.
TEST(DesktopSystemLanguageTest, FollowsTheLocaleVariablesInOrder) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  Saved saved[] = {{"LC_ALL", {}}, {"LC_MESSAGES", {}}, {"LANG", {}}};
  for (Saved& s : saved) {
    // The text is copied into a string because later setenv calls may invalidate the pointer from
    // getenv.
    if (const char* v = std::getenv(s.name)) s.value = v;
  }
  auto set = [](const char* all, const char* messages, const char* lang) {
    setenv("LC_ALL", all, 1);
    setenv("LC_MESSAGES", messages, 1);
    setenv("LANG", lang, 1);
    return engine::DesktopSystemLanguage();
  };
  EXPECT_EQ(set("de_DE.UTF-8", "fr_FR", "es_ES"), SystemLanguage::German);
  EXPECT_EQ(set("", "fr_FR", "es_ES"), SystemLanguage::French);
  EXPECT_EQ(set("", "", "pt_PT.UTF-8"), SystemLanguage::Portuguese);
  // "C" is not empty, so it decides and yields no language; the French value behind it is not
  // tried.
  EXPECT_EQ(set("C", "fr_FR", "es_ES"), SystemLanguage::Unknown);
  EXPECT_EQ(set("", "", ""), SystemLanguage::Unknown);
  for (const Saved& s : saved) {
    if (s.value) {
      setenv(s.name, s.value->c_str(), 1);
    } else {
      // A variable that was unset before must be removed again, since setting it to empty would
      // not restore the same state.
      unsetenv(s.name);
    }
  }
}

}  // namespace
