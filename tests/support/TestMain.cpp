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

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FOOTBALL_THREAD_SANITIZER
#endif
#elif defined(__SANITIZE_THREAD__)
#define FOOTBALL_THREAD_SANITIZER
#endif

#ifdef FOOTBALL_THREAD_SANITIZER
// The loopback test servers run on the packaged cpp-httplib, built without the
// thread sanitizer, which then cannot see that library's own synchronisation.
extern "C" const char* __tsan_default_suppressions() { return "race:libcpp-httplib.so\n"; }
#endif

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetStaticState);
  return RUN_ALL_TESTS();
}
