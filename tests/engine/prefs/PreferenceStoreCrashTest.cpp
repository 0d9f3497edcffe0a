/*
 * Kills a process at a random moment while it writes preferences, round after round, and checks
 * that the store then holds one complete generation of values. The test binary plays both parts:
 * started with the environment variable set, it becomes the writer and never reaches the test
 * runner. The parent follows the generation numbers on a pipe, kills and reaps the child, drains
 * the pipe, and only then opens the same folder itself. The rounds share that folder, so each
 * writer counts on from the generation the last one left.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/TempDir.h"

extern char** environ;

using engine::PreferenceStore;
namespace fs = std::filesystem;

namespace {

constexpr const char* kChildVariable = "FOOTBALL_PREFS_CRASH_CHILD";
constexpr int kKeys = 40;

std::string Key(const char* kind, int i) { return kind + std::to_string(i); }
// The generation leads the value, so text left over from another generation compares unequal:
// Text(12) is "12" and 100 dots.
std::string Text(int generation) { return std::to_string(generation) + std::string(100, '.'); }

// The writer: every generation rewrites all keys (and deletes or adds one)
// then flushes and reports the generation on stdout. Bounded in time in case
// the parent dies first.
[[noreturn]] void RunWriter(const char* folder) {
  PreferenceStore::Open(folder);
  // A new folder gives 0, so the first generation reported is 1 and LastReported can use 0 for
  // "nothing yet".
  int generation = PreferenceStore::GetInt("generation");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    ++generation;
    for (int i = 0; i < kKeys; ++i) {
      PreferenceStore::SetInt(Key("int", i), generation);
      PreferenceStore::SetString(Key("text", i), Text(generation));
    }
    PreferenceStore::SetFloat("float", static_cast<float>(generation));
    // The key exists after odd generations and is gone after even ones, so a flush that applied
    // only part of its changes can also show as a key that disagrees with the parity.
    if (generation % 2) {
      PreferenceStore::SetInt("odd", generation);
    } else {
      PreferenceStore::DeleteKey("odd");
    }
    PreferenceStore::SetInt("generation", generation);
    PreferenceStore::Flush();
    // The number goes out after Flush has returned, and by a plain write: a buffered stream could
    // hold it back and lose it when the process is killed.
    std::string line = std::to_string(generation) + "\n";
    if (write(STDOUT_FILENO, line.data(), line.size()) < 0) break;
  }
  // This runs during static initialisation, before main; _exit ends the process without running
  // exit handlers or static destructors.
  _exit(0);
}

// The test program runs itself as the writer when the variable is set,
// before the test runner starts.
const bool g_isWriter = [] {
  if (const char* folder = std::getenv(kChildVariable)) RunWriter(folder);
  return false;
}();

// The parent's end of one child. Nothing here is released on destruction: the test reaps `pid` and
// closes `output` itself.
struct Writer {
  pid_t pid = -1;
  int output = -1;
  std::string received;

  // Waits up to `timeout` for more output; false on end of output or time-out.
  bool Read(std::chrono::milliseconds timeout) {
    pollfd ready{output, POLLIN, 0};
    // A time-out gives 0 and an error -1. When the child is gone poll still reports the pipe as
    // ready, and the read below then returns 0.
    if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char buffer[4096];
    ssize_t count = read(output, buffer, sizeof buffer);
    if (count <= 0) return false;
    received.append(buffer, static_cast<size_t>(count));
    return true;
  }
  // The last generation reported on a whole line, 0 for none.
  int LastReported() const {
    // Bytes after the last newline belong to an unfinished line and are ignored. For "11\n12\n1"
    // `end` is 5 and `start` is 3, which gives 12.
    size_t end = received.rfind('\n');
    if (end == std::string::npos) return 0;
    size_t start = received.rfind('\n', end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return std::stoi(received.substr(start, end - start));
  }
};

Writer StartWriter(const fs::path& folder) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order they are added, so the write end has to be copied to stdout
  // before it is closed.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);

  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) variables.emplace_back(*e);
  variables.push_back(std::string(kChildVariable) + "=" + folder.string());
  std::vector<char*> envp;
  // The pointers are taken once `variables` is complete; a later push_back could move the strings
  // and leave them dangling.
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = fs::read_symlink("/proc/self/exe").string();
  char* argv[] = {program.data(), nullptr};

  Writer writer;
  int failed = posix_spawn(&writer.pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end the pipe never reaches its end, and the loop that drains it
  // would sit out its time-out in every round.
  close(pipeEnds[1]);
  writer.output = pipeEnds[0];
  if (failed) throw std::runtime_error("posix_spawn failed");
  return writer;
}

TEST(PreferenceStoreCrashTest, AKilledWriterLeavesTheLastFlushedState) {
  testing_support::TempDir dir;
  std::vector<std::string> errors;
  int listener = engine::Debug::AddListener([&](const std::string& message, const std::string&, engine::LogLevel level) {
    if (level == engine::LogLevel::Error) errors.push_back(message);
  });
  unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicroseconds(0, 15000);

  int lastSeen = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Writer writer = StartWriter(dir.path());
    // Let it flush at least once, then kill it at a random moment.
    while (writer.LastReported() == 0 && writer.Read(std::chrono::seconds(10))) {
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    kill(writer.pid, SIGKILL);
    int status = 0;
    // Once the child is reaped it can neither write to the store nor hold a lock on it. Numbers it
    // sent before dying are still in the pipe, so the loop below reads on to the end; without that
    // `reported` could lag several generations behind the file.
    waitpid(writer.pid, &status, 0);
    while (writer.Read(std::chrono::seconds(10))) {
    }
    close(writer.output);
    // A writer that ran into its deadline or failed to write exits normally, and the round would
    // then have tested no kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";
    int reported = writer.LastReported();
    // If the last round left 57, this writer reads 57 and reports 58 first, so a smaller number
    // means that flushed data was lost.
    ASSERT_GT(reported, lastSeen);

    // The flush after the last report may have landed before the kill.
    PreferenceStore::Open(dir.path());
    int generation = PreferenceStore::GetInt("generation");
    EXPECT_TRUE(generation == reported || generation == reported + 1) << generation << " after " << reported;
    for (int i = 0; i < kKeys; ++i) {
      ASSERT_EQ(PreferenceStore::GetInt(Key("int", i)), generation);
      ASSERT_EQ(PreferenceStore::GetString(Key("text", i)), Text(generation));
    }
    EXPECT_EQ(PreferenceStore::GetFloat("float"), static_cast<float>(generation));
    EXPECT_EQ(PreferenceStore::HasKey("odd"), generation % 2 == 1);
    // The next writer is started only after the parent has let go of the store.
    PreferenceStore::Close();
    lastSeen = generation;
  }
  // In no round may the store have judged the file a killed writer left to be damaged and moved it
  // aside.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
  engine::Debug::RemoveListener(listener);
}

}  // namespace
