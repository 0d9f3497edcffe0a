#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sdk/analytics/OutboxSettings.h"

struct sqlite3;

namespace sdk {

// The publisher's durable outbox: every request body is stored in its own
// SQLite file (FILE_NAME in the data folder, WAL) before it is sent, and
// leaves it only once delivered or refused for good. The oldest stored one is
// handed to the sender, one at a time, in storing order (what a previous run
// left comes first); a failure keeps it and the next attempt waits a back-off
// (1 s doubling to 5 minutes, jittered) counted on the steady clock. Over
// its limits the oldest stored requests go, with one warning for the
// overflow.
//
// The file is read and written on the outbox's own thread only; Add and
// Complete just hand over. The sender and the warnings run on the main
// thread, through the main-thread executor.
class AnalyticsOutbox {
 public:
  static inline const std::string FILE_NAME = "analytics-outbox.db";
  static constexpr std::chrono::milliseconds FIRST_BACKOFF{1000};
  static constexpr std::chrono::milliseconds MAX_BACKOFF{5 * 60 * 1000};

  struct Entry {
    int64_t id = 0;
    std::string route;
    std::string body;
  };
  enum class Outcome {
    Delivered,  // 2xx: removed
    Refused,    // a 4xx that would never succeed: removed
    Failed,     // kept, sent again after the back-off
  };
  // Called on the main thread with the entry to send; the call's result is
  // reported back through Complete (exactly once per entry handed out).
  using Sender = std::function<void(const Entry& entry)>;

  // Opens (or makes) the file in `folder`; std::runtime_error naming the
  // file when it cannot be used.
  AnalyticsOutbox(const std::filesystem::path& folder, OutboxSettings settings, Sender sender);
  // Stores what was added, then stops; an entry still out stays stored.
  ~AnalyticsOutbox();
  AnalyticsOutbox(const AnalyticsOutbox&) = delete;
  AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

  // Any thread; never waits for the disk.
  void Add(std::string route, std::string body);
  void Complete(int64_t id, Outcome outcome);
  // Waits until what was added and completed so far is written; the stored
  // entries' count.
  size_t StoredCount();

  // The messages ({"attributes": ...} objects) in a publish body.
  static int64_t CountMessages(const std::string& body);

 private:
  struct Added {
    std::string route;
    std::string body;
  };
  struct Completion {
    int64_t id;
    Outcome outcome;
  };
  using Clock = std::chrono::steady_clock;

  void Run();
  void Store(std::vector<Added>& added);
  void Apply(const Completion& completion);
  void DropOverLimits();
  std::optional<Entry> Oldest();
  void Exec(const char* sql);

  const OutboxSettings _settings;
  const Sender _sender;
  std::filesystem::path _file;
  sqlite3* _db = nullptr;  // the outbox thread's only, after construction

  // The outbox thread's only.
  int64_t _messages = 0;
  int64_t _bytes = 0;
  int64_t _rows = 0;
  bool _out = false;  // an entry is with the sender
  int _failures = 0;
  Clock::time_point _nextAttempt;
  struct Overflow {
    std::atomic<int64_t> requests{0};
    std::atomic<int64_t> messages{0};
  };
  std::shared_ptr<Overflow> _overflow;  // the current overflow's drops (none until the outbox next overflows)
  std::mt19937 _jitter{std::random_device{}()};

  std::mutex _lock;  // guards the fields below
  std::condition_variable _wake;
  std::condition_variable _stored;
  std::vector<Added> _added;
  std::vector<Completion> _completed;
  bool _stopping = false;
  uint64_t _handedIn = 0;  // adds and completions
  uint64_t _written = 0;   // of those, the ones the file has
  size_t _rowsSeen = 0;
  std::thread _thread;
};

}  // namespace sdk
