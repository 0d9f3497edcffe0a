#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/StaticState.h"

namespace {

// Every test program runs all its tests in one process, in any order
// (--gtest_shuffle --gtest_repeat), so process-wide state goes back to launch
// after each test, once its fixture is gone.
class ResetStaticState : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { engine::StaticState::ResetForTests(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetStaticState);
  return RUN_ALL_TESTS();
}
