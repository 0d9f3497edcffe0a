/*
 * Checks how pointer events queued on a PointerSource reach the game as per-frame button and
 * position queries. Tests queue events first and step afterwards, because it is a frame that takes
 * events off the queue. Frame() does one step and folds the three button queries into a short
 * string, so a whole press can be compared as a sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/PointerSource.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class InputTest : public testing_support::EngineTest {
 protected:
  // "D" down, "H" held, "U" up, "-" none, as the game sees button 0 this frame.
  std::string Frame() {
    Step();
    std::string s;
    if (Input::GetMouseButtonDown(0)) s += "D";
    if (Input::GetMouseButton(0)) s += "H";
    if (Input::GetMouseButtonUp(0)) s += "U";
    return s.empty() ? "-" : s;
  }
};

TEST_F(InputTest, ScriptedPressMoveAndReleaseShowFrameByFrame) {
  PointerSource& pointer = Input::pointer();
  pointer.Press({100, 200});
  EXPECT_EQ(Frame(), "DH");
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
  EXPECT_FALSE(Input::GetMouseButtonDown(1)) << "only the primary button exists";
  // Both moves are taken in by the next frame, and only the later position is seen.
  pointer.Move({120, 220});
  pointer.Move({140, 240});
  EXPECT_EQ(Frame(), "H");
  EXPECT_EQ(Input::mousePosition(), Vector2(140, 240));
  pointer.Release();
  EXPECT_EQ(Frame(), "U");
  EXPECT_EQ(Frame(), "-");
  EXPECT_EQ(Input::mousePosition(), Vector2(140, 240));
}

TEST_F(InputTest, APressAndReleaseQueuedTogetherTakeOneFrameEach) {
  PointerSource& pointer = Input::pointer();
  pointer.Press({10, 10});
  pointer.Move({30, 30});
  pointer.Release();
  pointer.Release();        // ignored: already up
  pointer.Press({50, 50});
  pointer.Press({60, 60});  // ignored: already held
  // The first frame stops after the press at (10, 10). The second takes the move and the release,
  // hence "U" at (30, 30). The third takes the next press, and the fourth finds nothing new, so
  // the button stays held.
  std::vector<std::string> frames;
  std::vector<Vector2> positions;
  for (int i = 0; i < 4; ++i) {
    frames.push_back(Frame());
    positions.push_back(Input::mousePosition());
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"DH", "U", "DH", "H"}));
  EXPECT_EQ(positions, (std::vector<Vector2>{{10, 10}, {30, 30}, {50, 50}, {50, 50}}));
  EXPECT_TRUE(pointer.empty());
}

TEST_F(InputTest, ACapturedPressIsHiddenFromTheGameUntilTheNextPress) {
  auto& input = engine->GetModule<InputModule>();
  input.source().Press({1, 1});
  Step();
  // Capturing comes after the step that took in the press, so it hides a press already under way.
  input.Capture();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  input.source().Release();
  EXPECT_EQ(Frame(), "-");
  EXPECT_TRUE(input.wentUp());
  input.source().Press({2, 2});
  EXPECT_EQ(Frame(), "DH");
}

}  // namespace
