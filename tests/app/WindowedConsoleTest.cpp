// The console in the windowed game on a virtual display. The test program runs
// itself again under xvfb-run, where the child tests below drive the window
// with SDL events (the backquote key, the mouse on the command's button) and
// leave screenshots for the parent to read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/SmokeRun.h"
#include "support/TempDir.h"

#ifdef FOOTBALL_GAME
#include <SDL.h>
#include <imgui.h>

#include "app/football/GameOptions.h"
#include "app/football/WindowedGame.h"
#include "engine/console/Console.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Text.h"
#include "game/units/PlayerBehaviour.h"
#include "sdk/console/ingame/VantorSearchObjectViewBuilder.h"
#endif

namespace {

constexpr const char* kChildFolder = "FOOTBALL_CONSOLE_CHILD_DIR";

// Share of the pixels in the middle of the image that are the console's dark backdrop.
double Backdrop(const engine::Texture2D& image) {
  double hits = 0, all = 0;
  for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
    for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x, ++all) {
      const uint8_t* p = &image.pixels()[(size_t(y) * size_t(image.width()) + size_t(x)) * 4];
      hits += p[0] < 40 && p[1] < 40 && p[2] < 40 ? 1 : 0;
    }
  }
  return hits / all;
}

#ifdef FOOTBALL_GAME

const char* ChildFolder() { return std::getenv(kChildFolder); }

// The children wait for what each step caused rather than for a number of
// frames or a time, so a slow machine only makes them take longer. The frame
// budget bounds a run that went wrong.
constexpr int kFrameBudget = 3000;

void Push(SDL_Event event) { SDL_PushEvent(&event); }

void Key(uint32_t type) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = SDLK_BACKQUOTE;
  event.key.keysym.scancode = SDL_SCANCODE_GRAVE;
  Push(event);
}

void MouseButton(uint32_t type, ImVec2 at) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = int(at.x);
  event.button.y = int(at.y);
  Push(event);
}

// Moves the real pointer of the display (ImGui reads it back from SDL, which
// hears of it from the display server) and tells the game's pointer too.
void MovePointer(ImVec2 at) {
  SDL_WarpMouseInWindow(nullptr, int(at.x), int(at.y));
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = int(at.x);
  event.motion.y = int(at.y);
  Push(event);
}

bool Inside(ImVec2 point, ImVec4 rect) {
  return point.x > rect.x && point.x < rect.z && point.y > rect.y && point.y < rect.w;
}

// The backquote key as the window delivers it: down, and up once the window
// has passed the press on (the ImGui layer hears every key the console does).
class BackquotePress {
 public:
  // True once the key is down and up again.
  bool Step() {
    bool down = ImGui::IsKeyDown(SDL_SCANCODE_GRAVE);  // ImGui's SDL layer keeps keys by scancode
    if (!_pressed) {
      Key(SDL_KEYDOWN);
      _pressed = true;
    } else if (down && !_released) {
      _seenDown = true;
      Key(SDL_KEYUP);
      _released = true;
    }
    return _seenDown && _released && !down;
  }
  bool seenDown() const { return _seenDown; }

 private:
  bool _pressed = false, _seenDown = false, _released = false;
};

GameOptions ChildOptions(engine::InstallMode mode) {
  GameOptions options;
  options.dataDir = std::filesystem::path(ChildFolder()) / (mode == engine::InstallMode::Store ? "store" : "staff");
  options.installMode = mode;
  return options;
}

void Shot(const char* name) {
  engine::Screenshot::Capture(540, 960, std::filesystem::path(ChildFolder()) / name);
}

std::string CoinLabel() {
  engine::GameObject* label = engine::Engine::Current().scene().Find("UI/HomeScreen/CoinsPanel/CoinsText");
  return label ? label->GetComponent<engine::Text>()->text() : "(none)";
}

// Opens the inspector on one of the player's units, through the search view.
void InspectFirstUnit() {
  engine::Console& console = engine::Console::Instance();
  console.Execute(*console.FindCommand("Vantor/Inspect Game Object"));
  auto* search = dynamic_cast<sdk::VantorSearchObjectViewBuilder*>(console.currentView());
  if (!search) return;
  for (const auto& entry : search->entries()) {
    auto* unit = entry.object ? entry.object->GetComponent<game::PlayerBehaviour>() : nullptr;
    if (unit && unit->CurrentTeam() == game::Team::ALLY) {
      search->OnEntrySelected(entry);
      // The unit's own behaviour first in the picture.
      for (auto& category : console.currentView()->root().children) {
        category->expanded = category->title == "Settings" || category->title == "PlayerBehaviour";
      }
      return;
    }
  }
}

TEST(WindowedConsoleChild, StaffInstall) {
  if (!ChildFolder()) GTEST_SKIP() << "runs as the child of WindowedConsoleTest";
  engine::Console& console = engine::Console::Instance();
  enum class Step { Loaded, Key, Point, Press, Release, Ran, Inspect, Done };
  Step step = Step::Loaded;
  BackquotePress key;
  std::string labelBefore, labelAfter;
  std::optional<ImVec4> button;
  ImVec2 centre;
  RunWindowed(ChildOptions(engine::InstallMode::DeveloperBuild), [&](int frame) {
    switch (step) {
      case Step::Loaded:  // the saved balance is shown once the first frame has run
        if (frame < 1) break;
        labelBefore = CoinLabel();
        step = Step::Key;
        break;
      case Step::Key:
        if (!key.Step()) break;
        if (!console.isOpen()) break;  // fails below: the key did not open it
        Shot("console.png");
        button = console.CommandButtonRect("Cheats/UnlimitedCoins");
        if (!button) break;
        centre = ImVec2((button->x + button->z) / 2, (button->y + button->w) / 2);
        MovePointer(centre);
        step = Step::Point;
        break;
      case Step::Point:  // ImGui has the pointer on the button
        if (!Inside(ImGui::GetIO().MousePos, *button)) break;
        MouseButton(SDL_MOUSEBUTTONDOWN, centre);
        step = Step::Press;
        break;
      case Step::Press:
        if (!ImGui::GetIO().MouseDown[0]) break;
        MouseButton(SDL_MOUSEBUTTONUP, centre);
        step = Step::Release;
        break;
      case Step::Release:  // the command runs on the release and closes the console
        if (console.isOpen()) break;
        step = Step::Ran;
        break;
      case Step::Ran:  // drawn once closed: the floating log button and the frame-rate counter
        labelAfter = CoinLabel();
        Shot("console-closed.png");
        InspectFirstUnit();
        step = Step::Inspect;
        break;
      case Step::Inspect:  // drawn once with the inspector open
        if (console.isOpen() && dynamic_cast<sdk::VantorObjectDetailViewBuilder*>(console.currentView())) {
          Shot("inspector.png");
        }
        step = Step::Done;
        engine::Application::Quit();
        break;
      case Step::Done: break;
    }
    if (frame >= kFrameBudget && step != Step::Done) {
      ADD_FAILURE() << "stuck at step " << int(step) << " after " << frame << " frames";
      engine::Application::Quit();
    }
  });
  EXPECT_TRUE(key.seenDown());
  ASSERT_TRUE(button) << "the command list shows the cheat";
  EXPECT_EQ(step, Step::Done);
  EXPECT_EQ(labelBefore, "0");
  EXPECT_EQ(labelAfter, "9999");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(ChildFolder()) / "inspector.png"));
}

TEST(WindowedConsoleChild, StoreInstall) {
  if (!ChildFolder()) GTEST_SKIP() << "runs as the child of WindowedConsoleTest";
  BackquotePress key;
  bool opened = false;
  RunWindowed(ChildOptions(engine::InstallMode::Store), [&](int frame) {
    opened = opened || engine::Console::Instance().isOpen();
    if (key.Step()) {
      Shot("store.png");  // drawn after the key went down and up
      engine::Application::Quit();
    } else if (frame >= kFrameBudget) {
      ADD_FAILURE() << "the key never reached the window";
      engine::Application::Quit();
    }
  });
  EXPECT_TRUE(key.seenDown());
  EXPECT_FALSE(opened);
}

#endif

TEST(WindowedConsoleTest, TheBackquoteKeyOpensTheConsoleOnAStaffInstallOnly) {
#ifndef FOOTBALL_GAME
  GTEST_SKIP() << "built without the window";
#else
  if (ChildFolder()) GTEST_SKIP() << "the child runs the window tests only";
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  testing_support::TempDir dir;
  std::string output;
  int status = testing_support::RunLogged(
      // -noreset: the child opens a window per test, and a server that resets
      // when the first one closes may still refuse the second on a busy machine.
      "xvfb-run -a -s '-screen 0 540x960x24 -noreset' env " + std::string(kChildFolder) + "='" + dir.path().string() +
          "' /proc/" + std::to_string(getpid()) + "/exe --gtest_filter='WindowedConsoleChild.*'",
      dir.path() / "child.log", output);
  ASSERT_EQ(status, 0) << output;
  std::optional<engine::Texture2D> console = testing_support::ReadImage(dir.path() / "console.png");
  std::optional<engine::Texture2D> store = testing_support::ReadImage(dir.path() / "store.png");
  std::optional<engine::Texture2D> inspector = testing_support::ReadImage(dir.path() / "inspector.png");
  ASSERT_TRUE(console && store && inspector) << output;
  EXPECT_GT(Backdrop(*console), 0.5) << "the console covers the game";
  EXPECT_GT(Backdrop(*inspector), 0.5) << "the inspector is a page of the console";
  EXPECT_LT(Backdrop(*store), 0.2) << "nothing of the console on a store install";
#endif
}

}  // namespace
