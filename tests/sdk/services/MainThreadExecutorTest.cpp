/*
 * Checks work that is handed to the main thread through static queues and run at set points of a
 * frame. A test queues lambdas, from its own thread or from others, then calls Step to play frames
 * and compares what the lambdas recorded in captured locals. The queues are drained through a host
 * component in the scene, so several tests also look at when that host exists, how it is replaced
 * and what happens to work queued without it. Focus callbacks travel another way:
 * Application::NotifyFocus calls them directly, with no frame in between. Nearly all lambdas
 * capture by reference, so the locals must outlive the last frame that may run them.
 */
#include "sdk/services/MainThreadExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

using namespace sdk;
using engine::LogLevel;

namespace {

// Several tests provoke errors on purpose, so stderr output is off while the fixture lives. The
// switch is static and would otherwise stay off for later tests, so the destructor turns it on
// again.
class MainThreadExecutorTest : public testing_support::EngineTest {
 protected:
  MainThreadExecutorTest() { engine::Debug::SetStderrEnabled(false); }
  ~MainThreadExecutorTest() override { engine::Debug::SetStderrEnabled(true); }
};

TEST_F(MainThreadExecutorTest, BackgroundActionsRunOnTheMainThreadNextFrameInOrder) {
  MainThreadExecutor::initMainThread(true);
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::thread producer([&] {
    for (int i = 0; i < 100; ++i) {
      MainThreadExecutor::ExecuteInUpdate([&, i] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  });
  // Joining first means all 100 actions are queued before the frame starts. The two vectors need
  // no lock, because the producer only queues and the lambdas that touch them run on the main
  // thread.
  producer.join();
  EXPECT_TRUE(order.empty());
  Step();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(threads[static_cast<size_t>(i)], std::this_thread::get_id());
  }
}

TEST_F(MainThreadExecutorTest, ActionQueuedFromAnActionRunsTheNextFrame) {
  std::vector<int64_t> frames;
  MainThreadExecutor::ExecuteInUpdate([&] {
    frames.push_back(engine::Time::frameCount());
    // Queued while the update queue is being drained. A drain that went on until the queue was
    // empty would run this in the same frame, and frames would already hold two entries after the
    // first Step.
    MainThreadExecutor::ExecuteInUpdate([&] { frames.push_back(engine::Time::frameCount()); });
  });
  Step();
  ASSERT_EQ(frames.size(), 1u);
  Step();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(MainThreadExecutorTest, EachQueueRunsAtItsPointOfTheFrame) {
  std::vector<std::string> calls;
  // Queued in the reverse of the expected order, so the result shows the order of the frame and
  // not the order of the calls.
  MainThreadExecutor::ExecuteInLateUpdate([&] { calls.push_back("late"); });
  MainThreadExecutor::ExecuteInUpdate([&] { calls.push_back("update"); });
  MainThreadExecutor::ExecuteInFixedUpdate([&] {
    calls.push_back(engine::Time::inFixedTimeStep() ? "fixed" : "fixed outside the fixed step");
  });
  Step();  // 1/60 s: no fixed step is due yet
  EXPECT_EQ(calls, (std::vector<std::string>{"update", "late"}));
  // Two frames make about 0.033 s, by which time the fixed step has come due and its action runs.
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"update", "late", "fixed"}));
}

TEST_F(MainThreadExecutorTest, FailingActionIsLoggedAndTheOthersStillRun) {
  int ran = 0;
  MainThreadExecutor::ExecuteInUpdate([&] { ++ran; });
  MainThreadExecutor::ExecuteInUpdate([] { throw std::runtime_error("boom"); });
  MainThreadExecutor::ExecuteInUpdate([&] { ++ran; });
  MainThreadExecutor::ExecuteOnApplicationFocus([](bool) { throw std::runtime_error("focus boom"); });
  MainThreadExecutor::ExecuteOnApplicationFocus([&](bool) { ++ran; });
  Step();
  EXPECT_EQ(ran, 2);
  // Counted before the focus change, because "focus boom" contains "boom" too and a match on part
  // of a message would count both.
  EXPECT_EQ(CountLog(LogLevel::Error, "boom"), 1);
  engine::Application::NotifyFocus(false);
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(CountLog(LogLevel::Error, "focus boom"), 1);
}

TEST_F(MainThreadExecutorTest, AbsentActionsFailExceptForTheFixedStep) {
  EXPECT_NO_THROW(MainThreadExecutor::ExecuteInFixedUpdate(nullptr));
  // The unary plus turns each captureless lambda into a plain function pointer. Without it the
  // four lambdas have four distinct types and cannot share one initializer list.
  for (auto queue : {+[] { MainThreadExecutor::ExecuteInUpdate(nullptr); },
                     +[] { MainThreadExecutor::ExecuteInLateUpdate(nullptr); },
                     +[] { MainThreadExecutor::ExecuteOnApplicationFocus(nullptr); },
                     +[] { MainThreadExecutor::ExecuteOnEachApplicationFocus(nullptr); }}) {
    try {
      queue();
      ADD_FAILURE() << "an absent action was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "action");
    }
  }
  // The null action given to the fixed queue was accepted above. These two frames reach a fixed
  // step and show that it does no harm there.
  Step(2);
}

TEST_F(MainThreadExecutorTest, FocusCallbacksOnceOrEveryTime) {
  std::vector<std::string> calls;
  MainThreadExecutor::ExecuteOnEachApplicationFocus([&](bool f) { calls.push_back(std::string("each1 ") + (f ? "T" : "F")); });
  MainThreadExecutor::ExecuteOnApplicationFocus([&](bool f) { calls.push_back(std::string("once ") + (f ? "T" : "F")); });
  MainThreadExecutor::ExecuteOnEachApplicationFocus([&](bool f) { calls.push_back(std::string("each2 ") + (f ? "T" : "F")); });

  engine::Application::NotifyFocus(false);
  engine::Application::NotifyFocus(true);
  // The one-time callback comes first although it was registered between the other two, and it is
  // gone by the second change. The repeating ones keep their order of registration.
  EXPECT_EQ(calls, (std::vector<std::string>{"once F", "each1 F", "each2 F", "each1 T", "each2 T"}));
}

TEST_F(MainThreadExecutorTest, DisabledHostIsReplacedByAFreshVisibleOne) {
  MainThreadExecutor::initMainThread(true);
  MainThreadExecutor* first = MainThreadExecutor::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "MainThreadExecuter");
  EXPECT_TRUE(first->gameObject().isPersistent());

  first->SetEnabled(false);
  // A disabled host no longer counts as the instance. The next call that queues from the main
  // thread makes a new one, without another initMainThread.
  EXPECT_EQ(MainThreadExecutor::instance(), nullptr);
  bool ran = false;
  MainThreadExecutor::ExecuteInUpdate([&] { ran = true; });
  MainThreadExecutor* second = MainThreadExecutor::instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->gameObject().name(), "MainThreadExecuter");
  EXPECT_FALSE(second->gameObject().hideInHierarchy());
  Step();
  EXPECT_TRUE(ran);
}

TEST_F(MainThreadExecutorTest, BackgroundQueueingMakesNoHostAndWaitsForOne) {
  ASSERT_EQ(MainThreadExecutor::instance(), nullptr);
  bool ran = false;
  std::thread([&] { MainThreadExecutor::ExecuteInUpdate([&] { ran = true; }); }).join();
  EXPECT_EQ(MainThreadExecutor::instance(), nullptr);  // scene objects are made on the main thread only
  Step();
  // With no host the frame drains nothing, yet the action is not lost: it stays queued until
  // initMainThread supplies a host and a frame passes.
  EXPECT_FALSE(ran);
  MainThreadExecutor::initMainThread(true);
  Step();
  EXPECT_TRUE(ran);
}

// Counts before it waits, so it adds one in each frame it is resumed. It has no end of its own,
// and the referenced counter must live until the routine is stopped.
engine::Routine CountFrames(int& frames) {
  while (true) {
    ++frames;
    co_await engine::WaitFrames{1};
  }
}

TEST_F(MainThreadExecutorTest, RoutinesStartNextFrameAndStopTogether) {
  int frames = 0;
  MainThreadExecutor::ExecuteRoutine(CountFrames(frames));
  EXPECT_EQ(frames, 0);
  Step();
  EXPECT_EQ(frames, 1);
  Step(2);
  EXPECT_EQ(frames, 3);
  MainThreadExecutor::StopAllRoutines();
  Step(2);
  EXPECT_EQ(frames, 3);
}

TEST_F(MainThreadExecutorTest, ManyThreadsQueueWhileTheMainThreadDrains) {
  MainThreadExecutor::initMainThread(true);
  std::atomic<bool> go{false};
  // Raised after both calls of a pass, so 4 threads × 2000 passes = 8000 means that all 16000
  // actions are in the queues.
  std::atomic<int> queued{0};
  int ran = 0;  // main thread only
  std::vector<std::thread> producers;
  for (int t = 0; t < 4; ++t) {
    producers.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 2000; ++i) {
        MainThreadExecutor::ExecuteInUpdate([&] { ++ran; });
        MainThreadExecutor::ExecuteInLateUpdate([&] { ++ran; });
        ++queued;
      }
    });
  }
  // Opens the gate for all producers together, so that queueing overlaps with the frames stepped
  // below.
  go = true;
  while (queued < 8000) Step();
  for (auto& p : producers) p.join();
  // The loop can end with actions still waiting, if the last ones were queued after the drain of
  // that frame. One more frame runs them.
  Step();
  EXPECT_EQ(ran, 16000);
}

// Queueing asks whether an engine runs; the main thread meanwhile replaces
// engines. The thread sanitizer build checks that nothing here races.
TEST_F(MainThreadExecutorTest, QueueingFromAnotherThreadWhileEnginesComeAndGo) {
  std::atomic<bool> done{false};
  std::atomic<int> queued{0};
  std::thread producer([&] {
    // The second condition makes the thread queue at least once, even if it first gets to run
    // after done was set.
    while (!done || queued == 0) {
      MainThreadExecutor::ExecuteInUpdate([] {});
      ++queued;
    }
  });
  for (int i = 0; i < 20; ++i) {
    // Destroys the old engine before the next is built. Assigning the new one directly would
    // construct it while the old one still exists.
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    MainThreadExecutor::initMainThread(true);
    Step();
  }
  done = true;
  producer.join();
  EXPECT_NE(MainThreadExecutor::instance(), nullptr);
}

}  // namespace
