/*
 * Runs the console inside ImGui frames and checks what it draws, opens, closes and logs. The
 * fixture declares three small commands, and tests reach them by name through the one shared
 * console, either executing them directly or clicking where the console reports their button.
 * Positions come from the last drawn frame, so a test draws before it asks for a rectangle and
 * clicks. The later tests push views on the same console and press their nodes in the same way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/console/ImGuiFrame.h"
#include "engine/console/Console.h"
#include "engine/console/ConsoleCommands.h"
#include "engine/console/ConsoleLogButton.h"
#include "engine/console/FrameRateCounter.h"
#include "engine/console/ObjectDetailView.h"
#include "engine/console/SceneObjectSearchView.h"
#include "support/EngineTest.h"

namespace {

using engine::Console;
using engine::ConsoleCommands;

// Static because commands are declared by type and the console makes the instances, so a test has
// no object of its own to count on.
struct Runs {
  static inline int count = 0;
  static inline int variableHooks = 0;
};

class CountCommand : public engine::ConsoleCommand {
 public:
  void Execute() override { ++Runs::count; }
  // Both hooks add to one counter, so setting up one instance is worth 2.
  void InitDefaultVariableValue() override { ++Runs::variableHooks; }
  void OnVariableValueLoaded() override { ++Runs::variableHooks; }
};

class StayOpenCommand : public engine::ConsoleCommand {
 public:
  // Without this flag the console closes once the command has run.
  void Execute() override { _execution.shouldCloseAfterExecuted = false; }
};

class ThrowingCommand : public engine::ConsoleCommand {
 public:
  void Execute() override { throw std::runtime_error("no ball"); }
};

class ConsoleTest : public testing_support::EngineTest {
 protected:
  ConsoleTest() {
    // The counters outlive a fixture, so they are zeroed for each test.
    Runs::count = Runs::variableHooks = 0;
    // These declarations run again for every test, which works because repeating the same class
    // under the same name is accepted.
    ConsoleCommands::Declare<CountCommand>({"Test/Count", "counts", 0});
    ConsoleCommands::Declare<StayOpenCommand>({"Test/Stay Open"});
    ConsoleCommands::Declare<ThrowingCommand>({"Test/Throw"});
  }

  Console& console() { return Console::Instance(); }
  void Draw() {
    _ui.Run([this] { console().Draw(); });
  }
  void Click(ImVec2 at) {
    _ui.Click(at, [this] { console().Draw(); });
  }
  // The rectangle holds left, top, right and bottom: (10, 20, 110, 40) gives the point (60, 30). A
  // command with no button throws, so the test stops with its name instead of clicking somewhere
  // else.
  ImVec2 CentreOf(const std::string& command) {
    std::optional<ImVec4> rect = console().CommandButtonRect(command);
    if (!rect) throw std::logic_error("no button for " + command);
    return ImVec2((rect->x + rect->z) / 2, (rect->y + rect->w) / 2);
  }

  ImGuiFrame _ui;
};

TEST_F(ConsoleTest, DeclarationsSplitIntoCategoryAndTitleAndRefuseASecondClassUnderOneName) {
  const ConsoleCommands::Entry* entry = ConsoleCommands::Find("Test/Stay Open");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->declaration.category(), "Test");
  EXPECT_EQ(entry->declaration.title(), "Stay Open");
  EXPECT_NO_THROW(ConsoleCommands::Declare<StayOpenCommand>({"Test/Stay Open"}));
  // The name is already taken by another class; an empty name is refused with the same exception.
  EXPECT_THROW(ConsoleCommands::Declare<CountCommand>({"Test/Stay Open"}), std::logic_error);
  EXPECT_THROW(ConsoleCommands::Declare<CountCommand>({""}), std::logic_error);
}

TEST_F(ConsoleTest, MakesOneInstanceOfEachCommandAndClosesAfterItUnlessTheCommandSaysNo) {
  engine::ConsoleCommand* count = console().FindCommand("Test/Count");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(console().FindCommand("Test/Count"), count);
  // Two lookups share one instance, so the count is 1 + 1 = 2; a second instance would have made
  // it 4.
  EXPECT_EQ(Runs::variableHooks, 2);
  EXPECT_EQ(console().FindCommand("Test/Nothing"), nullptr);

  console().Open();
  console().Execute(*count);
  EXPECT_EQ(Runs::count, 1);
  EXPECT_FALSE(console().isOpen());

  console().Open();
  console().Execute(*console().FindCommand("Test/Stay Open"));
  EXPECT_TRUE(console().isOpen());
}

TEST_F(ConsoleTest, ACommandThatThrowsIsLoggedAsAnError) {
  // The exception must not leave Execute, or the test would end here; its text is looked for in
  // the log.
  console().Execute(*console().FindCommand("Test/Throw"));
  EXPECT_EQ(CountLog(engine::LogLevel::Error, "no ball"), 1);
}

TEST_F(ConsoleTest, WithoutTheEntryPointNothingShowsAndTheKeyDoesNothing) {
  console().SetUp(scene());
  console().OnToggleKey();
  Draw();
  // A second frame, because a self-sizing window would be missing from the first one anyway and
  // the zero below would prove nothing.
  Draw();
  EXPECT_FALSE(console().isOpen());
  EXPECT_EQ(ImGuiFrame::WindowsDrawn(), 0);

  console().SetEntryPointActive(true);
  Draw();
  Draw();  // a self-sizing window shows from its second frame
  EXPECT_EQ(ImGuiFrame::WindowsDrawn(), 2) << "the log button and the frame-rate counter";
  console().OnToggleKey();
  EXPECT_TRUE(console().isOpen());
  console().OnToggleKey();
  EXPECT_FALSE(console().isOpen());

  console().Open();
  // Switching the entry point off also closes a console that is already open.
  console().SetEntryPointActive(false);
  EXPECT_FALSE(console().isOpen());
}

TEST_F(ConsoleTest, AClickOnACommandInTheListRunsIt) {
  console().SetEntryPointActive(true);
  console().Open();
  Draw();
  Click(CentreOf("Test/Count"));
  EXPECT_EQ(Runs::count, 1);
  EXPECT_FALSE(console().isOpen());
}

TEST_F(ConsoleTest, TheWidgetsLiveOnPersistentObjectsAndHideWhenDeactivated) {
  console().SetUp(scene());
  console().SetUp(scene());  // once
  EXPECT_EQ(scene().FindObjectsOfType<engine::ConsoleLogButton>().size(), 1u);
  engine::GameObject* counter = &scene().FindObjectOfType<engine::FrameRateCounter>()->gameObject();
  scene().ReloadScene();
  Step();
  // The same address after the reload shows that the object was kept, not made again.
  EXPECT_EQ(&scene().FindObjectOfType<engine::FrameRateCounter>()->gameObject(), counter);

  console().SetEntryPointActive(true);
  // The entry point stays active here, so only the inactive objects can keep the widgets from
  // showing.
  counter->SetActive(false);
  scene().FindObjectOfType<engine::ConsoleLogButton>()->gameObject().SetActive(false);
  Draw();
  Draw();
  EXPECT_EQ(ImGuiFrame::WindowsDrawn(), 0);
}

TEST_F(ConsoleTest, TwoFingersHeldForASecondOpenTheConsoleOnce) {
  console().SetEntryPointActive(true);
  console().SetTouchFingers(2);
  // Nine frames of 0.1 s make 0.9 s, just short of the second; the 0.2 s frame below takes the
  // hold to 1.1 s.
  for (int i = 0; i < 9; ++i) _ui.Run([this] { console().Draw(); }, 0.1f);
  EXPECT_FALSE(console().isOpen());
  _ui.Run([this] { console().Draw(); }, 0.2f);
  EXPECT_TRUE(console().isOpen());
  console().Close();
  _ui.Run([this] { console().Draw(); }, 1.5f);
  EXPECT_FALSE(console().isOpen()) << "the same press opens it once";

  console().SetTouchFingers(1);
  // One finger held for 2 s is not enough, however long past the second it stays.
  for (int i = 0; i < 20; ++i) _ui.Run([this] { console().Draw(); }, 0.1f);
  EXPECT_FALSE(console().isOpen());
}

// A view whose button rebuilds it from its own callback.
class RebuildingView : public engine::ConsoleView {
 public:
  void RebuildView() override {
    // This drops the button whose callback may be running, so that callback does its counting
    // first and touches only the view afterwards.
    ClearAllNodes();
    ViewNode& category = CreateCategory("Things");
    AddButton("<alpha=#66>Rebuild", [this] {
      ++rebuilds;
      RebuildView();
    }, &category);
    AddCheckbox("Flag", flag, [this](bool state) { flag = state; }, &category);
    AddText("<size=110%>Title\nline", &category);
    ExpandAll(category);
  }
  using ViewNode = engine::ViewNode;
  int rebuilds = 0;
  bool flag = false;
};

TEST_F(ConsoleTest, APushedViewIsDrawnAndItsCallbacksMayRebuildIt) {
  console().SetEntryPointActive(true);
  auto view = std::make_shared<RebuildingView>();
  console().PushView(view);
  EXPECT_TRUE(console().isOpen());
  EXPECT_EQ(console().currentView(), view.get());
  Draw();
  // The node is found by its label without the markup tag. It is looked up again after a rebuild,
  // since the old nodes are gone by then.
  std::optional<ImVec4> rect = view->DrawnRect(*view->root().Find("Rebuild"));
  ASSERT_TRUE(rect);
  Click(ImVec2((rect->x + rect->z) / 2, (rect->y + rect->w) / 2));
  EXPECT_EQ(view->rebuilds, 1);
  Draw();
  rect = view->DrawnRect(*view->root().Find("Flag"));
  ASSERT_TRUE(rect) << "drawn again after the rebuild";
  // Aims 5 pixels in from the left edge, where the tick box is drawn.
  Click(ImVec2(rect->x + 5, (rect->y + rect->w) / 2));
  EXPECT_TRUE(view->flag);
  console().PopView();
  EXPECT_EQ(console().currentView(), nullptr);
}

TEST_F(ConsoleTest, TheSearchViewListsMatchingObjectsAndRefreshesForOneThatIsGone) {
  scene().CreateGameObject("Ball");
  engine::GameObject& goal = scene().CreateGameObject("Goal");
  scene().CreateGameObject("Net", &goal.transform());
  engine::SceneObjectSearchView view;
  // Matching ignores case, and the label is the path from the root: only Net matches, listed under
  // its parent.
  view.SetSearch("NE");
  ASSERT_EQ(view.entries().size(), 1u);
  EXPECT_EQ(view.entries()[0].label, "Goal/Net");

  view.SetSearch("");
  size_t all = view.entries().size();
  // A copy, since the list is rebuilt while this entry is still needed.
  engine::SceneObjectSearchView::Entry ball = view.entries()[0];
  engine::Object::Destroy(*ball.object.Get());
  Step();
  // Selecting the destroyed object refreshes the list, now one shorter, and opens no view; the
  // live entry selected below opens its detail view.
  view.OnEntrySelected(ball);
  EXPECT_EQ(view.entries().size(), all - 1);
  EXPECT_EQ(console().currentView(), nullptr);

  view.OnEntrySelected(view.entries()[0]);
  auto* detail = dynamic_cast<engine::ObjectDetailView*>(console().currentView());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->object(), view.entries()[0].object.Get());
}

// Each key rebuilds the list below the search field; the field keeps its focus
// and every letter.
TEST_F(ConsoleTest, TheSearchFieldKeepsEveryLetterTyped) {
  scene().CreateGameObject("Coin");
  scene().CreateGameObject("Ball");
  console().SetEntryPointActive(true);
  auto view = std::make_shared<engine::SceneObjectSearchView>();
  view->SetSearch("");
  console().PushView(view);
  Draw();
  std::optional<ImVec4> field = view->DrawnRect(*view->root().Find("Search"));
  ASSERT_TRUE(field);
  // The click gives the field the keyboard focus; the letters that follow arrive without another
  // click, so losing focus in a rebuild would lose letters.
  Click(ImVec2(field->x + 10, (field->y + field->w) / 2));
  for (char c : std::string("Coin")) {
    ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
    Draw();
    Draw();  // the rebuild runs after the frame that took the key
  }
  EXPECT_EQ(view->root().Find("Search")->text, "Coin");
  ASSERT_EQ(view->entries().size(), 1u);
  EXPECT_EQ(view->entries()[0].label, "Coin");
  console().PopView();
}

}  // namespace
