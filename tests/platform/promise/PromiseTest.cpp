/*
 * Describes how promises settle, chain and combine. A handler's return value, returned promise or
 * exception decides the result of the step it belongs to, and a failure travels down a chain until
 * a Catch sees it. Handlers run inside the call that settles the promise, so most checks can
 * follow directly without waiting. The threaded tests then show which thread runs a handler, that
 * only one settler wins, and that All keeps list order.
 */
#include "platform/promise/Promise.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Rethrowing is the way to reach the text behind an exception_ptr. The pointer must not be null,
// and a type not derived from std::exception passes on to the caller.
std::string Message(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
}

TEST(PromiseTest, ThenTransformsChainsAndPassesFailuresOn) {
  Promise<int> source;
  Promise<std::string> inner;
  std::vector<std::string> seen;

  // The second handler returns a promise, yet the result is a Promise<std::string> and not a
  // nested one: it settles when inner does.
  Promise<std::string> chained = source.Then([](int v) { return v * 2; })
                                     .Then([&](int v) {
                                       seen.push_back("doubled " + std::to_string(v));
                                       return inner;
                                     });
  Promise<void> done = chained.Then([&](const std::string& s) { seen.push_back(s); });

  // Runs the first two handlers before returning: 21 becomes 42 and "doubled 42" is recorded,
  // while the last handler still waits for inner.
  source.Resolve(21);
  EXPECT_TRUE(chained.IsPending());  // waits for the promise the handler returned
  inner.Resolve("inner");
  EXPECT_TRUE(done.IsResolved());
  EXPECT_EQ(seen, (std::vector<std::string>{"doubled 42", "inner"}));

  Promise<int> failing;
  bool called = false;
  std::string caught;
  // Neither Then may run; the failure passes both and reaches the Catch at the end.
  failing.Then([&](int) { called = true; })
      .Then([&] { called = true; })
      .Catch([&](const std::exception_ptr& e) { caught = Message(e); });
  failing.Reject(std::runtime_error("down"));
  EXPECT_FALSE(called);
  EXPECT_EQ(caught, "down");
}

TEST(PromiseTest, HandlerThatThrowsRejectsItsResult) {
  auto viaThen = Promise<int>::Resolved(1).Then([](int) -> int { throw std::logic_error("then"); });
  // The handler throws before there is a promise to follow, so the error must land in the outer
  // result.
  auto viaInner = Promise<void>::Resolved().Then([]() -> Promise<int> { throw std::logic_error("inner"); });
  // The new error replaces the one being handled: the loop below expects "catch" and not "first".
  auto viaCatch = Promise<int>::Rejected(std::make_exception_ptr(std::runtime_error("first")))
                      .Catch([](const std::exception_ptr&) { throw std::logic_error("catch"); });
  auto viaFinally = Promise<int>::Resolved(1).Finally([] { throw std::logic_error("finally"); });

  for (auto [promise, text] : {std::pair{viaThen, "then"}, {viaCatch, "catch"}, {viaFinally, "finally"}}) {
    std::string caught;
    promise.Catch([&](const std::exception_ptr& e) { caught = Message(e); });
    EXPECT_EQ(caught, text);
  }
  EXPECT_TRUE(viaInner.IsRejected());
}

TEST(PromiseTest, CatchAndFinallyLeaveTheOutcomeAsItWas) {
  int finallyRuns = 0;
  bool catchCalled = false;
  int value = 0;
  Promise<int>::Resolved(7)
      .Catch([&](const std::exception_ptr&) { catchCalled = true; })
      .Finally([&] { ++finallyRuns; })
      .Then([&](int v) { value = v; });
  EXPECT_FALSE(catchCalled);
  EXPECT_EQ(value, 7);

  std::string caught;
  Promise<void>::Rejected(std::make_exception_ptr(std::runtime_error("lost")))
      .Finally([&] { ++finallyRuns; })
      .Catch([&](const std::exception_ptr& e) { caught = Message(e); });
  // Finally ran once after a success and once after a failure, and changed neither outcome.
  EXPECT_EQ(finallyRuns, 2);
  EXPECT_EQ(caught, "lost");
}

TEST(PromiseTest, SettlesOnlyOnce) {
  Promise<int> p;
  int calls = 0;
  p.Then([&](int) { ++calls; });
  // The return value tells whether this call was the one that settled the promise.
  EXPECT_TRUE(p.Resolve(1));
  EXPECT_FALSE(p.Resolve(2));
  EXPECT_FALSE(p.Reject(std::runtime_error("late")));
  EXPECT_TRUE(p.IsResolved());
  EXPECT_EQ(calls, 1);
  // A null exception is refused as a bad argument even though the promise is already settled and
  // would otherwise just answer false.
  EXPECT_THROW(p.Reject(std::exception_ptr()), std::invalid_argument);
}

TEST(PromiseTest, ContinuationsRunOnTheSettlingThreadOrAtOnceWhenSettled) {
  Promise<int> p;
  std::thread::id pendingRanOn;
  p.Then([&](int) { pendingRanOn = std::this_thread::get_id(); });
  std::thread::id settler;
  std::thread t([&] {
    settler = std::this_thread::get_id();
    p.Resolve(1);
  });
  // The join orders the other thread's writes before the reads below, so plain variables are
  // enough for the ids.
  t.join();
  EXPECT_EQ(pendingRanOn, settler);

  std::thread::id lateRanOn;
  p.Then([&](int) { lateRanOn = std::this_thread::get_id(); });
  EXPECT_EQ(lateRanOn, std::this_thread::get_id());
}

TEST(PromiseTest, ConcurrentSettlersHaveExactlyOneWinner) {
  for (int round = 0; round < 50; ++round) {
    Promise<int> p;
    std::atomic<int> wins{0}, calls{0};
    // Either outcome counts once: a value runs the first handler and passes the Catch by, a
    // failure skips the first and runs the second.
    p.Then([&](int) { ++calls; }).Catch([&](const std::exception_ptr&) { ++calls; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
      threads.emplace_back([&, i] {
        // Threads 1 and 3 resolve, 0 and 2 reject, so both kinds of settling compete in each
        // round.
        bool won = i % 2 ? p.Resolve(i) : p.Reject(std::runtime_error("x"));
        if (won) ++wins;
        // Adds a continuation while other threads may still be settling, so registration is part
        // of the race as well.
        p.Finally([] {});
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(calls, 1);
  }
}

TEST(PromiseTest, AllGathersValuesInListOrder) {
  std::vector<Promise<int>> list(3);
  std::vector<int> values;
  Promise<int>::All(list).Then([&](const std::vector<int>& v) { values = v; });

  std::vector<std::thread> threads;
  // Starts the threads in the order 2, 0, 1. Each value must still end up at its place in the
  // list, whichever thread finishes first.
  for (int i : {2, 0, 1}) threads.emplace_back([&list, i] { list[static_cast<size_t>(i)].Resolve(i * 10); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(values, (std::vector<int>{0, 10, 20}));

  // With an empty list no later event could settle the result, so it has to be resolved from the
  // start.
  EXPECT_TRUE(Promise<int>::All({}).IsResolved());
  EXPECT_TRUE(Promise<void>::All({}).IsResolved());

  std::vector<Promise<void>> voids(2);
  auto all = Promise<void>::All(voids);
  std::string caught;
  all.Catch([&](const std::exception_ptr& e) { caught = Message(e); });
  // The failure that comes first in time decides, not the one that comes first in the list; the
  // later rejection changes nothing.
  voids[1].Reject(std::runtime_error("second"));
  voids[0].Reject(std::runtime_error("first"));
  EXPECT_EQ(caught, "second");
}

}  // namespace
}  // namespace platform
