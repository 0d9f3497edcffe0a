// The screens' texts in every language of the game: each key the scene and
// the staff banner use has a text in all five, every character of them is in
// the UI font, and each text fits its rectangle at the phone-shaped 540 × 960
// window as the UI painter lays it out (a button label on one line).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/football/GameOptions.h"
#include "app/football/GameSession.h"
#include "app/football/HeadlessGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/Text.h"
#include "game/setup/GameTypes.h"
#include "sdk/analytics/VantorerChecker.h"
#include "sdk/content/LocalizedTextBehaviour.h"
#include "sdk/content/LocalizedTranslate.h"
#include "sdk/services/ShellStaticData.h"
#include "support/TempDir.h"

#ifdef FOOTBALL_GAME_WINDOWED
#include <imgui.h>

#include "engine/render/ImGuiLayer.h"
#include "engine/render/UiPainter.h"
#endif

namespace {

const std::vector<std::string> kLanguages = {"en", "fr", "de", "es", "pt"};

// The characters of UTF-8 text.
std::vector<char32_t> Characters(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t at = 0; at < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? c : c & (0x7F >> length);
    for (int i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    out.push_back(code);
    at += length;
  }
  return out;
}

class GameTextsTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetResolution(540, 960);
    GameOptions options;
    options.installMode = engine::InstallMode::Store;
    options.dataDir = _dir.path();
    _session = std::make_unique<GameSession>(options);
    // The staff banner, as the staff check shows it.
    engine::Object::Instantiate(*engine::Resources::LoadTemplate(sdk::VantorerChecker::AndroidWarningTemplate), {},
                                engine::Quaternion::identity());
    _session->engine().Step(1 / 60.0f, 1 / 60.0f);
  }
  void TearDown() override {
    _session.reset();
    engine::Screen::SetResolution(1080, 1920);
  }

  std::vector<sdk::LocalizedTextBehaviour*> Labels() {
    return _session->engine().scene().FindObjectsOfType<sdk::LocalizedTextBehaviour>(true);
  }

  // The label's text in `language`, as the component would show it.
  static std::string Shown(const sdk::LocalizedTextBehaviour& label, const std::string& language) {
    std::string text = sdk::LocalizedTranslate::GetLocalized(label.LocalizedKey, language);
    if (label.UsesEndedValue) text = sdk::LocalizedTextBehaviour::Format(text, label.DefaultValue);
    return sdk::LocalizedTextBehaviour::ChangeCase(text, label.CaseType);
  }

  testing_support::TempDir _dir;
  std::unique_ptr<GameSession> _session;
};

TEST_F(GameTextsTest, EveryKeyHasATextInEveryLanguage) {
  const auto& table = sdk::LocalizedTranslate::Init(std::nullopt, std::nullopt)->translates();
  std::set<std::string> used;
  for (const sdk::LocalizedTextBehaviour* label : Labels()) used.insert(label->LocalizedKey);
  // Six on the home screen, one in game, four on the results, three for a new league, ten slides, the
  // no-save notice, the banner.
  EXPECT_EQ(used.size(), 26u);
  for (const std::string& key : used) {
    auto entry = table.find(key);
    ASSERT_NE(entry, table.end()) << key;
    for (const std::string& language : kLanguages) {
      auto text = entry->second.translations.find(language);
      EXPECT_TRUE(text != entry->second.translations.end() && !text->second.empty()) << key << " in " << language;
    }
  }
  // The active screen's labels already show their English text.
  auto* play = _session->engine().scene().Find("/UI/HomeScreen/StartButton/Label");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetComponent<engine::Text>()->text(), "PLAY");
  EXPECT_EQ(_session->engine().scene().Find("/UI/HomeScreen/BuyHeavyButton/Label")->GetComponent<engine::Text>()->text(),
            "Heavy 20");
}

TEST(GameTextsLanguageTest, TheLanguageOptionPicksTheScreensLanguage) {
  testing_support::TempDir dir;
  GameOptions options = GameOptions::Parse({"--headless", "--lang", "de_DE.UTF-8", "--data-dir", dir.path().string()});
  GameSession session(options);
  session.engine().Step(1 / 60.0f, 1 / 60.0f);
  EXPECT_EQ(session.engine().scene().Find("/UI/HomeScreen/StartButton/Label")->GetComponent<engine::Text>()->text(),
            "SPIELEN");
  EXPECT_EQ(session.engine().scene().Find("/UI/HomeScreen/BuyNormalButton/Label")->GetComponent<engine::Text>()->text(),
            "Spieler 10");
  for (const char* bad : {"C", "xx", "french", "fr_FRA", ""}) {
    EXPECT_THROW(GameOptions::Parse({"--lang", bad}), std::invalid_argument) << bad;
  }
  EXPECT_EQ(GameOptions::Parse({"--lang", "pt_BR"}).language, engine::SystemLanguage::Portuguese);
}

// The autoplay bot finds the buttons by their objects, not their labels: it
// plays on through the result screens in German too.
TEST(GameTextsLanguageTest, TheBotPlaysWhateverTheLanguage) {
  testing_support::TempDir dir;
  GameOptions options = GameOptions::Parse({"--headless", "--matches", "2", "--seed", "2", "--lang", "de",
                                            "--data-dir", dir.path().string()});
  testing::internal::CaptureStdout();
  ASSERT_EQ(RunHeadless(options), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("played 2 matches"), std::string::npos) << out;
  EXPECT_NE(out.find(", 0 abandoned;"), std::string::npos) << out;
  // 13 coins after the first match, 14 for the second: 17 left means a unit was bought between them.
  EXPECT_NE(out.find("+14 coins, balance 17"), std::string::npos) << out;
}

#ifdef FOOTBALL_GAME_WINDOWED
TEST_F(GameTextsTest, EveryTextFitsItsRectangleInTheUiFont) {
  ASSERT_TRUE(std::filesystem::exists(engine::ImGuiLayer::DefaultFontFile)) << "fonts-dejavu-core (scripts/install-deps)";
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // As the windowed game loads it at 960 pixels high: the large face draws the screens.
  float pixels = engine::ImGuiLayer::FontPixelsFor(960) * 2;
  ImFont* font = io.Fonts->AddFontFromFileTTF(engine::ImGuiLayer::DefaultFontFile, pixels, nullptr,
                                              engine::ImGuiLayer::UiGlyphRanges());
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(io.Fonts->Build());
  const float textScale = engine::UiPainter::TextScale(540, 960);
  int checked = 0;
  for (const sdk::LocalizedTextBehaviour* label : Labels()) {
    const engine::GameObject& go = label->gameObject();
    const auto* text = go.GetComponent<engine::Text>();
    const auto* rect = go.GetComponent<engine::ScreenRect>();
    ASSERT_TRUE(text && rect) << go.name();
    engine::Rect box = rect->pixelRect();
    float width = box.max.x - box.min.x, height = box.max.y - box.min.y;
    float size = engine::UiPainter::TextSize(text->fontSize(), height, textScale);
    bool isButton = go.GetComponentInParent<engine::Button>() != nullptr;
    for (const std::string& language : kLanguages) {
      std::string shown = Shown(*label, language);
      SCOPED_TRACE(label->LocalizedKey + " in " + language + ": " + shown);
      for (char32_t c : Characters(shown)) {
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << "U+" << std::hex << uint32_t(c);
      }
      std::vector<std::string> lines = engine::UiPainter::Wrap(font, size, shown, width * engine::UiPainter::kTextWidth);
      if (isButton) {
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_LE(font->CalcTextSizeA(size, 1e9f, 0, shown.c_str()).x, width * engine::UiPainter::kTextWidth);
      } else {
        EXPECT_LE(static_cast<float>(lines.size()) * size * engine::UiPainter::kLineHeight, height);
        for (const std::string& line : lines) {
          EXPECT_LE(font->CalcTextSizeA(size, 1e9f, 0, line.c_str()).x, width * engine::UiPainter::kTextWidth) << line;
        }
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 26 * 5);
  ImGui::DestroyContext();
}
#endif

}  // namespace
