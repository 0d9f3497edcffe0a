/*
 * Runs the Pub/Sub emulator as a child process in its own process group and talks to it over
 * loopback HTTP. The constructor picks a port, forks and polls until an HTTP answer arrives, so
 * the REST helpers can be used as soon as it returns. They go through Call, which throws when no
 * answer comes and otherwise hands back the status and body. The shared state is the process id:
 * positive while there is a child to stop, and -1 after Stop, which makes a second stop do
 * nothing.
 */
#include "support/PubSubEmulator.h"

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/json/Json.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kLauncher = "platform/pubsub-emulator/bin/cloud-pubsub-emulator";
const std::filesystem::path kDebianSdkRoot = "/usr/lib/google-cloud-sdk";

// What `gcloud` says its installation root is; empty when it is not there.
std::string SdkRootFromGcloud() {
  // Without gcloud the shell prints nothing to stdout, so the result is empty. pclose as the
  // deleter also waits for the shell.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(
      popen("gcloud info --format='value(installation.sdk_root)' 2>/dev/null", "r"), pclose);
  if (!pipe) return {};
  std::string root;
  // A line longer than 511 characters arrives in pieces, which the loop joins.
  std::array<char, 512> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), pipe.get())) root += chunk.data();
  while (!root.empty() && (root.back() == '\n' || root.back() == '\r')) root.pop_back();
  return root;
}

// A loopback port nothing listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port asks the kernel to choose a free one; getsockname then reads back which it
  // was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("no free loopback port");
  }
  close(fd);
  return ntohs(address.sin_port);
}

// Polls every 20 ms, and at least once even for a zero wait. True means the child has been reaped,
// so its pid must not be signalled or waited for again.
bool Exited(pid_t pid, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  do {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

}  // namespace

std::optional<std::filesystem::path> PubSubEmulator::Launcher() {
  for (const std::filesystem::path& root : {std::filesystem::path(SdkRootFromGcloud()), kDebianSdkRoot}) {
    // An empty root would leave kLauncher relative, to be looked up under the current folder.
    if (root.empty()) continue;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(root / kLauncher, ignored)) return root / kLauncher;
  }
  return std::nullopt;
}

std::string PubSubEmulator::MissingReason() {
  if (Launcher()) return {};
  return "Google's Pub/Sub emulator is not installed (no " + kLauncher.string() +
         " under the cloud SDK root; Debian package google-cloud-cli-pubsub-emulator)";
}

PubSubEmulator& PubSubEmulator::Shared() {
  // Stays null when the launcher is missing or the constructor throws, so the next call tries
  // again.
  static std::unique_ptr<PubSubEmulator> shared;
  if (!shared) {
    std::optional<std::filesystem::path> launcher = Launcher();
    if (!launcher) throw std::runtime_error(MissingReason());
    shared = std::make_unique<PubSubEmulator>(*launcher);
  }
  return *shared;
}

PubSubEmulator::PubSubEmulator(const std::filesystem::path& launcher) : _port(FreePort()) {
  // The strings are built before the fork, so the child need not allocate memory between fork and
  // exec, where another thread's heap lock could be stuck.
  const std::string log = (_folder.path() / "emulator.log").string();
  const std::string host = "--host=127.0.0.1";
  const std::string port = "--port=" + std::to_string(_port);
  const std::string data = "--dir=" + (_folder.path() / "data").string();
  _pid = fork();
  if (_pid < 0) throw std::runtime_error("cannot start the Pub/Sub emulator");
  if (_pid == 0) {
    setpgid(0, 0);  // the launcher's JVM goes with it at the stop
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, STDIN_FILENO);
    execl(launcher.c_str(), launcher.c_str(), host.c_str(), port.c_str(), data.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. The polling parent then sees the child gone and throws
    // without waiting out the 120 s.
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever runs first; once the child has
  // called exec, this call merely fails.
  setpgid(_pid, _pid);
  const auto until = std::chrono::steady_clock::now() + 120s;
  httplib::Client client("127.0.0.1", _port);
  client.set_connection_timeout(1s);
  // Any HTTP status counts as an answer; the result is false only when no response came.
  while (!client.Get("/")) {
    const bool exited = waitpid(_pid, nullptr, WNOHANG) == _pid;
    if (exited || std::chrono::steady_clock::now() > until) {
      // The child is already reaped and its pid may be reused, so Stop must not signal it.
      if (exited) _pid = -1;
      // A constructor that throws gets no destructor call, so the child is stopped here.
      Stop();
      throw std::runtime_error("the Pub/Sub emulator did not answer on port " + std::to_string(_port) +
                               " (its log: " + log + ")");
    }
    std::this_thread::sleep_for(100ms);
  }
}

// Runs before the members are destroyed, so the emulator is stopped before _folder removes its
// data.
PubSubEmulator::~PubSubEmulator() { Stop(); }

void PubSubEmulator::Stop() {
  // Also guards the negation below: 0 would signal the caller's own group, and -1 would become
  // process 1.
  if (_pid <= 0) return;
  kill(-_pid, SIGTERM);
  if (!Exited(_pid, 10s)) {
    kill(-_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
  }
  _pid = -1;
}

std::pair<int, std::string> PubSubEmulator::Call(const std::string& method, const std::string& path,
                                                 const std::string& body) {
  httplib::Client client("127.0.0.1", _port);
  client.set_connection_timeout(5s);
  client.set_read_timeout(30s);
  httplib::Result result = method == "PUT" ? client.Put(path, body, "application/json")
                                           : client.Post(path, body, "application/json");
  if (!result) {
    throw std::runtime_error(method + " " + path + " got no answer from the Pub/Sub emulator: " +
                             httplib::to_string(result.error()));
  }
  return {result->status, result->body};
}

void PubSubEmulator::CreateTopic(const std::string& topic) {
  auto [status, body] = Call("PUT", "/v1/projects/" + PROJECT + "/topics/" + topic, "{}");
  // 409 means that the topic already exists, which is fine here.
  if (status != 200 && status != 409) throw std::runtime_error("creating topic " + topic + ": " + body);
}

void PubSubEmulator::CreateSubscription(const std::string& topic, const std::string& name) {
  const platform::Json request = {{"topic", "projects/" + PROJECT + "/topics/" + topic}};
  auto [status, body] = Call("PUT", "/v1/projects/" + PROJECT + "/subscriptions/" + name, request.dump());
  // 409 fails here, unlike for a topic: an older subscription could still hold messages from
  // before this call.
  if (status != 200) throw std::runtime_error("creating subscription " + name + ": " + body);
}

std::vector<PubSubEmulator::Message> PubSubEmulator::PullAll(const std::string& subscription) {
  const std::string path = "/v1/projects/" + PROJECT + "/subscriptions/" + subscription;
  std::vector<Message> pulled;
  for (;;) {
    auto [status, body] = Call("POST", path + ":pull", R"({"maxMessages":1000,"returnImmediately":true})");
    if (status != 200) throw std::runtime_error("pulling " + subscription + ": " + body);
    const platform::Json answer = platform::ParseJson(body);
    if (!answer.contains("receivedMessages") || answer["receivedMessages"].empty()) return pulled;
    platform::Json acks = platform::Json::array();
    for (const platform::Json& received : answer["receivedMessages"]) {
      const platform::Json& message = received["message"];
      Message one{message.value("messageId", ""), {}};
      if (message.contains("attributes")) {
        for (const auto& [key, value] : message["attributes"].items()) one.attributes[key] = value.get<std::string>();
      }
      pulled.push_back(std::move(one));
      acks.push_back(received["ackId"]);
    }
    // Acknowledged before the next pull, since unacknowledged messages are delivered again after
    // their deadline.
    Call("POST", path + ":acknowledge", platform::Json{{"ackIds", acks}}.dump());
  }
}

}  // namespace testing_support
