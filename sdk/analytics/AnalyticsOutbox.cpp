/*
 * Keeps outgoing analytics requests in an SQLite table until they are completed or pushed out by
 * the size limits, and sends them one at a time, oldest first. Add and Complete queue their input
 * under `_lock` and wake the outbox's thread. Run stores new requests, applies outcomes and, when
 * nothing is out and the backoff has passed, hands the oldest request to `_sender` on the main
 * thread. A row is deleted after Complete reports an outcome other than Failed, so a process
 * killed in between sends that request again at the next start.
 */
#include "sdk/analytics/AnalyticsOutbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "sdk/services/MainThreadExecutor.h"
#include "sdk/services/RetryDelay.h"

namespace sdk {
namespace {

// A prepared statement, finalised on every path.
class Statement {
 public:
  // A failed prepare leaves the handle null, so nothing leaks although a throwing constructor
  // skips the destructor.
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* operator*() const { return _statement; }

 private:
  sqlite3_stmt* _statement = nullptr;
};

// Lines from the outbox's thread reach the log on the main thread, beside the frame's other lines.
void LogOnMainThread(engine::LogLevel level, std::string text) {
  MainThreadExecutor::ExecuteInUpdate([level, text = std::move(text)] { engine::Debug::Write(level, text); });
}

}  // namespace

AnalyticsOutbox::AnalyticsOutbox(const std::filesystem::path& folder, OutboxSettings settings, Sender sender)
    : _settings(settings), _sender(std::move(sender)), _file(folder / FILE_NAME) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  if (sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite usually gives a handle even when the open fails; it holds the error text and still
    // has to be closed.
    std::string error = _db ? sqlite3_errmsg(_db) : "out of memory";
    sqlite3_close(_db);
    throw std::runtime_error("cannot open " + _file.string() + " (" + error + ")");
  }
  try {
    sqlite3_busy_timeout(_db, 1000);
    // WAL: a commit survives the process being killed at any moment after it.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // AUTOINCREMENT keeps the id of a deleted row from being given out again, so a late Complete
    // for a dropped row cannot delete a newer request.
    Exec("CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, route TEXT NOT NULL, "
         "body BLOB NOT NULL, messages INTEGER NOT NULL)");
  } catch (const std::runtime_error& e) {
    sqlite3_close(_db);
    throw std::runtime_error("cannot use " + _file.string() + " (" + e.what() + ")");
  }
  _thread = std::thread([this] { Run(); });
}

AnalyticsOutbox::~AnalyticsOutbox() {
  {
    // Set under the lock, so the thread cannot miss it between testing its condition and going to
    // sleep. Run still handles what was queued before it ends, which is why the join comes before
    // the close.
    std::lock_guard guard(_lock);
    _stopping = true;
  }
  _wake.notify_all();
  _thread.join();
  sqlite3_close(_db);
}

void AnalyticsOutbox::Add(std::string route, std::string body) {
  {
    std::lock_guard guard(_lock);
    _added.push_back({std::move(route), std::move(body)});
    ++_handedIn;
  }
  _wake.notify_all();
}

void AnalyticsOutbox::Complete(int64_t id, Outcome outcome) {
  {
    std::lock_guard guard(_lock);
    _completed.push_back({id, outcome});
    ++_handedIn;
  }
  _wake.notify_all();
}

size_t AnalyticsOutbox::StoredCount() {
  std::unique_lock guard(_lock);
  // Waits for the input handed in up to this moment, so later additions cannot prolong it. The
  // result includes a request that is out, because its row is still stored.
  const uint64_t target = _handedIn;
  _stored.wait(guard, [&] { return _written >= target || _stopping; });
  return _rowsSeen;
}

int64_t AnalyticsOutbox::CountMessages(const std::string& body) {
  // Inside a value a quote is escaped, so the opener appears only where a message starts.
  static const std::string opener = "{\"attributes\":";
  int64_t count = 0;
  for (size_t at = body.find(opener); at != std::string::npos; at = body.find(opener, at + opener.size())) ++count;
  // A body without the opener counts as one message, so it still weighs on the message limit.
  return std::max<int64_t>(count, 1);
}

void AnalyticsOutbox::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string text = error ? error : sqlite3_errmsg(_db);
    sqlite3_free(error);
    throw std::runtime_error(text);
  }
}

void AnalyticsOutbox::Run() {
  try {
    // The table is summed once at the start and the totals are then kept in memory. COALESCE turns
    // the null sum of an empty table into 0.
    Statement totals(_db, "SELECT COUNT(*), COALESCE(SUM(messages), 0), COALESCE(SUM(length(body)), 0) FROM outbox");
    if (sqlite3_step(*totals) == SQLITE_ROW) {
      _rows = sqlite3_column_int64(*totals, 0);
      _messages = sqlite3_column_int64(*totals, 1);
      _bytes = sqlite3_column_int64(*totals, 2);
    }
  } catch (const std::runtime_error& e) {
    LogOnMainThread(engine::LogLevel::Error, "AnalyticsOutbox: cannot read " + _file.string() + " (" + e.what() + ")");
  }
  _nextAttempt = Clock::now();
  while (true) {
    std::vector<Added> added;
    std::vector<Completion> completed;
    bool stopping = false;
    {
      std::unique_lock guard(_lock);
      // `_out` and `_rows` are used by this thread alone; the two queues and `_stopping` are what
      // the lock protects here.
      auto due = [&] { return !_out && _rows > 0 && Clock::now() >= _nextAttempt; };
      auto ready = [&] { return _stopping || !_added.empty() || !_completed.empty() || due(); };
      // The timed wait is for a stored request whose backoff is running. With one out, or none
      // stored, new input or the stop wakes the thread.
      if (!_out && _rows > 0) {
        _wake.wait_until(guard, _nextAttempt, ready);
      } else {
        _wake.wait(guard, ready);
      }
      // Swapped out so that the database work runs without the lock and Add does not wait for the
      // disk.
      added.swap(_added);
      completed.swap(_completed);
      stopping = _stopping;
    }
    auto reported = [this](const std::function<void()>& step) {
      try {
        step();
      } catch (const std::runtime_error& e) {
        LogOnMainThread(engine::LogLevel::Error, "AnalyticsOutbox: cannot write " + _file.string() + " (" + e.what() + ")");
      }
    };
    if (!added.empty()) reported([&] { Store(added); });
    for (const Completion& completion : completed) reported([&] { Apply(completion); });
    {
      std::lock_guard guard(_lock);
      // Failed steps count too; otherwise StoredCount would go on waiting for them.
      _written += added.size() + completed.size();
      _rowsSeen = static_cast<size_t>(_rows);
    }
    _stored.notify_all();
    if (stopping) break;
    if (_out || _rows == 0 || Clock::now() < _nextAttempt) continue;
    std::optional<Entry> entry;
    try {
      entry = Oldest();
    } catch (const std::runtime_error& e) {
      LogOnMainThread(engine::LogLevel::Error, "AnalyticsOutbox: cannot read " + _file.string() + " (" + e.what() + ")");
    }
    // With `_rows` left above 0 the loop would come straight back here without sleeping.
    if (!entry) {
      _rows = 0;
      continue;
    }
    _out = true;
    MainThreadExecutor::ExecuteInUpdate([sender = _sender, entry = std::move(*entry)] { sender(entry); });
  }
}

void AnalyticsOutbox::Store(std::vector<Added>& added) {
  // One transaction covers the batch, so the new rows and the removal of those they push out are
  // committed together.
  Exec("BEGIN");
  try {
    Statement insert(_db, "INSERT INTO outbox (route, body, messages) VALUES (?, ?, ?)");
    for (Added& request : added) {
      const int64_t messages = CountMessages(request.body);
      // SQLITE_STATIC makes SQLite use the pointers without copying, so the request must stay
      // unchanged in `added` until the step is done.
      sqlite3_bind_text(*insert, 1, request.route.data(), static_cast<int>(request.route.size()), SQLITE_STATIC);
      sqlite3_bind_blob(*insert, 2, request.body.data(), static_cast<int>(request.body.size()), SQLITE_STATIC);
      sqlite3_bind_int64(*insert, 3, messages);
      if (sqlite3_step(*insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(_db));
      sqlite3_reset(*insert);
      ++_rows;
      _messages += messages;
      _bytes += static_cast<int64_t>(request.body.size());
    }
    DropOverLimits();
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Deletes from the oldest end until both limits hold. With maxMessages 100 and rows of 40, 40 and
// 30 messages, the total of 110 loses the first row and stops at 70. The row being sent can be
// deleted too, and so can the newest if it exceeds a limit by itself.
void AnalyticsOutbox::DropOverLimits() {
  if (_messages <= _settings.maxMessages && _bytes <= _settings.maxBytes) return;
  Statement oldest(_db, "SELECT id, messages, length(body) FROM outbox ORDER BY id LIMIT 1");
  Statement remove(_db, "DELETE FROM outbox WHERE id = ?");
  int64_t dropped = 0;
  int64_t droppedMessages = 0;
  while ((_messages > _settings.maxMessages || _bytes > _settings.maxBytes) && sqlite3_step(*oldest) == SQLITE_ROW) {
    const int64_t id = sqlite3_column_int64(*oldest, 0);
    const int64_t messages = sqlite3_column_int64(*oldest, 1);
    const int64_t bytes = sqlite3_column_int64(*oldest, 2);
    // After the reset the query runs anew at the next step and finds the row that is then the
    // oldest.
    sqlite3_reset(*oldest);
    sqlite3_bind_int64(*remove, 1, id);
    if (sqlite3_step(*remove) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(_db));
    sqlite3_reset(*remove);
    --_rows;
    _messages -= messages;
    _bytes -= bytes;
    ++dropped;
    droppedMessages += messages;
  }
  sqlite3_reset(*oldest);
  if (!_overflow) {
    // One line for the whole overflow: its counts are read when the main thread logs it.
    _overflow = std::make_shared<Overflow>();
    MainThreadExecutor::ExecuteInUpdate([overflow = _overflow, settings = _settings] {
      engine::Debug::LogWarning("AnalyticsOutbox: over its limits (" + std::to_string(settings.maxMessages) +
                                " messages, " + std::to_string(settings.maxBytes) + " bytes); dropped the " +
                                std::to_string(overflow->requests.load()) + " oldest requests (" +
                                std::to_string(overflow->messages.load()) + " messages)");
    });
  }
  _overflow->requests += dropped;
  _overflow->messages += droppedMessages;
}

void AnalyticsOutbox::Apply(const Completion& completion) {
  // Cleared before the database calls, so an error in them does not block later sends.
  _out = false;
  if (completion.outcome == Outcome::Failed) {
    // Each wait drawn between the half and the whole of its doubling.
    ++_failures;
    _nextAttempt = Clock::now() + RetryDelay(_failures, FIRST_BACKOFF, MAX_BACKOFF, 0.5, 1.0, _jitter);
    return;
  }
  _failures = 0;
  _nextAttempt = Clock::now();
  Statement size(_db, "SELECT messages, length(body) FROM outbox WHERE id = ?");
  sqlite3_bind_int64(*size, 1, completion.id);
  if (sqlite3_step(*size) != SQLITE_ROW) return;  // dropped over the limits meanwhile
  const int64_t messages = sqlite3_column_int64(*size, 0);
  const int64_t bytes = sqlite3_column_int64(*size, 1);
  Statement remove(_db, "DELETE FROM outbox WHERE id = ?");
  sqlite3_bind_int64(*remove, 1, completion.id);
  if (sqlite3_step(*remove) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(_db));
  --_rows;
  _messages -= messages;
  _bytes -= bytes;
  // An empty table ends the overflow, so a later one gets a log line of its own.
  if (_rows == 0) _overflow.reset();
}

std::optional<AnalyticsOutbox::Entry> AnalyticsOutbox::Oldest() {
  Statement oldest(_db, "SELECT id, route, body FROM outbox ORDER BY id LIMIT 1");
  if (sqlite3_step(*oldest) != SQLITE_ROW) return std::nullopt;
  Entry entry;
  entry.id = sqlite3_column_int64(*oldest, 0);
  // SQLite owns the text and the blob and frees them with the statement, so both are copied into
  // the entry.
  entry.route = reinterpret_cast<const char*>(sqlite3_column_text(*oldest, 1));
  const void* body = sqlite3_column_blob(*oldest, 2);
  entry.body.assign(static_cast<const char*>(body), static_cast<size_t>(sqlite3_column_bytes(*oldest, 2)));
  return entry;
}

}  // namespace sdk
