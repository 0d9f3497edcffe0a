/*
 * Looks up one key through a separate read-only SQLite connection.
 */
#include "support/StoreFile.h"

#include <sqlite3.h>

#include "engine/prefs/PreferenceStore.h"

namespace testing_support {

std::optional<std::string> ReadStoredValue(const std::filesystem::path& folder, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(engine::PreferenceStore::FilePath(folder).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM preference WHERE key = ?1", -1, &statement, nullptr);
  // The null destructor means SQLite does not copy the key, so it must outlive the statement.
  sqlite3_bind_text(statement, 1, key.c_str(), -1, nullptr);
  std::optional<std::string> value;
  // The text belongs to the statement, so it is copied before finalizing.
  if (sqlite3_step(statement) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

}  // namespace testing_support
