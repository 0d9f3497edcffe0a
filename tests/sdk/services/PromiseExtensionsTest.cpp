/*
 * Tests promise continuations that are moved to the main thread. A source promise is settled,
 * sometimes on another thread, and the handler then waits in a MainThreadExecutor queue until Step
 * plays a frame. The promise handed back settles according to the handler, or straight away when
 * the handler does not apply or its outcome does not matter. Then and Catch on a settled promise
 * call back at once, which the tests use to read values out.
 */
#include "sdk/services/PromiseExtensions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineTest.h"

using namespace sdk;
using platform::Promise;

namespace {

class PromiseExtensionsTest : public testing_support::EngineTest {
 protected:
  // The host must exist before a promise is settled on another thread, because queueing from there
  // does not create one and the handler would never run.
  PromiseExtensionsTest() { MainThreadExecutor::initMainThread(true); }
};

std::exception_ptr Failure(const char* text) { return std::make_exception_ptr(std::runtime_error(text)); }

TEST_F(PromiseExtensionsTest, ThenInMainThreadRunsInTheNextFrameUpdate) {
  Promise<int> source;
  std::thread::id ranOn;
  int seen = 0, passed = 0;
  auto result = PromiseExtensions::ThenInMainThread(source, [&](int v) {
    ranOn = std::this_thread::get_id();
    seen = v;
  });
  result.Then([&](int v) { passed = v; });
  // The join makes sure that Resolve has finished, so a handler that ran directly on that thread
  // would show up in the next check.
  std::thread([&] { source.Resolve(5); }).join();
  EXPECT_EQ(seen, 0);
  EXPECT_TRUE(result.IsPending());
  Step();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(seen, 5);
  // The handler returns nothing, so the result passes on the source's own value.
  EXPECT_EQ(passed, 5);
}

TEST_F(PromiseExtensionsTest, ThenInMainThreadFollowsThePromiseItsFunctionReturns) {
  Promise<int> source;
  Promise<std::string> inner;
  auto result = PromiseExtensions::ThenInMainThread(source, [&](int v) {
    EXPECT_EQ(v, 2);
    return inner;
  });
  Promise<void> trigger;
  auto fromVoid = PromiseExtensions::ThenInMainThread(trigger, [] { return Promise<int>::Resolved(9); });
  source.Resolve(2);
  trigger.Resolve();
  Step();
  // The frame has run the function, but the result now depends on the promise it returned, and
  // inner is still open.
  EXPECT_TRUE(result.IsPending());
  inner.Resolve("done");
  std::string value;
  result.Then([&](const std::string& s) { value = s; });
  // No Step since inner was resolved: once the function has run, the result follows inner without
  // waiting for another frame.
  EXPECT_EQ(value, "done");
  EXPECT_TRUE(fromVoid.IsResolved());

  Promise<int> failing;
  auto failed = PromiseExtensions::ThenInMainThread(failing, [](int) { return Promise<int>::Rejected(Failure("inner")); });
  failing.Resolve(1);
  Step();
  EXPECT_TRUE(failed.IsRejected());
}

TEST_F(PromiseExtensionsTest, HandlerThatThrowsOnTheMainThreadRejectsTheResult) {
  // Reads the error text of a rejected promise. If the promise is not rejected, the callback is
  // not called and the text stays empty, so the comparison fails.
  auto Message = [](const auto& promise) {
    std::string text;
    promise.Catch([&](const std::exception_ptr& e) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& error) {
        text = error.what();
      }
    });
    return text;
  };
  auto action = PromiseExtensions::ThenInMainThread(Promise<int>::Resolved(1), [](int) -> void {
    throw std::runtime_error("action");
  });
  auto function = PromiseExtensions::ThenInMainThread(Promise<void>::Resolved(), []() -> Promise<int> {
    throw std::runtime_error("function");
  });
  auto handler = PromiseExtensions::CatchInMainThread(Promise<int>::Rejected(Failure("source")),
                                                      [](const std::exception_ptr&) { throw std::runtime_error("handler"); });
  // One frame serves both queues: the two Then handlers run in the update and the Catch handler in
  // the late update.
  Step();
  EXPECT_EQ(Message(action), "action");
  EXPECT_EQ(Message(function), "function");
  // The error thrown by the handler takes the place of the original "source" error.
  EXPECT_EQ(Message(handler), "handler");
}

TEST_F(PromiseExtensionsTest, RejectionPassesThroughAtOnce) {
  Promise<int> source;
  bool called = false;
  auto result = PromiseExtensions::ThenInMainThread(source, [&](int) { called = true; });
  source.Reject(Failure("no"));
  EXPECT_TRUE(result.IsRejected());  // without waiting for a frame
  // Plays a frame to show that the handler was not left in the queue.
  Step();
  EXPECT_FALSE(called);
}

TEST_F(PromiseExtensionsTest, CatchInMainThreadRunsInTheLateUpdate) {
  Promise<void> source;
  std::vector<std::string> calls;
  auto result = PromiseExtensions::CatchInMainThread(source, [&](const std::exception_ptr&) { calls.push_back("catch"); });
  source.Reject(Failure("lost"));
  // Queued after the rejection yet expected first, which shows that the catch handler waits for
  // the late update.
  MainThreadExecutor::ExecuteInUpdate([&] { calls.push_back("update"); });
  EXPECT_TRUE(result.IsPending());
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"update", "catch"}));
  // Running the handler does not turn the failure into a success: the result stays rejected.
  EXPECT_TRUE(result.IsRejected());

  auto passed = PromiseExtensions::CatchInMainThread(Promise<int>::Resolved(3), [&](const std::exception_ptr&) {
    calls.push_back("not called");
  });
  // With nothing to catch, the resolved state passes through without a frame.
  EXPECT_TRUE(passed.IsResolved());
}

TEST_F(PromiseExtensionsTest, FinallyInMainThreadDoesNotHoldTheResult) {
  int runs = 0;
  auto resolved = PromiseExtensions::FinallyInMainThread(Promise<int>::Resolved(1), [&] { ++runs; });
  auto rejected = PromiseExtensions::FinallyInMainThread(Promise<int>::Rejected(Failure("x")), [&] { ++runs; });
  // Both results are settled before the callback has run. Code that follows such a result
  // therefore cannot count on the cleanup being done.
  EXPECT_TRUE(resolved.IsResolved());
  EXPECT_TRUE(rejected.IsRejected());
  EXPECT_EQ(runs, 0);
  Step();
  EXPECT_EQ(runs, 2);
}

}  // namespace
