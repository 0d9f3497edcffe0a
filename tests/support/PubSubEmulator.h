#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testing_support {

// Google's Pub/Sub emulator as a child process on a free loopback port, with
// the REST calls a test needs: topics and subscriptions of one project, and
// pulls. Starting takes seconds (a JVM), so a test program shares one
// (Shared()); tests keep apart by their own subscriptions.
class PubSubEmulator {
 public:
  static inline const std::string PROJECT = "vantor-api";

  struct Message {
    std::string id;  // the emulator's messageId
    std::map<std::string, std::string> attributes;
  };

  // The emulator's launcher under the cloud SDK; none when it is not installed.
  static std::optional<std::filesystem::path> Launcher();
  // Why a test that needs the emulator is skipped, or empty when it is installed.
  static std::string MissingReason();
  // The program's emulator, started at the first call (std::runtime_error
  // when it does not answer) and stopped at the program's exit.
  static PubSubEmulator& Shared();

  // Starts it and waits up to 120 s for it to answer.
  explicit PubSubEmulator(const std::filesystem::path& launcher);
  ~PubSubEmulator();
  PubSubEmulator(const PubSubEmulator&) = delete;
  PubSubEmulator& operator=(const PubSubEmulator&) = delete;

  // host:port for PUBSUB_EMULATOR_HOST.
  std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(_port); }
  // Creates the topic unless it exists.
  void CreateTopic(const std::string& topic);
  // A new subscription `name` on `topic`: it gets what is published from now on.
  void CreateSubscription(const std::string& topic, const std::string& name);
  // Pulls and acknowledges until a pull comes back empty.
  std::vector<Message> PullAll(const std::string& subscription);
  // Stops it (SIGTERM, then SIGKILL after 10 s); the destructor calls it.
  void Stop();

 private:
  // The status and body of a REST call; throws when no answer comes.
  std::pair<int, std::string> Call(const std::string& method, const std::string& path, const std::string& body);

  TempDir _folder;  // the emulator's data and log
  int _port = 0;
  pid_t _pid = -1;
};

}  // namespace testing_support
