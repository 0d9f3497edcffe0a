/*
 * Plays the game through the pointer: while _plan holds steps it plays back one a frame, and once
 * the queue is empty it looks at which screen is up and queues the next action. Tap, Drag and Wait
 * only append to _plan, so a decision made in one frame starts to act in the next. On the home
 * screen buying comes first, then one round of placing units, then the start button, with
 * _placedThisVisit carrying that progress between frames.
 */
#include "AutoplayBot.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/PointerSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenRect.h"
#include "game/units/PlayerBehaviour.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Where the bot puts its units, nearest the ball first; x toward the opposing goal.
constexpr std::array<std::array<float, 2>, 10> kSpots = {{
    {-3.5f, 0.0f}, {-8.0f, -4.5f}, {-8.0f, 4.5f}, {-12.0f, 0.0f}, {-4.0f, -6.0f},
    {-4.0f, 6.0f}, {-7.5f, 0.0f}, {-11.5f, -6.0f}, {-11.5f, 6.0f}, {-2.5f, -3.0f},
}};

// A button without a ScreenRect gives a default Vector2 rather than an error, so its tap is still
// queued.
Vector2 Centre(const engine::Button& button) {
  auto* rect = button.GetComponent<engine::ScreenRect>();
  return rect ? rect->pixelRect().center() : Vector2{};
}

}  // namespace

void AutoplayBot::OnUpdate() {
  // No new decision is made until the queue has run out, so the screens are judged after the
  // queued input has been played.
  if (!_plan.empty()) {
    Step step = _plan.front();
    _plan.pop_front();
    auto& pointer = engine::Input::pointer();
    switch (step.kind) {
      case Step::Kind::Press: pointer.Press(step.position); break;
      case Step::Kind::Move: pointer.Move(step.position); break;
      case Step::Kind::Release: pointer.Release(); break;
      case Step::Kind::Wait: break;
    }
    return;
  }
  // The in-game screen can be up together with the new-league screen; then the bot must still tap
  // on, so only the in-game screen alone ends the update here.
  if (ScreenShown("InGameScreen") && !ScreenShown("NewLeagueScreen")) return;  // watching the match
  if (ScreenShown("NewLeagueScreen")) {
    if (auto* next = VisibleButton("NextLeagueButton")) Tap(*next);
  } else if (ScreenShown("WinScreen")) {
    if (auto* next = VisibleButton("NextMatchButton")) Tap(*next);
  } else if (ScreenShown("LoseScreen")) {
    if (auto* retry = VisibleButton("RetryButton")) Tap(*retry);
  } else if (ScreenShown("HomeScreen")) {
    PlanHome();
  }
}

void AutoplayBot::PlanHome() {
  // Buy while something is affordable: a heavy unit now and then, else a normal one, the fast one once unlocked.
  std::vector<engine::Button*> affordable;
  for (const char* name : {"BuyHeavyButton", "BuyNormalButton", "BuyLightButton"}) {
    engine::Button* buy = VisibleButton(name);
    if (buy && buy->interactable()) affordable.push_back(buy);
  }
  // One purchase per decision: the affordable list is built afresh once this tap has played out. A
  // purchase also reopens placing, so the new unit gets its drag.
  if (!affordable.empty()) {
    Tap(*affordable[std::uniform_int_distribution<size_t>(0, affordable.size() - 1)(_random)]);
    _placedThisVisit = false;
    return;
  }
  engine::Camera* camera = engine::Camera::main();
  if (!_placedThisVisit && camera) {
    _placedThisVisit = true;
    std::vector<game::PlayerBehaviour*> own;
    for (auto* unit : gameObject().scene().FindObjectsOfType<game::PlayerBehaviour>()) {
      if (unit->CurrentTeam() == game::Team::ALLY) own.push_back(unit);
    }
    std::uniform_real_distribution<float> jitter(-0.8f, 0.8f);
    for (size_t i = 0; i < own.size(); ++i) {
      // The index wraps after ten units: unit 10 shares spot 0 with unit 0, and only the jitter of
      // up to 0.8 on each axis keeps them apart.
      const auto& spot = kSpots[i % kSpots.size()];
      Vector3 target{spot[0] + jitter(_random), 0, spot[1] + jitter(_random)};
      Vector3 from = own[i]->transform().position() + Vector3{0, 0.5f, 0};
      Drag(camera->WorldToScreenPoint(from), camera->WorldToScreenPoint(target));
    }
    return;
  }
  if (auto* play = VisibleButton("StartButton")) {
    Tap(*play);
    _placedThisVisit = false;
  }
}

void AutoplayBot::Tap(const engine::Button& button) {
  Vector2 at = Centre(button);
  _plan.push_back({Step::Kind::Press, at});
  _plan.push_back({Step::Kind::Release, at});
  Wait(2);
}

void AutoplayBot::Drag(const Vector2& from, const Vector2& to) {
  _plan.push_back({Step::Kind::Press, from});
  constexpr int kMoves = 6;
  for (int i = 1; i <= kMoves; ++i) {
    // Moves go in sixths of the way: from x 100 to x 160 they are 110, 120 and so on to 160. The
    // last one is already at the target, which matters because Release is played back without a
    // position.
    _plan.push_back({Step::Kind::Move, from + (to - from) * (static_cast<float>(i) / kMoves)});
  }
  _plan.push_back({Step::Kind::Release, to});
  Wait(1);
}

void AutoplayBot::Wait(int frames) {
  for (int i = 0; i < frames; ++i) _plan.push_back({Step::Kind::Wait, {}});
}

bool AutoplayBot::ScreenShown(const std::string& name) const {
  engine::GameObject* screen = gameObject().scene().Find(name);
  return screen && screen->activeInHierarchy();
}

engine::Button* AutoplayBot::VisibleButton(const std::string& name) const {
  for (engine::Button* button : gameObject().scene().FindObjectsOfType<engine::Button>()) {
    if (button->gameObject().name() == name) return button;
  }
  return nullptr;
}
