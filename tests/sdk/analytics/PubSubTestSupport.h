#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ServiceAccountKey.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"
#include "tools/pubsub_sink/PubSubSink.h"

namespace analytics_testing {

// A fresh engine with the publisher's settings pointed at a loopback sink
// (FOOTBALL_PUBSUB_SETTINGS), the analytics wall clock held at `now`, and a
// resource folder of the test's own for the key file.
class PubSubTest : public testing_support::EngineTest {
 protected:
  PubSubTest();
  ~PubSubTest() override;

  // A sink that trusts the test's service account (HTTPS), or an emulator.
  static std::unique_ptr<tools::PubSubSink> MakeSink(bool tls);
  // Settings with the sink's endpoints; caBundle and the token endpoint as
  // given (the sink's by default).
  void WriteSettings(const tools::PubSubSink& target, std::optional<std::string> caBundle = std::nullopt,
                     const std::string& password = ServiceAccountKey::PASSWORD,
                     std::optional<std::string> tokenEndpoint = std::nullopt);
  // Puts `keyFile` (none: no file) where the publisher reads it.
  void UseKey(const std::string* keyFile);
  // Steps frames until `done` holds or `seconds` of real time pass.
  bool StepUntil(const std::function<bool()>& done, double seconds = 10);
  // Steps frames for `seconds` of real time.
  void StepFor(double seconds);
  // No log line holds `secret`.
  bool LogHolds(const std::string& secret) const;

  std::chrono::system_clock::time_point now;
  std::unique_ptr<tools::PubSubSink> sink = MakeSink(true);
  testing_support::TempDir resourcesFolder;
  std::optional<ResourcesWithKey> resources;
};

}  // namespace analytics_testing
