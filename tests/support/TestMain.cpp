#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
  return RUN_ALL_TESTS();
}
