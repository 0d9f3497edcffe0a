#include <gtest/gtest.h>

#include "engine/core/StaticState.h"

namespace {

// Every test program runs all its tests in one process, in any order
// (--gtest_shuffle --gtest_repeat), so process-wide state goes back to launch
// after each test, once its fixture is gone. Registered at start-up: every
// test program of the engine and the layers above links this file.
class ResetStaticState : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { engine::StaticState::ResetForTests(); }
};

const bool g_registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ResetStaticState);
  return true;
}();

}  // namespace
