// The home screen at the window shapes a player uses: no button or panel may
// cover the pitch, a goal mouth or a unit of the player's formation. The
// engine's own camera and screen-UI model say where each lands; the window on
// a virtual display then shows the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/football/GameOptions.h"
#include "app/football/GameSession.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/units/MergeManager.h"
#include "game/units/PlayerBehaviour.h"
#include "engine/console/Console.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "sdk/analytics/VantorerChecker.h"
#include "support/SmokeRun.h"
#include "support/TempDir.h"

#ifdef FOOTBALL_GAME_WINDOWED
#include <imgui.h>

#include "engine/render/ImGuiLayer.h"
#endif

namespace {

using engine::Vector2;
using engine::Vector3;

// The window size in pixels that each parameterised test below runs at.
struct Shape {
  int width, height;
};

// GoogleTest finds this by argument-dependent lookup, so a failure names the shape as "540x960"
// instead of dumping its bytes.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// A labelled point in world space. The tests below match on the label, namely the exact text
// "pitch inside" and the prefix "unit ", so rewording one in MustSee changes what they count.
struct Spot {
  std::string what;
  Vector3 world;
};

// A Spot after the camera has projected it, with its label carried over unchanged.
struct Shown {
  std::string what;
  Vector2 screen;  // pixels, origin bottom-left
};

// What the player must see on the home screen: the pitch (a grid over it),
// both goal mouths and the units of the formation from feet to head.
std::vector<Spot> MustSee(const engine::Scene& scene) {
  std::vector<Spot> spots;
  // Steps of 2.5 are exact in a float, so both loops land on their end values: 13 by 9, or 117
  // points, of which 11 by 7, or 77, are strictly inside and 40 lie on the edge.
  for (float x = -15; x <= 15; x += 2.5f) {
    for (float z = -10; z <= 10; z += 2.5f) {
      bool inside = std::abs(x) < 15 && std::abs(z) < 10;
      spots.push_back({inside ? "pitch inside" : "pitch edge", {x, 0, z}});
    }
  }
  for (const char* goal : {"/Pitch/AllyGoal", "/Pitch/EnemyGoal"}) {
    // The goal object gives just x. Height and z come from the loops, so the mouth is taken as
    // centred on z = 0: 15 points per goal.
    Vector3 at = scene.Find(goal)->transform().position();
    for (float z = -3; z <= 3; z += 1.5f) {
      for (float y : {0.0f, 1.2f, 2.25f}) spots.push_back({std::string(goal) + " mouth", {at.x, y, z}});
    }
  }
  for (const game::PlayerBehaviour* unit : scene.FindObjectsOfType<game::PlayerBehaviour>()) {
    if (unit->CurrentTeam() != game::Team::ALLY) continue;
    const engine::GameObject& go = unit->gameObject();
    const auto* capsule = go.GetComponent<engine::CapsuleCollider>();
    // The collider's height is in the object's own units. The world scale turns it into the length
    // to add to the feet, which are taken to be at the object's origin.
    float height = capsule->height() * go.transform().lossyScale().y;
    Vector3 feet = go.transform().position();
    spots.push_back({"unit " + go.name() + " feet", feet});
    spots.push_back({"unit " + go.name() + " head", feet + Vector3{0, height, 0}});
  }
  return spots;
}

// The screen UI that hides what lies under it: shown images and texts.
std::vector<std::pair<std::string, engine::Rect>> Covers(const engine::Scene& scene) {
  std::vector<std::pair<std::string, engine::Rect>> covers;
  for (const engine::ScreenRect* rect : scene.FindObjectsOfType<engine::ScreenRect>()) {
    const engine::GameObject& go = rect->gameObject();
    const auto* image = go.GetComponent<engine::Image>();
    const auto* text = go.GetComponent<engine::Text>();
    // An enabled text with no characters draws nothing and so hides nothing. An object counts
    // once, even when it has both an image and a text.
    if ((image && image->enabled()) || (text && text->enabled() && !text->text().empty())) {
      covers.emplace_back(go.name(), rect->pixelRect());
    }
  }
  return covers;
}

class HomeScreenLayoutTest : public testing::TestWithParam<Shape> {
 protected:
  // The resolution is static and outlives the fixture, so it is put back for whichever test runs
  // next in this process.
  void TearDown() override { engine::Screen::SetResolution(1080, 1920); }

  // The home screen of a fresh game whose player owns one unit of each kind
  // besides the first, as the engine models it at this shape.
  std::vector<Shown> LayOut(std::vector<std::pair<std::string, engine::Rect>>& covers) {
    // Set before the session exists, so whatever the session lays out already sees this shape.
    engine::Screen::SetResolution(GetParam().width, GetParam().height);
    GameOptions options;
    options.installMode = engine::InstallMode::Store;
    // Kept apart from the "window" folder that the game process uses, so units spawned here cannot
    // turn up in that process's save.
    options.dataDir = _dir.path() / "model";
    GameSession session(options);
    for (int i = 0; i < 3; ++i) session.engine().Step(1 / 60.0f, 1 / 60.0f);
    game::MergeManager& merge = *game::GameManager::Instance()->MergeManager();
    merge.SpawnPlayer(false);
    merge.SpawnHeavyPlayer(false);
    merge.SpawnLightPlayer(false);
    for (int i = 0; i < 3; ++i) session.engine().Step(1 / 60.0f, 1 / 60.0f);

    const engine::Scene& scene = session.engine().scene();
    const engine::Camera& camera = *engine::Camera::main();
    std::vector<Shown> shown;
    for (const Spot& spot : MustSee(scene)) shown.push_back({spot.what, camera.WorldToScreenPoint(spot.world)});
    // Names and rectangles are copied out here because the session, and the scene with it, is
    // destroyed on return.
    covers = Covers(scene);
    return shown;
  }

  testing_support::TempDir _dir;
};

TEST_P(HomeScreenLayoutTest, NoButtonOrPanelCoversThePitchTheGoalMouthsOrTheFormation) {
  std::vector<std::pair<std::string, engine::Rect>> covers;
  std::vector<Shown> shown = LayOut(covers);
  // With an empty list the cover checks below would pass without testing anything.
  ASSERT_GT(covers.size(), 5u) << "the home screen's buttons and panels";
  int units = 0;
  for (const Shown& s : shown) {
    units += s.what.starts_with("unit ") ? 1 : 0;
    EXPECT_TRUE(s.screen.x >= 0 && s.screen.x <= static_cast<float>(GetParam().width) && s.screen.y >= 0 &&
                s.screen.y <= static_cast<float>(GetParam().height))
        << s.what << " is off the screen at (" << s.screen.x << ", " << s.screen.y << ")";
    for (const auto& [name, rect] : covers) {
      EXPECT_FALSE(rect.Contains(s.screen)) << name << " covers " << s.what << " at (" << s.screen.x << ", "
                                            << s.screen.y << ")";
    }
  }
  // Guards the formation part of the test: a unit that failed to spawn would have no points to be
  // covered and would otherwise go unnoticed.
  EXPECT_EQ(units, 2 * 4) << "the first unit and the three bought, feet and head";
}

// The window shows what the model says: where the pitch lies, grass and its lines.
TEST_P(HomeScreenLayoutTest, TheWindowShowsThePitchWhereTheModelPutsIt) {
#ifndef FOOTBALL_GAME
  GTEST_SKIP() << "built without the window (FOOTBALL_WINDOWED off or SDL2 missing)";
#else
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  std::vector<std::pair<std::string, engine::Rect>> covers;
  // Only the pitch points are used from this layout. The window runs on its own data folder,
  // without the three extra units spawned in the model.
  std::vector<Shown> shown = LayOut(covers);

  const int w = GetParam().width, h = GetParam().height;
  std::filesystem::path shot = _dir.path() / "home.png";
  std::string size = std::to_string(w) + "x" + std::to_string(h), output;
  // The virtual screen is exactly as large as the window, and -a lets xvfb-run pick a free display
  // number, so runs side by side do not collide.
  ASSERT_EQ(testing_support::RunLogged("xvfb-run -a -s '-screen 0 " + size + "x24' '" FOOTBALL_GAME "' --install-mode store --window " +
                                           size + " --frames 30 --screenshot '" + shot.string() + "' --data-dir '" +
                                           (_dir.path() / "window").string() + "'",
                                       _dir.path() / "game.log", output),
            0)
      << output;
  std::optional<engine::Texture2D> image = testing_support::ReadImage(shot);
  ASSERT_TRUE(image) << output;
  // The pixel index below is computed from w and h, so the image must have exactly this size
  // before any pixel is read.
  ASSERT_EQ(image->width(), w);
  ASSERT_EQ(image->height(), h);
  // Inside the walls, which stand over the pitch's edge; a few points fall on the units and the ball.
  int onPitch = 0, grass = 0;
  for (const Shown& s : shown) {
    if (s.what != "pitch inside") continue;
    // Screen y counts from the bottom, image rows from the top. At h = 960, y = 0 gives row 959,
    // while y = 960 gives -1, which the clamp brings back to row 0.
    int x = std::clamp(static_cast<int>(s.screen.x), 0, w - 1), y = std::clamp(h - 1 - static_cast<int>(s.screen.y), 0, h - 1);
    // Four bytes per pixel, rows stored one after another: at w = 540, x = 10 in row 2 starts at
    // byte (2 * 540 + 10) * 4 = 4360.
    const uint8_t* p = &image->pixels()[(size_t(y) * size_t(w) + size_t(x)) * 4];
    // The bytes are promoted to int before the 20 is added, so a bright red or blue cannot wrap
    // round and pass as green.
    bool green = p[1] > p[0] + 20 && p[1] > p[2] + 20;
    bool line = p[0] > 200 && p[1] > 200 && p[2] > 200;
    ++onPitch;
    grass += green || line ? 1 : 0;
  }
  // Integer arithmetic: of the 77 inside points, 77 * 85 / 100 = 65 must match, which leaves 12
  // for units, ball and other colours.
  EXPECT_GE(grass, onPitch * 85 / 100) << "of " << onPitch << " points of the pitch, grass or lines show at " << grass;
#endif
}

#ifdef FOOTBALL_GAME_WINDOWED
// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x = 10 and one starting there are apart.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// A staff install in every language: the banner, the frame-rate counter and
// the Log button lie inside the window, off the pitch and off every button of
// the home and in-game screens, as the engine lays them out with the
// window's own font at this size.
TEST_P(HomeScreenLayoutTest, TheStaffOverlaysLieInsideTheWindowOffThePitchAndTheButtons) {
  ASSERT_TRUE(std::filesystem::exists(engine::ImGuiLayer::DefaultFontFile)) << "fonts-dejavu-core (scripts/install-deps)";
  const int w = GetParam().width, h = GetParam().height;
  engine::Screen::SetResolution(w, h);
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Stops ImGui from loading or saving window positions in its ini file, which could move the
  // overlays between runs.
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
  float pixels = engine::ImGuiLayer::FontPixelsFor(h);
  io.Fonts->AddFontFromFileTTF(engine::ImGuiLayer::DefaultFontFile, pixels, nullptr, engine::ImGuiLayer::UiGlyphRanges());
  unsigned char* atlas = nullptr;
  int atlasWidth = 0, atlasHeight = 0;
  // No renderer is attached here, so this call is what builds the font atlas, which ImGui needs
  // before the first NewFrame. The pixels themselves are not used.
  io.Fonts->GetTexDataAsRGBA32(&atlas, &atlasWidth, &atlasHeight);
  // Scales paddings and spacings along with the font: 26 pixels would double them. The call
  // multiplies the current style, so it belongs before the language loop, not inside it.
  ImGui::GetStyle().ScaleAllSizes(pixels / 13.0f);

  for (const char* language : {"en", "fr", "de", "es", "pt"}) {
    SCOPED_TRACE(language);
    GameOptions options;
    options.installMode = engine::InstallMode::DeveloperBuild;
    options.language = engine::LanguageOfLocale(language);
    // A folder per language, so no session picks up what the one before it saved.
    options.dataDir = _dir.path() / language;
    GameSession session(options);
    engine::Scene& scene = session.engine().scene();
    engine::GameObject& banner = engine::Object::Instantiate(
        *engine::Resources::LoadTemplate(sdk::VantorerChecker::AndroidWarningTemplate), {}, engine::Quaternion::identity());
    engine::Console& console = engine::Console::Instance();
    // The console is a single shared instance, so this is switched off again at the end of each
    // pass.
    console.SetEntryPointActive(true);
    engine::Debug::LogWarning("a warning for the Log button's count");
    engine::Debug::LogError("an error for the Log button's count");
    // 40 steps of 1/60 s make about 0.67 s, past the half second the counter needs. ImGui has no
    // platform backend here, so DeltaTime is set by hand before each NewFrame.
    for (int i = 0; i < 40; ++i) {  // the counter has a rate after half a second
      session.engine().Step(1 / 60.0f, 1 / 60.0f);
      io.DeltaTime = 1 / 60.0f;
      ImGui::NewFrame();
      console.Draw();
      ImGui::Render();
    }
    // ImGui's rectangles have their origin top-left; the screen UI's bottom-left.
    auto fromImGui = [h](const std::optional<ImVec4>& r) {
      // The ImVec4 holds left, top, right, bottom. Flipping swaps the vertical ends: at h = 960,
      // top 10 and bottom 40 become min.y = 920 and max.y = 950.
      return engine::Rect{{r->x, static_cast<float>(h) - r->w}, {r->z, static_cast<float>(h) - r->y}};
    };
    // fromImGui dereferences its argument unchecked, so both rectangles must be present before the
    // array below is built.
    ASSERT_TRUE(console.FrameRateRect() && console.LogButtonRect());
    const std::pair<std::string, engine::Rect> overlays[] = {
        {"banner", banner.GetComponent<engine::ScreenRect>()->pixelRect()},
        {"frame-rate counter", fromImGui(console.FrameRateRect())},
        {"Log button", fromImGui(console.LogButtonRect())}};
    // Starts inside out, so the first point replaces all four sides. The finished box encloses
    // everything from MustSee, goal mouths and units included, and so is stricter than the pitch's
    // own outline.
    engine::Rect pitch{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    const engine::Camera& camera = *engine::Camera::main();
    for (const Spot& spot : MustSee(scene)) {
      Vector2 at = camera.WorldToScreenPoint(spot.world);
      pitch = {{std::min(pitch.min.x, at.x), std::min(pitch.min.y, at.y)},
               {std::max(pitch.max.x, at.x), std::max(pitch.max.y, at.y)}};
    }
    std::vector<std::pair<std::string, engine::Rect>> buttons;
    for (const char* screen : {"/UI/HomeScreen", "/UI/InGameScreen"}) {
      // Walks the hierarchy down from each screen's root without testing whether an object is
      // active, so both screens' buttons are gathered in one pass. It is a std::function because a
      // lambda held in auto could not call itself by name.
      std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& go) {
        if (go.GetComponent<engine::Button>()) buttons.emplace_back(go.name(), go.GetComponent<engine::ScreenRect>()->pixelRect());
        for (engine::Transform* child : go.transform().children()) visit(child->gameObject());
      };
      visit(*scene.Find(screen));
    }
    // The total over both screens. It fails if the walk misses a button, which would otherwise
    // drop out of the overlap checks unseen.
    ASSERT_EQ(buttons.size(), 5u);
    for (const auto& [name, rect] : overlays) {
      EXPECT_TRUE(rect.min.x >= 0 && rect.min.y >= 0 && rect.max.x <= static_cast<float>(w) &&
                  rect.max.y <= static_cast<float>(h))
          << name << " leaves the window: " << rect.min.x << "," << rect.min.y << " to " << rect.max.x << ","
          << rect.max.y;
      EXPECT_FALSE(Overlap(rect, pitch)) << name << " covers the pitch";
      for (const auto& [button, at] : buttons) EXPECT_FALSE(Overlap(rect, at)) << name << " covers " << button;
    }
    console.SetEntryPointActive(false);
  }
  ImGui::DestroyContext();
}
#endif

// Two portrait windows of the same 9:16 proportions at different sizes, and one landscape window.
// The generator's names, such as "1280x720", use only letters and digits, as GoogleTest requires
// of a parameter name.
INSTANTIATE_TEST_SUITE_P(WindowShapes, HomeScreenLayoutTest,
                         testing::Values(Shape{540, 960}, Shape{1080, 1920}, Shape{1280, 720}),
                         [](const testing::TestParamInfo<Shape>& param) {
                           return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

}  // namespace
