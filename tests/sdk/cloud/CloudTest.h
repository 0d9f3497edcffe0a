#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <string>

#include "engine/net/Network.h"
#include "platform/promise/Promise.h"
#include "sdk/cloud/MemberController.h"
#include "support/EngineTest.h"
#include "tools/test_backend/TestBackend.h"

// A fresh engine, the loopback backend, closed member sessions, and a
// resolver that knows "backend.invalid" has no address.
class CloudTest : public testing_support::EngineTest {
 protected:
  CloudTest() {
    engine::Debug::SetStderrEnabled(false);
    platform::HttpClientSettings settings;
    settings.resolve["backend.invalid"] = "";
    engine::Network::Configure(settings);
    sdk::MemberController::ResetSessions();
  }
  ~CloudTest() override {
    // Closes the kept-open connections, so the backend stops without waiting them out.
    engine::Network::Configure({});
    engine::Debug::SetStderrEnabled(true);
  }

  // Steps frames until the promise settles (at most `frames`); the
  // transfers run on the HTTP client's thread meanwhile.
  template <class T>
  bool StepUntilSettled(const platform::Promise<T>& promise, int frames = 600) {
    for (int i = 0; i < frames && promise.IsPending(); ++i) {
      Step();
      if (promise.IsPending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !promise.IsPending();
  }

  template <class T>
  std::optional<T> ValueOf(const platform::Promise<T>& promise) {
    std::optional<T> value;
    promise.Then([&](const T& v) { value = v; });
    return value;
  }

  // The failure's message, or absent when the promise did not reject.
  template <class T>
  std::optional<std::string> FailureOf(const platform::Promise<T>& promise) {
    std::optional<std::string> message;
    promise.Catch([&](const std::exception_ptr& e) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& error) {
        message = error.what();
      }
    });
    return message;
  }

  tools::TestBackend backend;
};
