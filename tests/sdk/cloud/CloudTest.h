#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <string>

#include "engine/core/Resources.h"
#include "engine/net/Network.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/cloud/RequestsPool.h"
#include "sdk/cloud/SDK.h"
#include "sdk/cloud/WorkspaceSettings.h"
#include "sdk/data/DataCache.h"
#include "platform/promise/Promise.h"
#include "sdk/cloud/MemberController.h"
#include "support/EngineTest.h"
#include "tools/test_backend/TestBackend.h"

// A launch on a fresh data folder with the loopback backend standing in for
// the workspace's server: the settings name the LOCAL server
// "backend.test" (so http://backend.test:3000), which the HTTP client
// connects to the backend's ephemeral port; "backend.invalid" and the
// production host have no address.
class CloudTest : public testing_support::EngineTest {
 protected:
  CloudTest() {
    // Loaded assets outlive a test; the write-back test changes the shipped application's record.
    engine::Resources::ClearCache();
    engine::Debug::SetStderrEnabled(false);
    platform::HttpClientSettings settings;
    settings.resolve["backend.invalid"] = "";
    settings.resolve[sdk::WorkspaceSettings::ProductionHost()] = "";
    settings.connectTo["backend.test:3000"] = "127.0.0.1:" + std::to_string(backend.port());
    engine::Network::Configure(settings);
    auto workspace = std::make_shared<sdk::WorkspaceSettings>();
    workspace->Environment = sdk::ENVIRONMENT::LOCAL;
    workspace->LocalIP = "backend.test";
    sdk::WorkspaceSettings::SetInstance(workspace);
    engine->Boot();
  }

  // The app quits and starts again on the same data folder.
  void Restart() {
    engine.reset();
    engine::PreferenceStore::Close();
    sdk::DataCache::ResetForTests();
    sdk::RequestsPool::ResetForTests();
    sdk::SDK::ResetForTests();
    sdk::MemberController::ResetForTests();
    engine::PreferenceStore::Open(dataFolder.path());
    engine = std::make_unique<engine::Engine>();
    engine->Boot();
  }
  ~CloudTest() override {
    // Closes the kept-open connections, so the backend stops without waiting them out.
    engine::Network::Configure({});
    engine::Debug::SetStderrEnabled(true);
  }

  // Steps frames until the promise settles (at most `frames`, some 30 s: a
  // loaded machine can be slow to answer); the transfers run on the HTTP
  // client's thread meanwhile.
  template <class T>
  bool StepUntilSettled(const platform::Promise<T>& promise, int frames = 30000) {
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

  // The base of player and administrator calls for the shipped application.
  static std::string Base() { return "/vantor.football"; }

  tools::TestBackend backend;
};
