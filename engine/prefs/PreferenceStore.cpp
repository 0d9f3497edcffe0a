#include "engine/prefs/PreferenceStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/prefs/NewerPreferenceStoreError.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Bytes: a blob some other writer left, kept as it is until written again.
using Bytes = std::vector<unsigned char>;
using Value = std::variant<int32_t, float, std::string, Bytes>;
using Values = std::map<std::string, Value, std::less<>>;

// Written into every store file, so that some other program's database in the
// folder is not taken for a store.
constexpr int kApplicationId = 0x46425046;
constexpr int kSchemaVersion = 1;
// The table of a fresh store file. Another writer's file may differ (more
// columns, more objects) as long as this table can be read and written.
constexpr const char* kTableSql = "CREATE TABLE preference(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsertSql =
    "INSERT INTO preference(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
// How long Close() goes on trying a flush another connection blocks, beyond SQLite's own busy wait.
constexpr auto kCloseRetryTime = std::chrono::seconds(5);
constexpr auto kCloseRetryPause = std::chrono::milliseconds(100);

// A failure of the store file. `unreadable` when the file itself is bad (it is
// then moved aside); otherwise the folder, the disk or another process is in
// the way and the file is left alone.
class StoreError : public std::runtime_error {
 public:
  StoreError(const std::string& what, bool isUnreadable, int sqliteCode = SQLITE_ERROR)
      : std::runtime_error(what), unreadable(isUnreadable), code(sqliteCode) {}
  bool unreadable;
  int code;
};

struct Store {
  std::mutex mutex;  // guards every member
  bool opened = false;
  fs::path file;
  sqlite3* db = nullptr;  // null while the values last for the run only
  Values values;
  std::map<std::string, std::optional<Value>, std::less<>> pending;  // no value: deleted
  std::chrono::steady_clock::time_point pendingSince;  // the oldest unwritten change
  std::string saveProblem;  // why changes do not reach the file; empty while they do
};

Store& TheStore() {
  static Store store;
  return store;
}

bool IsUnreadable(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
      return false;
    default:
      return true;
  }
}

[[noreturn]] void Fail(sqlite3* db, int code) {
  throw StoreError(db ? sqlite3_errmsg(db) : sqlite3_errstr(code), IsUnreadable(code), code);
}

void Exec(sqlite3* db, const char* sql) {
  int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) Fail(db, code);
}

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (code != SQLITE_OK) Fail(db, code);
  return Statement(statement, &sqlite3_finalize);
}

// Steps once; true while a row is there.
bool Step(sqlite3* db, sqlite3_stmt* statement) {
  int code = sqlite3_step(statement);
  if (code == SQLITE_ROW) return true;
  if (code != SQLITE_DONE) Fail(db, code);
  return false;
}

int QueryInt(sqlite3* db, const char* sql) {
  Statement statement = Prepare(db, sql);
  return Step(db, statement.get()) ? sqlite3_column_int(statement.get(), 0) : 0;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// The bound text must outlive the step (SQLITE_STATIC): keys and values are
// owned by the store's maps.
void BindText(sqlite3* db, sqlite3_stmt* statement, int index, const std::string& text) {
  int code = sqlite3_bind_text64(statement, index, text.data(), text.size(), nullptr, SQLITE_UTF8);
  if (code != SQLITE_OK) Fail(db, code);
}

void BindValue(sqlite3* db, sqlite3_stmt* statement, int index, const Value& value) {
  int code = SQLITE_OK;
  if (const auto* i = std::get_if<int32_t>(&value)) {
    code = sqlite3_bind_int(statement, index, *i);
  } else if (const auto* f = std::get_if<float>(&value)) {
    // SQLite has no NaN: it is kept as NULL and read back as NaN.
    code = std::isnan(*f) ? sqlite3_bind_null(statement, index) : sqlite3_bind_double(statement, index, *f);
  } else if (const auto* bytes = std::get_if<Bytes>(&value)) {
    code = sqlite3_bind_blob64(statement, index, bytes->data(), bytes->size(), nullptr);
  } else {
    BindText(db, statement, index, std::get<std::string>(value));
  }
  if (code != SQLITE_OK) Fail(db, code);
}

Value ReadValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 i = sqlite3_column_int64(statement, column);
      // Kept as its text rather than losing the whole store to it: the
      // owner of the key sees a value of another type and repairs it.
      if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::to_string(i);
      return static_cast<int32_t>(i);
    }
    case SQLITE_FLOAT: return static_cast<float>(sqlite3_column_double(statement, column));
    case SQLITE_NULL: return std::numeric_limits<float>::quiet_NaN();
    case SQLITE_TEXT: return ColumnText(statement, column);
    default: {
      const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
      return data ? Bytes(data, data + sqlite3_column_bytes(statement, column)) : Bytes();
    }
  }
}

// Before anything writes to the file (the journal mode is kept in it).
void CheckNotNewer(sqlite3* db, const fs::path& file) {
  int version = QueryInt(db, "PRAGMA user_version");
  if (QueryInt(db, "PRAGMA application_id") == kApplicationId && version > kSchemaVersion) {
    throw NewerPreferenceStoreError("Preference store " + file.string() +
                                    " was written by a newer version of the game (store version " +
                                    std::to_string(version) + ", this game reads " + std::to_string(kSchemaVersion) +
                                    "); it is left as it is");
  }
}

// A file of this game and version whose preference table can be read and
// written; other objects beside it are left alone. A trigger on the table
// would change what a write does, so it counts against the file.
void CheckSchema(sqlite3* db, const fs::path& file) {
  if (QueryInt(db, "PRAGMA application_id") != kApplicationId ||
      QueryInt(db, "PRAGMA user_version") != kSchemaVersion) {
    throw StoreError("not a preference store of this version", true);
  }
  Statement objects = Prepare(db, "SELECT type, name, tbl_name FROM sqlite_schema");
  bool table = false;
  std::string others;
  while (Step(db, objects.get())) {
    std::string type = ColumnText(objects.get(), 0), name = ColumnText(objects.get(), 1);
    if (name == "preference") {
      if (type != "table") throw StoreError("its preference object is a " + type + ", not a table", true);
      table = true;
    } else if (type == "trigger" && ColumnText(objects.get(), 2) == "preference") {
      throw StoreError("a trigger runs on its preference table", true);
    } else if (!name.starts_with("sqlite_autoindex_")) {
      others += (others.empty() ? "" : ", ") + type + " " + name;
    }
  }
  objects.reset();
  if (!table) throw StoreError("the file holds no preference table", true);
  // Both fail to prepare when a column or the key's uniqueness is missing.
  Prepare(db, "SELECT key, value FROM preference");
  Prepare(db, kUpsertSql);
  if (!others.empty()) {
    Debug::LogWarning("Preference store " + file.string() + " also holds " + others + "; they are left alone");
  }
}

// Opens the store file (a new file gets the schema) and reads every value.
sqlite3* OpenFile(const fs::path& file, Values& values) {
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
  if (code != SQLITE_OK) Fail(db.get(), code);
  // Opened read-only when the file or its folder cannot be written.
  if (sqlite3_db_readonly(db.get(), "main") == 1) throw StoreError("the file is read-only", false);
  sqlite3_busy_timeout(db.get(), 1000);
  CheckNotNewer(db.get(), file);
  Exec(db.get(), "PRAGMA journal_mode=WAL");
  Exec(db.get(), "PRAGMA synchronous=FULL");

  Statement check = Prepare(db.get(), "PRAGMA quick_check");
  std::string verdict = Step(db.get(), check.get()) ? ColumnText(check.get(), 0) : std::string();
  if (verdict != "ok") throw StoreError("integrity check: " + verdict, true);
  check.reset();

  if (QueryInt(db.get(), "SELECT count(*) FROM sqlite_schema") == 0) {
    Exec(db.get(), ("BEGIN; " + std::string(kTableSql) + "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                    "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT")
                       .c_str());
  } else {
    CheckSchema(db.get(), file);
  }

  Statement rows = Prepare(db.get(), "SELECT key, value FROM preference");
  while (Step(db.get(), rows.get())) values.insert_or_assign(ColumnText(rows.get(), 0), ReadValue(rows.get(), 1));
  rows.reset();
  return db.release();
}

// Reads every value of the store at `uri` through a read-only connection.
void ReadOnlyValues(const std::string& uri, Values& values) {
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
  if (code != SQLITE_OK) Fail(db.get(), code);
  if (QueryInt(db.get(), "PRAGMA application_id") != kApplicationId ||
      QueryInt(db.get(), "PRAGMA user_version") != kSchemaVersion) {
    throw StoreError("not a preference store of this version", true);
  }
  Statement rows = Prepare(db.get(), "SELECT key, value FROM preference");
  while (Step(db.get(), rows.get())) values.insert_or_assign(ColumnText(rows.get(), 0), ReadValue(rows.get(), 1));
}

// A file URI for `file`: every byte but letters, digits, "-._~" and "/" is
// percent-encoded, so a "?", "#" or "%" in the data folder's name stays part
// of the path instead of starting the URI's parameters.
std::string FileUri(const fs::path& file) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

// The values of a store file that cannot be written (a read-only folder or
// file): with its journal when that can be read, else as an immutable file,
// which needs nothing beside it.
void LoadReadOnly(const fs::path& file, Values& values) {
  try {
    ReadOnlyValues(FileUri(file) + "?mode=ro", values);
  } catch (const StoreError&) {
    values.clear();
    ReadOnlyValues(FileUri(file) + "?immutable=1", values);
  }
}

// "preferences.db.unreadable-<milliseconds since 1970>", with the file's
// journal beside it: a journal left next to a fresh store would be replayed
// into it.
fs::path MoveAside(const fs::path& file, std::error_code& failed) {
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  fs::path aside = file;
  aside += ".unreadable-" + std::to_string(now.count());
  fs::rename(file, aside, failed);
  if (failed) return aside;
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path from = file, to = aside;
    from += suffix;
    to += suffix;
    if (fs::exists(from)) fs::rename(from, to, failed);
    if (failed) return aside;
  }
  return aside;
}

// The open store file, or a fresh one in place of an unreadable file; null,
// after an error line and with `problem` set, when the folder cannot hold a store.
sqlite3* OpenOrRecover(const fs::path& file, Values& values, std::string& problem) {
  const std::string name = file.string();
  const std::string runOnly = "; values last for this run only";
  std::error_code failed;
  fs::create_directories(file.parent_path(), failed);
  if (failed) {
    problem = failed.message();
    Debug::LogError("Preference store " + name + " cannot be used (" + problem + ")" + runOnly);
    return nullptr;
  }
  try {
    return OpenFile(file, values);
  } catch (const StoreError& e) {
    values.clear();
    problem = e.what();
    if (!e.unreadable) {
      try {
        if (!fs::exists(file)) throw StoreError("no store file", false);
        LoadReadOnly(file, values);
        Debug::LogWarning("Preference store " + name + " cannot be written (" + problem +
                          "); its values are loaded for this run and changes are not saved");
      } catch (const StoreError&) {
        values.clear();
        Debug::LogError("Preference store " + name + " cannot be used (" + problem + ")" + runOnly);
      }
      return nullptr;
    }
    fs::path aside = MoveAside(file, failed);
    if (failed) {
      Debug::LogError("Preference store " + name + " could not be read (" + problem + ") nor moved to " +
                      aside.string() + " (" + failed.message() + ")" + runOnly);
      problem += "; " + failed.message();
      return nullptr;
    }
    Debug::LogError("Preference store " + name + " could not be read (" + problem + "); moved it to " +
                    aside.string() + " and started a fresh store");
  }
  try {
    sqlite3* db = OpenFile(file, values);
    problem.clear();
    return db;
  } catch (const StoreError& e) {
    values.clear();
    problem = e.what();
    Debug::LogError("Preference store " + name + ": a fresh store cannot be made (" + problem + ")" + runOnly);
    return nullptr;
  }
}

struct FlushError {
  std::string message;
  bool locked;  // another connection holds the file: worth waiting for
};

// Writes the pending changes in one transaction; the error, with nothing
// written, when that fails.
std::optional<FlushError> TryFlush(Store& store) {
  if (!store.db || store.pending.empty()) return std::nullopt;
  try {
    Statement upsert = Prepare(store.db, kUpsertSql);
    Statement erase = Prepare(store.db, "DELETE FROM preference WHERE key = ?1");
    Exec(store.db, "BEGIN IMMEDIATE");
    for (const auto& [key, change] : store.pending) {
      sqlite3_stmt* statement = change ? upsert.get() : erase.get();
      BindText(store.db, statement, 1, key);
      if (change) BindValue(store.db, statement, 2, *change);
      Step(store.db, statement);
      sqlite3_reset(statement);
    }
    Exec(store.db, "COMMIT");
    store.pending.clear();
    store.saveProblem.clear();
    return std::nullopt;
  } catch (const StoreError& e) {
    sqlite3_exec(store.db, "ROLLBACK", nullptr, nullptr, nullptr);
    store.saveProblem = e.what();
    int primary = e.code & 0xff;
    return FlushError{e.what(), primary == SQLITE_BUSY || primary == SQLITE_LOCKED};
  }
}

void FlushLocked(Store& store) {
  if (std::optional<FlushError> error = TryFlush(store)) {
    store.pendingSince = std::chrono::steady_clock::now();  // the next try waits as long again
    Debug::LogError("Preference store " + store.file.string() + ": flush failed (" + error->message +
                    "); the changes stay pending");
  }
}

// The last chance for the pending changes: another process may hold the
// lock a while longer than SQLite's busy wait.
void CloseLocked(Store& store) {
  std::optional<FlushError> error = TryFlush(store);
  for (auto until = std::chrono::steady_clock::now() + kCloseRetryTime;
       error && error->locked && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(kCloseRetryPause);
    error = TryFlush(store);
  }
  if (error) {
    Debug::LogError("Preference store " + store.file.string() + ": flush failed (" + error->message +
                    "); the changes are lost");
  }
  sqlite3_close_v2(store.db);
  store.db = nullptr;
  store.values.clear();
  store.pending.clear();
  store.saveProblem.clear();
  store.opened = false;
}

// Registered at start-up on the main thread: the store may first be opened
// from any thread, and the application's listeners are main-thread state.
// Quitting flushes an open store and opens none.
const int g_quitListener = Application::AddQuitListener([] {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  FlushLocked(store);
});

void OpenLocked(Store& store, const fs::path& folder) {
  CloseLocked(store);
  store.opened = true;
  store.file = PreferenceStore::FilePath(folder);
  try {
    store.db = OpenOrRecover(store.file, store.values, store.saveProblem);
  } catch (const NewerPreferenceStoreError&) {
    store.saveProblem = "a newer version of the game wrote it";
    throw;
  }
}

// The store, held under its lock, opened on the default folder when nothing
// opened it.
struct LockedStore {
  std::unique_lock<std::mutex> lock;
  Store& store;
};

LockedStore Use() {
  Store& store = TheStore();
  std::unique_lock lock(store.mutex);
  if (!store.opened) {
    try {
      OpenLocked(store, PreferenceStore::DefaultFolder());
    } catch (const NewerPreferenceStoreError& e) {
      // Only Open() stops a start; a first use keeps its values for the run.
      Debug::LogError(std::string(e.what()) + "; values last for this run only");
    }
  }
  return {std::move(lock), store};
}

void MarkPending(Store& store) {
  if (store.pending.empty()) store.pendingSince = std::chrono::steady_clock::now();
}

void Put(std::string_view key, Value value) {
  auto [lock, store] = Use();
  MarkPending(store);
  if (auto it = store.pending.find(key); it != store.pending.end()) {
    it->second = value;
  } else {
    store.pending.emplace(std::string(key), value);
  }
  if (auto it = store.values.find(key); it != store.values.end()) {
    it->second = std::move(value);
  } else {
    store.values.emplace(std::string(key), std::move(value));
  }
}

template <class T, class D>
T Get(std::string_view key, D defaultValue) {
  auto [lock, store] = Use();
  auto it = store.values.find(key);
  if (it == store.values.end()) return T(defaultValue);
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : T(defaultValue);
}

}  // namespace

fs::path PreferenceStore::DefaultFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / "football";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : ".";
  }
  return fs::path(home) / ".local" / "share" / "football";
}

fs::path PreferenceStore::FilePath(const fs::path& folder) { return folder / "preferences.db"; }

void PreferenceStore::Open(const fs::path& folder) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  OpenLocked(store, folder);
}

fs::path PreferenceStore::Folder() { return Use().store.file.parent_path(); }

void PreferenceStore::Close() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  CloseLocked(store);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) { return Get<int32_t>(key, defaultValue); }
float PreferenceStore::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  return Get<std::string>(key, defaultValue);
}

std::optional<std::string> PreferenceStore::GetText(std::string_view key) {
  auto [lock, store] = Use();
  auto it = store.values.find(key);
  if (it == store.values.end()) return std::nullopt;
  if (const auto* i = std::get_if<int32_t>(&it->second)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&it->second)) {
    char text[32];
    auto [end, failed] = std::to_chars(text, text + sizeof text, *f);
    return std::string(text, end);
  }
  if (const auto* bytes = std::get_if<Bytes>(&it->second)) {
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : *bytes) {
      hex += kHex[b >> 4];
      hex += kHex[b & 15];
    }
    return hex;
  }
  return std::get<std::string>(it->second);
}

std::optional<PreferenceStore::Type> PreferenceStore::GetType(std::string_view key) {
  auto [lock, store] = Use();
  auto it = store.values.find(key);
  if (it == store.values.end()) return std::nullopt;
  constexpr Type kTypes[] = {Type::Int, Type::Float, Type::String, Type::Bytes};
  return kTypes[it->second.index()];
}

bool PreferenceStore::HasKey(std::string_view key) {
  auto [lock, store] = Use();
  return store.values.contains(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto [lock, store] = Use();
  auto it = store.values.find(key);
  if (it == store.values.end()) return;
  MarkPending(store);
  store.pending.insert_or_assign(it->first, std::nullopt);
  store.values.erase(it);
}

void PreferenceStore::Flush() {
  auto [lock, store] = Use();
  FlushLocked(store);
}

std::string PreferenceStore::SaveProblem() {
  auto [lock, store] = Use();
  return store.saveProblem;
}

bool PreferenceStore::HasChangesOlderThan(std::chrono::milliseconds age) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return store.db && !store.pending.empty() && std::chrono::steady_clock::now() - store.pendingSince >= age;
}

}  // namespace engine
