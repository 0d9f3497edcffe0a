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

void Push(SDL_Event event) { SDL_PushEvent(&event); }

void Key(uint32_t type) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = SDLK_BACKQUOTE;
  event.key.keysym.scancode = SDL_SCANCODE_GRAVE;
  Push(event);
}

void Mouse(uint32_t type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
  }
  Push(event);
}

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
  bool openedByKey = false, inspecting = false;
  std::string labelBefore, labelAfter;
  std::optional<ImVec4> button;
  RunWindowed(ChildOptions(engine::InstallMode::DeveloperBuild), [&](int frame) {
    switch (frame) {
      case 10:
        labelBefore = CoinLabel();
        Key(SDL_KEYDOWN);
        break;
      case 11: Key(SDL_KEYUP); break;
      case 14:
        openedByKey = console.isOpen();
        Shot("console.png");
        button = console.CommandButtonRect("Cheats/UnlimitedCoins");
        if (button) SDL_WarpMouseInWindow(nullptr, int((button->x + button->z) / 2), int((button->y + button->w) / 2));
        break;
      case 16:
        if (button) Mouse(SDL_MOUSEBUTTONDOWN, int((button->x + button->z) / 2), int((button->y + button->w) / 2));
        break;
      case 18:
        if (button) Mouse(SDL_MOUSEBUTTONUP, int((button->x + button->z) / 2), int((button->y + button->w) / 2));
        break;
      case 21:
        labelAfter = CoinLabel();
        Shot("console-closed.png");  // the floating log button and the frame-rate counter
        InspectFirstUnit();
        break;
      case 24:
        inspecting = console.isOpen() && dynamic_cast<sdk::VantorObjectDetailViewBuilder*>(console.currentView());
        Shot("inspector.png");
        engine::Application::Quit();
        break;
      default: break;
    }
  });
  EXPECT_TRUE(openedByKey);
  ASSERT_TRUE(button) << "the command list shows the cheat";
  EXPECT_EQ(labelBefore, "0");
  EXPECT_EQ(labelAfter, "9999");
  EXPECT_TRUE(inspecting);
}

TEST(WindowedConsoleChild, StoreInstall) {
  if (!ChildFolder()) GTEST_SKIP() << "runs as the child of WindowedConsoleTest";
  bool opened = true;
  RunWindowed(ChildOptions(engine::InstallMode::Store), [&](int frame) {
    if (frame == 10) Key(SDL_KEYDOWN);
    if (frame == 11) Key(SDL_KEYUP);
    if (frame == 14) {
      opened = engine::Console::Instance().isOpen();
      Shot("store.png");
      engine::Application::Quit();
    }
  });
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
  // -noreset: the child opens its second window just after closing its first, when an X server that resets
  // once its last client leaves may refuse the connection.
  int status = testing_support::RunLogged(
      "xvfb-run -a -s '-screen 0 540x960x24 -noreset' env " + std::string(kChildFolder) + "='" +
          dir.path().string() + "' /proc/" + std::to_string(getpid()) + "/exe --gtest_filter='WindowedConsoleChild.*'",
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
