/*
 * Drives the UI with a simulated pointer, frame by frame, and checks which element takes a press,
 * whether the game's Input still sees it, and when click listeners run. Pointer positions are in
 * pixels with y growing upwards, while a ScreenRect is set in fractions of its parent. A pointer
 * change shows after the next Step, so the tests press, step, look, release and step again. Where
 * elements overlap, the later one in scene order wins. The last tests leave the button aside for
 * nested rectangles and screens loaded from JSON.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/SceneLoader.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/PointerSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// A home screen filling the screen, with a start button across the lower
// half of its bottom tenth, as the game lays out its buttons.
class ButtonTest : public testing_support::EngineTest {
 protected:
  ButtonTest() {
    Screen::SetResolution(1000, 2000);
    screen = &scene().CreateGameObject("HomeScreen");
    // Left without a Set, a rectangle fills its parent, here the whole screen.
    screen->AddComponent<ScreenRect>();
    GameObject& go = scene().CreateGameObject("Start", &screen->transform());
    go.AddComponent<ScreenRect>().Set({0.25f, 0.0f}, {0.75f, 0.1f});  // pixels x 250..750, y 0..200
    button = &go.AddComponent<Button>();
    button->AddClickListener([this] { ++clicks; });
  }

  // Presses at `at`, releases at `release`, and tells whether the game saw the press.
  bool Tap(Vector2 at, Vector2 release) {
    Input::pointer().Press(at);
    Step();
    // Has to be read right after the first Step, because a press counts as "down" for one frame
    // only.
    bool seen = Input::GetMouseButtonDown(0);
    // The move and the release fall into the same frame, so the button is let go at the new
    // position. The extra Step leaves a quiet frame before the next tap.
    Input::pointer().Move(release);
    Input::pointer().Release();
    Step();
    Step();
    return seen;
  }

  GameObject* screen;
  Button* button;
  int clicks = 0;
};

TEST_F(ButtonTest, APressOnAnInteractableButtonIsConsumedAndClicksOnRelease) {
  Input::pointer().Press({500, 100});
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(clicks, 0) << "the click waits for the release";
  Input::pointer().Release();
  Step();
  // The release is withheld as well; otherwise the game would get the end of a press it never saw
  // begin.
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, OnlyAPressThatStartsAndEndsOnAnInteractableButtonClicks) {
  // A disabled button still covers the screen behind it: the game does not see that press either.
  struct Case {
    const char* what;
    Vector2 press, release;
    bool interactable, screenShown;
    bool gameSeesPress;
    int clicks;
  };
  // The corner case taps (250, 200), the upper left corner of the button's 250..750 by 0..200
  // pixels, so those edges belong to it. With the screen hidden nothing covers the point, and the
  // press goes to the game.
  const Case cases[] = {
      {"released off the button", {500, 100}, {500, 900}, true, true, false, 0},
      {"pressed beside the button", {100, 100}, {500, 100}, true, true, true, 0},
      {"at the corner", {250, 200}, {250, 200}, true, true, false, 1},
      {"not interactable", {500, 100}, {500, 100}, false, true, false, 0},
      {"screen hidden", {500, 100}, {500, 100}, true, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks = 0;
    // Both states are set in every round because the fixture's button and screen carry over from
    // one case to the next.
    button->SetInteractable(c.interactable);
    screen->SetActive(c.screenShown);
    EXPECT_EQ(Tap(c.press, c.release), c.gameSeesPress);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(ButtonTest, TheTopmostButtonTakesThePressAndListenersMayChangeTheList) {
  // An overlay later in scene order covers the start button.
  GameObject& overlay = scene().CreateGameObject("Overlay");
  // Spans the full width and y 0..1000, so the start button lies wholly beneath it.
  overlay.AddComponent<ScreenRect>().Set({0, 0}, {1, 0.5f});
  auto& cover = overlay.AddComponent<Button>();
  int covered = 0;
  int id = 0;
  // `id` is captured by reference because it gets its value only when AddClickListener returns,
  // which is before any click. During its first call the listener replaces itself with one that
  // adds 10, so the count goes from 1 to 11 on the second tap.
  id = cover.AddClickListener([&] {
    ++covered;
    cover.RemoveClickListener(id);
    cover.AddClickListener([&] { covered += 10; });
  });
  Tap({500, 100}, {500, 100});
  EXPECT_EQ(covered, 1) << "a listener added during a click waits for the next one";
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(EventSystem::ButtonAt({500, 100}), &cover);
  Tap({500, 100}, {500, 100});
  EXPECT_EQ(covered, 11);

  // A listener that throws is logged; the others still run.
  cover.RemoveAllClickListeners();
  cover.AddClickListener([] { throw std::runtime_error("broken handler"); });
  // Runs after the throwing listener, so 11 becomes 12 only if the exception did not end the round
  // of calls.
  cover.AddClickListener([&] { ++covered; });
  Tap({500, 100}, {500, 100});
  EXPECT_EQ(covered, 12);
  EXPECT_EQ(CountLog(LogLevel::Error, "broken handler"), 1);

  // A non-interactable overlay still covers the button beneath.
  cover.SetInteractable(false);
  Tap({500, 100}, {500, 100});
  EXPECT_EQ(clicks, 0);
  // The search stops at the disabled overlay and gives no button, instead of falling through to
  // the start button.
  EXPECT_EQ(EventSystem::ButtonAt({500, 100}), nullptr);
}

TEST_F(ButtonTest, ATapReachesOnlyTheTopmostElementUnderIt) {
  // Later in scene order is drawn on top.
  struct Case {
    const char* what;
    const char* cover;  // what lies over the button's left half: "image", "text", "icon" (an image on the button)
    bool coverShown;
    bool gameSeesPress;
    int clicks;
  };
  const Case cases[] = {
      {"a panel image blocks the button", "image", true, false, 0},
      {"a hidden panel does not", "image", false, false, 1},
      {"a text label lets the tap through", "text", true, false, 1},
      {"an image on the button taps the button", "icon", true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks = 0;
    bool icon = std::string(c.cover) == "icon";
    GameObject& cover = scene().CreateGameObject("Cover", icon ? &button->transform() : nullptr);
    // An icon is a child of the button, so its fractions are of the button: x 250..500. The other
    // covers are measured on the screen, x 200..500 and y 0..200. The tap at (300, 100) hits both.
    cover.AddComponent<ScreenRect>().Set({icon ? 0.0f : 0.2f, 0}, {icon ? 0.5f : 0.5f, icon ? 1.0f : 0.1f});
    if (std::string(c.cover) == "text") {
      cover.AddComponent<Text>().SetText("label");
    } else {
      cover.AddComponent<Image>();
    }
    cover.SetActive(c.coverShown);
    EXPECT_EQ(Tap({300, 100}, {300, 100}), c.gameSeesPress);
    EXPECT_EQ(clicks, c.clicks);
    // The cover has to be gone before the next case taps the same point.
    Object::Destroy(cover);
    Step();
  }
  // A panel with no button takes the press from the game too (no drag starts under it), and clicks nothing.
  GameObject& panel = scene().CreateGameObject("Panel");
  // Covers y 1000..1200, so the tap at 1100 lands on it and the one at 1300 passes above it.
  panel.AddComponent<ScreenRect>().Set({0, 0.5f}, {1, 0.6f});
  panel.AddComponent<Image>();
  EXPECT_FALSE(Tap({500, 1100}, {500, 1100}));
  EXPECT_TRUE(Tap({500, 1300}, {500, 1300})) << "beside the panel the game has the press";
  EXPECT_EQ(EventSystem::ElementAt({500, 1100}), &panel);
}

using ScreenRectTest = testing_support::EngineTest;

TEST_F(ScreenRectTest, RectanglesNestInTheirParentsAndFollowTheScreenSize) {
  Screen::SetResolution(800, 600);
  GameObject& panel = scene().CreateGameObject("Panel");
  panel.AddComponent<ScreenRect>().Set({0.5f, 0.5f}, {1, 1});
  GameObject& plain = scene().CreateGameObject("Plain", &panel.transform());  // no rectangle of its own
  GameObject& label = scene().CreateGameObject("Label", &plain.transform());
  auto& rect = label.AddComponent<ScreenRect>();
  // The object in between has no rectangle and is skipped, so the label takes the lower left
  // quarter of the panel: 0.5 to 0.75 on both axes, or 400..600 by 300..450 pixels.
  rect.Set({0, 0}, {0.5f, 0.5f});
  EXPECT_EQ(rect.normalizedRect(), (Rect{{0.5f, 0.5f}, {0.75f, 0.75f}}));
  EXPECT_EQ(rect.pixelRect(), (Rect{{400, 300}, {600, 450}}));
}

TEST_F(ScreenRectTest, ScreensLoadFromSceneFiles) {
  // Has to come before the load, which looks up component types by the names used in the JSON.
  RegisterUiTypes();
  Screen::SetResolution(1000, 1000);
  SceneLoader::Load(scene(), platform::Json::parse(R"({"objects": [{
    "name": "WinScreen",
    "components": [{"type": "Engine.ScreenRect"}, {"type": "Engine.Image", "fields": {"color": [0, 0, 0, 0.5]}}],
    "children": [{
      "name": "NextMatch",
      "components": [{"type": "Engine.ScreenRect", "fields": {"min": [0.2, 0.1], "max": [0.8, 0.2]}},
                     {"type": "Engine.Button", "fields": {"interactable": false}}],
      "children": [{"name": "Label",
                    "components": [{"type": "Engine.ScreenRect"},
                                   {"type": "Engine.Text", "fields": {"text": "+12", "fontSize": 48}}]}]}]}]})"),
                    "screens.json");
  EXPECT_EQ(scene().Find("WinScreen")->GetComponent<Image>()->color(), Color(0, 0, 0, 0.5f));
  auto* next = scene().Find("WinScreen/NextMatch")->GetComponent<Button>();
  EXPECT_FALSE(next->interactable());
  auto* label = scene().Find("WinScreen/NextMatch/Label")->GetComponent<Text>();
  EXPECT_EQ(label->text(), "+12");
  EXPECT_EQ(label->fontSize(), 48.0f);
  // The label's rectangle has no fields and so equals its parent's: 0.2..0.8 and 0.1..0.2 of 1000
  // pixels.
  EXPECT_EQ(label->GetComponent<ScreenRect>()->pixelRect(), (Rect{{200, 100}, {800, 200}}));
  // The button was loaded disabled, and ButtonAt returns interactable buttons only. The label on
  // top of it is text, which lets the point through.
  next->SetInteractable(true);
  EXPECT_EQ(EventSystem::ButtonAt({500, 150}), next);
}

}  // namespace
