/*
 * Builds and tears down the surroundings in which the publisher tests run: a settings file named
 * by an environment variable, a key file in a private resource folder, a held wall clock and a
 * local sink. The constructor leaves a working setup, and a test may call WriteSettings or UseKey
 * again before it starts the publisher. StepUntil then drives frames while network and key work
 * goes on in other threads. The destructor stops that work while the sink and the folders still
 * exist.
 */
#include "PubSubTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/json/Json.h"
#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/analytics/HttpClientManager.h"
#include "sdk/analytics/PubSubSettings.h"
#include "sdk/analytics/PubSubWrapper.h"
#include "sdk/analytics/UtcClock.h"
#include "sdk/services/MainThreadExecutor.h"

namespace analytics_testing {

// Cut to whole seconds, so token times computed from it compare exactly.
PubSubTest::PubSubTest()
    : now(std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now())) {
  engine::Debug::SetStderrEnabled(false);
  sdk::RegisterAnalyticsTypes();
  sdk::MainThreadExecutor::initMainThread(true);
  // Reads the member at each call, so a test moves the clock by changing `now`.
  sdk::UtcClock::SetForTests([this] { return now; });
  UseKey(&ServiceAccountKey::Get().legacyP12);
  WriteSettings(*sink);
}

PubSubTest::~PubSubTest() {
  sdk::PubSubWrapper::ResetForTests();  // joins a key read before the folder goes
  sdk::HttpClientManager::ResetForTests();  // closes the kept-open connection, which the sink would wait for
  unsetenv(sdk::PubSubSettings::ENVIRONMENT_VARIABLE.c_str());
  unsetenv(sdk::PubSubWrapper::EMULATOR_VARIABLE.c_str());
  engine::Debug::SetStderrEnabled(true);
}

std::unique_ptr<tools::PubSubSink> PubSubTest::MakeSink(bool tls) {
  tools::PubSubSinkOptions options;
  options.tls = tls;
  options.serviceAccount = ServiceAccountKey::EMAIL;
  options.certificatePem = ServiceAccountKey::Get().certificatePem;
  return std::make_unique<tools::PubSubSink>(options);
}

// A second call overwrites the same file, so the last settings win.
void PubSubTest::WriteSettings(const tools::PubSubSink& target, std::optional<std::string> caBundle,
                               const std::string& password, std::optional<std::string> tokenEndpoint) {
  const std::filesystem::path file = dataFolder.path() / "pubsub-settings.json";
  platform::Json settings = {{"keyFilePassword", password},
                             {"serviceAccount", ServiceAccountKey::EMAIL},
                             {"pubSubEndpoint", target.BaseUrl()},
                             {"tokenEndpoint", tokenEndpoint.value_or(target.TokenUrl())},
                             {"caBundle", caBundle.value_or(target.CaFile())}};
  std::ofstream(file) << settings.dump();
  setenv(sdk::PubSubSettings::ENVIRONMENT_VARIABLE.c_str(), file.c_str(), 1);
}

void PubSubTest::UseKey(const std::string* keyFile) {
  // The old object was built on this folder, so it goes before the folder is deleted.
  resources.reset();
  std::filesystem::remove_all(resourcesFolder.path());
  // remove_all deletes the folder itself as well as its contents.
  std::filesystem::create_directories(resourcesFolder.path());
  resources.emplace(resourcesFolder.path(), keyFile);
}

// The condition is tested before the first step and again before the deadline, so a result from
// the last step still counts. The limit uses the standard clock, not SteadyClock, and therefore
// still ends the wait when a test holds SteadyClock still.
bool PubSubTest::StepUntil(const std::function<bool()>& done, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void PubSubTest::StepFor(double seconds) {
  // The condition never holds, so this always runs to the deadline and the false result is of no
  // interest.
  StepUntil([] { return false; }, seconds);
}

// Returns true when some line contains the text, so callers expect false. An empty text matches
// the first line there is.
bool PubSubTest::LogHolds(const std::string& secret) const {
  for (const auto& line : log) {
    if (line.message.find(secret) != std::string::npos) return true;
  }
  return false;
}

}  // namespace analytics_testing
