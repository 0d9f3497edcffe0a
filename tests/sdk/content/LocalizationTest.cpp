#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Application.h"
#include "engine/ui/Text.h"
#include "sdk/content/LanguageConverter.h"
#include "sdk/content/LocalizedTextBehaviour.h"
#include "sdk/content/LocalizedTranslate.h"
#include "sdk/services/ShellStaticData.h"
#include "../cloud/CloudTest.h"

namespace {

using engine::SystemLanguage;
using platform::JsonNode;
using sdk::LocalizedTranslate;

TEST(LanguageConverterTest, GivesTheLocalAndTheBackendCode) {
  struct Case {
    SystemLanguage language;
    const char* local;
    const char* back;
  };
  // The two codes part ways for Portuguese: "pt" locally but "en" for the backend. Of the
  // languages listed here, French alone keeps a code other than "en" on both sides, and both
  // Chinese variants fall back to "en" even locally.
  for (const Case& c : {Case{SystemLanguage::Portuguese, "pt", "en"}, Case{SystemLanguage::French, "fr", "fr"},
                        Case{SystemLanguage::English, "en", "en"}, Case{SystemLanguage::Belarusian, "by", "en"},
                        Case{SystemLanguage::Hebrew, "iw", "en"}, Case{SystemLanguage::Indonesian, "in", "en"},
                        Case{SystemLanguage::ChineseSimplified, "en", "en"},
                        Case{SystemLanguage::ChineseTraditional, "en", "en"}, Case{SystemLanguage::Unknown, "en", "en"}}) {
    SCOPED_TRACE(engine::SystemLanguageName(c.language));
    // The converter reads the platform's current language on the call, so it has to be set before
    // the lookups below.
    engine::Application::platform().systemLanguage = c.language;
    EXPECT_EQ(sdk::LanguageConverter::GetSystemLanguageFormated(), c.local);
    EXPECT_EQ(sdk::LanguageConverter::GetSystemLanguageFormatedForBack(), c.back);
  }
}

constexpr const char* kPath = "Localization/Test";
// Groups are flattened by joining names with an underscore, so "play" inside "menu" is looked up
// as "menu_play". "quit" has no French text on purpose, to reach the English fallback.
constexpr const char* kFile = R"({
  "menu": {"play": {"en": "PLAY", "fr": "JOUER"}, "quit": {"en": "QUIT"}},
  "title": {"en": "YOU WIN!", "fr": "GAGNÉ !"},
  "coins": {"en": "{0} coins", "fr": "{0} pièces"}
})";

class LocalizationTest : public CloudTest {
 protected:
  // Lookups that name no language therefore expect French.
  LocalizationTest() { engine::Application::platform().systemLanguage = SystemLanguage::French; }

  // ShellStaticData holding `text` at kPath.
  static void ShipFile(const std::string& text) {
    // A new store is built each time, so nothing from an earlier file is left in it.
    auto data = std::make_shared<sdk::ShellStaticData>();
    data->Set(kPath, text);
    sdk::ShellStaticData::SetInstance(data);
  }
};

TEST_F(LocalizationTest, LooksUpKeysOfEntriesAndGroups) {
  // With neither a route nor a path no table is made, and a lookup then throws instead of handing
  // the key back.
  EXPECT_EQ(LocalizedTranslate::Init(std::nullopt, std::nullopt), nullptr);
  EXPECT_THROW(LocalizedTranslate::GetLocalized("title"), std::logic_error);
  ShipFile(kFile);
  LocalizedTranslate* table = LocalizedTranslate::Init(std::nullopt, kPath);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(LocalizedTranslate::Init("http://elsewhere/", "Other/Path"), table);  // later calls change nothing
  EXPECT_EQ(LocalizedTranslate::GetLocalized("menu_play"), "JOUER");  // the device's language
  EXPECT_EQ(LocalizedTranslate::GetLocalized("menu_play", "en"), "PLAY");
  EXPECT_EQ(LocalizedTranslate::GetLocalized("title", "de"), "YOU WIN!");  // no German: English
  // French is the device language but this entry has English only, so the fallback also applies
  // when no language is passed.
  EXPECT_EQ(LocalizedTranslate::GetLocalized("menu_quit"), "QUIT");
  EXPECT_EQ(LocalizedTranslate::GetLocalized("no_such_key"), "no_such_key");
  // The four are menu_play, menu_quit, title and coins; the group "menu" itself is not an entry.
  EXPECT_EQ(table->translates().size(), 4u);
}

// A bad file leaves the table empty (every key comes back as itself) and says why.
TEST_F(LocalizationTest, ABadFileIsLoggedAndLeavesTheTableEmpty) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    const char* logged;
  };
  for (const Case& c : {Case{"missing", std::nullopt, "Invalid Content."},
                        Case{"key twice through a group", R"({"menu_play": {"en": "A"}, "menu": {"play": {"en": "B"}}})",
                             "\"menu_play\" is given twice"},
                        Case{"member twice", R"({"a": {"en": "A"}, "a": {"en": "B"}})", "\"a\" is given twice"},
                        Case{"entry not an object", R"({"a": "text"})", "is not an object"},
                        Case{"not JSON", "{oops", "Cannot load the translation file \"Localization/Test\""},
                        Case{"an array", R"([{"a": {"en": "A"}}])", "is not a JSON object"},
                        Case{"a NUL after the object", std::string(R"({"a": {"en": "A"}})") + '\0' + "]",
                             "Cannot load the translation file"}}) {
    SCOPED_TRACE(c.what);
    LocalizedTranslate::ResetForTests();
    log.clear();
    if (c.file) {
      ShipFile(*c.file);
    } else {
      sdk::ShellStaticData::SetInstance(std::make_shared<sdk::ShellStaticData>());
    }
    ASSERT_NE(LocalizedTranslate::Init(std::nullopt, kPath), nullptr);
    EXPECT_EQ(CountLog(engine::LogLevel::Error, c.logged), 1);
    EXPECT_EQ(LocalizedTranslate::GetLocalized("a"), "a");
  }
}

TEST_F(LocalizationTest, TheBackendTableReplacesTheLocalOne) {
  ShipFile(kFile);
  std::string route = backend.url() + "/translations";
  LocalizedTranslate::Init(route, kPath);
  auto absent = LocalizedTranslate::LoadBack(std::nullopt);
  ASSERT_TRUE(absent.IsResolved());
  EXPECT_EQ(ValueOf(absent), false);

  // A failed answer keeps the table and marks it: the next lookup asks again, once.
  backend.SetRoutes(JsonNode::Parse(R"({"/translations": {"kind": "errors", "errors": [{"code": 500, "message": "down"}]}})"));
  auto failed = LocalizedTranslate::LoadBack(route);
  ASSERT_TRUE(StepUntilSettled(failed));
  EXPECT_EQ(FailureOf(failed), "down");
  EXPECT_EQ(LocalizedTranslate::GetLocalized("menu_play"), "JOUER");

  backend.SetRoutes(JsonNode::Parse(R"({"/translations": {"data": {"menu": {"play": {"en": "GO", "fr": "ALLEZ"}}}}})"));
  backend.ClearRequests();
  EXPECT_EQ(LocalizedTranslate::GetLocalized("menu_play"), "JOUER");  // starts the reload
  EXPECT_EQ(LocalizedTranslate::GetLocalized("menu_play"), "JOUER");  // one reload at a time
  for (int i = 0; i < 30000 && LocalizedTranslate::GetLocalized("menu_play") != "ALLEZ"; ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(LocalizedTranslate::GetLocalized("menu_play"), "ALLEZ");
  EXPECT_EQ(LocalizedTranslate::GetLocalized("title"), "title");  // the whole table was replaced
  ASSERT_EQ(backend.RequestCount(), 1u);
  EXPECT_EQ(backend.Requests()[0].method, "POST");
  EXPECT_EQ(backend.Requests()[0].path, "/translations");
}

TEST_F(LocalizationTest, ATextComponentShowsItsTranslationWithItsValue) {
  ShipFile(kFile);
  LocalizedTranslate::Init(std::nullopt, kPath);
  engine::GameObject& label = scene().CreateGameObject("Coins");
  auto& text = label.AddComponent<engine::Text>();
  auto& localized = label.AddComponent<sdk::LocalizedTextBehaviour>();
  // The fields are set before the first frame, which is when the component fills the text. The
  // value replaces {0} and the case is changed afterwards: "{0} pièces" becomes "3 pièces", then
  // "3 PIÈCES".
  localized.LocalizedKey = "coins";
  localized.UsesEndedValue = true;
  localized.DefaultValue = "3";
  localized.CaseType = sdk::TEXTCASE_TYPE::UPPER_CASE;
  Step();
  EXPECT_EQ(text.text(), "3 PIÈCES");
  // A new value shows immediately, with no frame in between.
  localized.SetValue(4);
  EXPECT_EQ(text.text(), "4 PIÈCES");
  EXPECT_EQ(localized.EndedValue(), "4");

  engine::GameObject& bare = scene().CreateGameObject("NoText");
  bare.AddComponent<sdk::LocalizedTextBehaviour>().LocalizedKey = "title";
  Step();
  EXPECT_EQ(CountLog(engine::LogLevel::Error, "LocalizedText need a Text or TextMesh component !"), 1);
}

TEST(LocalizedTextBehaviourTest, ChangesTheCaseOfLatinLetters) {
  using sdk::LocalizedTextBehaviour;
  using sdk::TEXTCASE_TYPE;
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  };
  // Letters without a single-letter counterpart stay as they are, such as ß. The narrow no-break
  // space and a byte that is not valid UTF-8 must pass through unchanged rather than being dropped
  // or replaced.
  for (const Case& c : {Case{"Joueur rapide", "JOUEUR RAPIDE", "joueur rapide"},
                        Case{"Nächstes Spiel ß", "NÄCHSTES SPIEL ß", "nächstes spiel ß"},
                        Case{"¡Próximo! ção", "¡PRÓXIMO! ÇÃO", "¡próximo! ção"},
                        Case{"œuvre łódź ÿ", "ŒUVRE ŁÓDŹ Ÿ", "œuvre łódź ÿ"},
                        Case{"GAGNÉ\u202f!", "GAGNÉ\u202f!", "gagné\u202f!"},
                        Case{"bad \xff byte", "BAD \xff BYTE", "bad \xff byte"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LocalizedTextBehaviour::ChangeCase(c.text, TEXTCASE_TYPE::UPPER_CASE), c.upper);
    // Lowering starts from the upper-case text, so each row also checks the way back.
    EXPECT_EQ(LocalizedTextBehaviour::ChangeCase(c.upper, TEXTCASE_TYPE::LOWER_CASE), c.lower);
    EXPECT_EQ(LocalizedTextBehaviour::ChangeCase(c.text, TEXTCASE_TYPE::ORIGINAL_CASE), c.text);
  }
  // Each {0} is filled, while a placeholder without a value stays in the text.
  EXPECT_EQ(LocalizedTextBehaviour::Format("{0} of {0}, {1}", "3"), "3 of 3, {1}");
}

}  // namespace
