/*
 * Exercises a static key-value store backed by an SQLite file, checking both what callers read
 * back and what reaches the disk. Changes stay in memory until a flush, a close or a quit writes
 * them. The fixture opens the store on a temp folder and gathers its logged errors and warnings.
 * Tests that replace or alter the store file close the store first, change the file through plain
 * bytes or their own SQLite connection, and open it again to see whether it is kept, moved aside
 * or refused. Others hold SQLite's write lock from a second connection to make a flush fail.
 */
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/prefs/NewerPreferenceStoreError.h"
#include "support/StoreFile.h"
#include "support/TempDir.h"

using engine::PreferenceStore;
namespace fs = std::filesystem;

namespace {

// The members are built before the constructor body runs, so the listener and Open can already use
// the folder and the two lists.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  PreferenceStoreTest() {
    engine::Debug::SetStderrEnabled(false);
    // Added before Open so that messages logged while opening are gathered too. The lambda holds
    // this, so it must be removed before the fixture goes.
    _listener = engine::Debug::AddListener([this](const std::string& message, const std::string&, engine::LogLevel level) {
      if (level == engine::LogLevel::Error) errors.push_back(message);
      if (level == engine::LogLevel::Warning) warnings.push_back(message);
    });
    PreferenceStore::Open(dir.path());
  }
  // Close comes first because its flush may still log. The temp folder is a member and outlives
  // this body, so that flush still has its file.
  ~PreferenceStoreTest() override {
    PreferenceStore::Close();
    engine::Debug::RemoveListener(_listener);
    engine::Debug::SetStderrEnabled(true);
  }

  // Close writes what is pending, so reads after this show what the file kept rather than what
  // memory held.
  void Reopen() {
    PreferenceStore::Close();
    PreferenceStore::Open(dir.path());
  }
  fs::path file() const { return PreferenceStore::FilePath(dir.path()); }

  // Looks at the file instead of the store's memory, which tells a pending change from a written
  // one. Numbers come back as text, and nullopt means no value is stored under the key.
  std::optional<std::string> ReadOnDisk(const std::string& key) const {
    return testing_support::ReadStoredValue(dir.path(), key);
  }

  testing_support::TempDir dir;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;

 private:
  int _listener;
};

// The stream is closed on return, so the bytes are in the file before the store opens it.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PreferenceStoreTest, TypedValuesSurviveAReopen) {
  // Key and value both contain a quote followed by SQL, so they come back intact only if the store
  // treats them as data and not as part of a statement.
  const std::string hostileKey = "k'); DROP TABLE preference; --";
  // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
  PreferenceStore::SetInt("int", -2147483647 - 1);
  PreferenceStore::SetFloat("float", 0.1f);
  PreferenceStore::SetFloat("nan", std::nanf(""));
  // The length is given because of the NUL inside: 5 bytes for the accented word, 1 space, 8 for
  // the quoted word, the NUL and 3 letters make 18. Without it the string would end at the NUL.
  PreferenceStore::SetString("text", std::string("caf\xc3\xa9 \"quoted\"\0nul", 18));
  PreferenceStore::SetString("empty", "");
  PreferenceStore::SetString(hostileKey, "x'); DELETE FROM preference; --");
  PreferenceStore::SetInt("deleted", 1);
  // Puts the key on disk before it is deleted, so the reopen has to remove a stored row and not
  // merely forget a pending one.
  PreferenceStore::Flush();
  PreferenceStore::DeleteKey("deleted");
  Reopen();

  EXPECT_EQ(PreferenceStore::GetInt("int"), -2147483647 - 1);
  EXPECT_EQ(PreferenceStore::GetFloat("float"), 0.1f);
  // NaN equals nothing, not even itself, hence isnan. The default of 1 would give away a value
  // that was lost.
  EXPECT_TRUE(std::isnan(PreferenceStore::GetFloat("nan", 1.0f)));
  EXPECT_EQ(PreferenceStore::GetString("text"), std::string("caf\xc3\xa9 \"quoted\"\0nul", 18));
  EXPECT_TRUE(PreferenceStore::HasKey("empty"));
  EXPECT_EQ(PreferenceStore::GetString("empty", "default"), "");
  EXPECT_EQ(PreferenceStore::GetString(hostileKey), "x'); DELETE FROM preference; --");
  EXPECT_FALSE(PreferenceStore::HasKey("deleted"));
  EXPECT_EQ(PreferenceStore::GetInt("deleted", 5), 5);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PreferenceStoreTest, AReadOfAnotherTypeGivesTheDefault) {
  PreferenceStore::SetString("k", "5");
  // The text 5 is not converted to a number: both numeric getters fall back to the caller's
  // default, as GetString does below for an int.
  EXPECT_EQ(PreferenceStore::GetInt("k", 7), 7);
  EXPECT_EQ(PreferenceStore::GetFloat("k", 2.5f), 2.5f);
  PreferenceStore::SetInt("k", 3);  // a new type replaces the old value
  EXPECT_EQ(PreferenceStore::GetString("k", "none"), "none");
  EXPECT_EQ(PreferenceStore::GetInt("k"), 3);
  EXPECT_EQ(PreferenceStore::GetInt("missing"), 0);
}

TEST_F(PreferenceStoreTest, ChangesReachTheFileOnlyOnFlushOrQuit) {
  PreferenceStore::SetInt("coins", 12);
  EXPECT_EQ(ReadOnDisk("coins"), std::nullopt);
  PreferenceStore::Flush();
  EXPECT_EQ(ReadOnDisk("coins"), "12");

  // Set and then deleted with no flush between, the key must end up removed, and the 12 flushed
  // earlier must go from the file too.
  PreferenceStore::SetInt("coins", 13);
  PreferenceStore::DeleteKey("coins");
  PreferenceStore::SetString("league", "1");
  // Quit has to write the changes by itself; neither Flush nor Close runs before the file is read.
  engine::Application::Quit();
  engine::Application::ResetState();
  EXPECT_EQ(ReadOnDisk("coins"), std::nullopt);
  EXPECT_EQ(ReadOnDisk("league"), "1");
}

TEST_F(PreferenceStoreTest, AFailedFlushKeepsItsChangesForTheNextOne) {
  PreferenceStore::SetInt("a", 1);
  PreferenceStore::Flush();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);  // holds the write lock

  PreferenceStore::SetInt("a", 2);
  // Meets the lock, logs one error and returns. The 2 stays readable from memory.
  PreferenceStore::Flush();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("flush failed"), std::string::npos) << errors[0];
  EXPECT_EQ(PreferenceStore::GetInt("a"), 2);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Nothing has been set since the failure, so a 2 on disk shows that the change stayed pending.
  PreferenceStore::Flush();
  EXPECT_EQ(ReadOnDisk("a"), "2");
  EXPECT_TRUE(fs::exists(file()));
}

// Close() is the last flush: it waits out a lock held a while longer than
// SQLite's busy wait, and says plainly when the changes are lost.
TEST_F(PreferenceStoreTest, CloseRetriesAFlushAnotherConnectionBlocksAndSaysWhenItGivesUp) {
  // The order matters: the first pass leaves 42 in the file, and the second fails to write 43 and
  // must find 42 again after reopening.
  for (bool released : {true, false}) {
    SCOPED_TRACE(released ? "lock released after 2 s" : "lock held throughout");
    errors.clear();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock has to be released from another thread because Reopen blocks this one while it
    // retries. In the second pass the thread ends at once.
    std::thread holder([&] {
      if (released) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      }
    });
    PreferenceStore::SetInt("a", released ? 42 : 43);
    Reopen();  // Open() closes the store through the same path
    // Joined first so that the two threads do not use the connection together. The rollback then
    // ends the second pass's transaction; in the first pass none is left and its error is ignored.
    holder.join();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    if (released) {
      EXPECT_TRUE(errors.empty()) << errors[0];
      EXPECT_EQ(PreferenceStore::GetInt("a"), 42);
      EXPECT_EQ(ReadOnDisk("a"), "42");
    } else {
      // One error stands for all the retries. The first pass logs none, so a failed try is not
      // reported while a later one may succeed.
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find("flush failed (database is locked); the changes are lost"), std::string::npos)
          << errors[0];
      EXPECT_EQ(PreferenceStore::GetInt("a"), 42);
    }
  }
}

// Why changes are not saved, for the game to tell the player; clear again once a flush succeeds.
TEST_F(PreferenceStoreTest, SaveProblemNamesWhyChangesAreNotSaved) {
  EXPECT_EQ(PreferenceStore::SaveProblem(), "");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  PreferenceStore::SetInt("a", 1);
  PreferenceStore::Flush();
  // This is SQLite's own wording for a busy database.
  EXPECT_EQ(PreferenceStore::SaveProblem(), "database is locked");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  PreferenceStore::Flush();
  EXPECT_EQ(PreferenceStore::SaveProblem(), "");

  // Two places that cannot hold a store: blocker is a file, not a folder, and folder has a
  // directory where preferences.db belongs. Open throws for neither, so SaveProblem is how the
  // caller finds out.
  WriteFile(dir.path() / "blocker", "");
  fs::create_directory(dir.path() / "folder");
  fs::create_directory(dir.path() / "folder" / "preferences.db");
  for (const fs::path& folder : {dir.path() / "blocker", dir.path() / "folder"}) {
    SCOPED_TRACE(folder.string());
    PreferenceStore::Open(folder);
    EXPECT_NE(PreferenceStore::SaveProblem(), "");
  }
  PreferenceStore::Close();
}

// The store's table read and written whatever else another writer put in the file.
TEST_F(PreferenceStoreTest, ATableWithHarmlessExtrasIsKeptAndTheExtrasLeftAlone) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"an extra table", "CREATE TABLE other(x); INSERT INTO other VALUES(1)"},
      {"an extra column", "ALTER TABLE preference ADD COLUMN note TEXT"},
      {"a view beside it", "CREATE VIEW everything AS SELECT * FROM preference"},
  };
  for (const auto& [name, sql] : cases) {
    SCOPED_TRACE(name);
    PreferenceStore::Close();
    // The store is closed by now, so it does not hold a file that is being deleted. A valid store
    // is then built for the statement to alter.
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
    PreferenceStore::Open(dir.path());
    PreferenceStore::SetInt("coins", 5);
    PreferenceStore::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Drops what the set-up logged, so the counts below belong to the next Open alone.
    errors.clear();
    warnings.clear();

    PreferenceStore::Open(dir.path());
    EXPECT_TRUE(errors.empty()) << errors[0];
    // An added column passes in silence, while an object beside the table earns one warning. The
    // name is a const char*, so it is wrapped in a string to compare text and not addresses.
    ASSERT_EQ(warnings.size(), std::string(name) == "an extra column" ? 0u : 1u);
    if (!warnings.empty()) {
      EXPECT_NE(warnings[0].find("left alone"), std::string::npos) << warnings[0];
    }
    EXPECT_EQ(PreferenceStore::GetInt("coins"), 5);
    // Shows that the altered table still takes writes. With the added column, an insert of two
    // values that does not name its columns would fail.
    PreferenceStore::SetInt("coins", 6);
    Reopen();
    EXPECT_EQ(PreferenceStore::GetInt("coins"), 6);
    // Files moved aside have unreadable in their names, so none may turn up here.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();
    }
  }
}

// A blob is kept as it is: typed as bytes, shown in hexadecimal, still there after other writes.
TEST_F(PreferenceStoreTest, ABlobIsKeptAndReadsAsBytes) {
  PreferenceStore::Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  // The literal is a blob of 3 bytes, shown below as 00ff10: two digits a byte, with the leading
  // zeros kept.
  EXPECT_EQ(sqlite3_exec(db, "INSERT INTO preference VALUES('coins', x'00ff10')", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  PreferenceStore::Open(dir.path());
  EXPECT_EQ(PreferenceStore::GetType("coins"), PreferenceStore::Type::Bytes);
  EXPECT_EQ(PreferenceStore::GetText("coins"), "00ff10");
  EXPECT_EQ(PreferenceStore::GetInt("coins", 7), 7);
  PreferenceStore::SetInt("other", 1);
  // This key begins with the blob's own key, so a write that matched on the prefix would damage
  // the blob.
  PreferenceStore::SetString("coins.copy", "x");
  Reopen();
  EXPECT_EQ(PreferenceStore::GetText("coins"), "00ff10");
  EXPECT_EQ(PreferenceStore::GetType("other"), PreferenceStore::Type::Int);
  EXPECT_EQ(PreferenceStore::GetType("missing"), std::nullopt);
  EXPECT_TRUE(errors.empty());
}

// A file that is not a readable store is moved aside, whole, and a fresh
// store starts in its place.
TEST_F(PreferenceStoreTest, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  PreferenceStore::SetInt("coins", 40);
  // 300 values of 200 bytes come to 60000 bytes, enough to spread over many database pages. Half
  // of the file is then a sound beginning with the rest missing.
  for (int i = 0; i < 300; ++i) PreferenceStore::SetString("filler" + std::to_string(i), std::string(200, 'x'));
  PreferenceStore::Close();
  const std::string valid = ReadFile(file());
  ASSERT_GT(valid.size(), 16384u);

  struct Case {
    const char* name;
    std::string bytes;
  };
  // Garbage lacks SQLite's signature. The other two start with a genuine one, and 100 bytes is
  // just the length of the database header, so a check of the signature alone would let them
  // through.
  std::vector<Case> cases = {
      {"garbage", std::string(5000, '\x5a')},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"header only", valid.substr(0, 100)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    errors.clear();
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
    WriteFile(file(), bytes);

    PreferenceStore::Open(dir.path());
    EXPECT_FALSE(PreferenceStore::HasKey("coins"));
    ASSERT_EQ(errors.size(), 1u);
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.path().filename().string().starts_with("preferences.db.unreadable-")) aside.push_back(entry.path());
    }
    // The copy must hold the same bytes as the bad file, and the one error must name both the old
    // path and the new one.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), bytes);
    EXPECT_NE(errors[0].find(file().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];

    PreferenceStore::SetInt("coins", 7);
    Reopen();
    EXPECT_EQ(PreferenceStore::GetInt("coins"), 7);
    // Still the one from the first open: the fresh store must reopen without a new complaint.
    EXPECT_EQ(errors.size(), 1u);
    PreferenceStore::Close();
  }
}

TEST_F(PreferenceStoreTest, ADatabaseOfAnotherSchemaIsMovedAside) {
  PreferenceStore::Close();
  fs::remove(file());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  // A sound database, but without the store's table, so being readable by SQLite does not make it
  // a store.
  sqlite3_exec(other, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);", nullptr,
               nullptr, nullptr);
  sqlite3_close(other);

  PreferenceStore::Open(dir.path());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("moved it to"), std::string::npos) << errors[0];
  PreferenceStore::SetInt("coins", 1);
  Reopen();
  EXPECT_EQ(PreferenceStore::GetInt("coins"), 1);
}

// The macro has to expand to a string literal, since it is joined with the literal after it.
const fs::path kRegressions = FOOTBALL_SOURCE_DIR "/fuzz/regressions/preference_store";

// Files the store could open but not use: an endless view exhausted the
// memory, a table without the key constraint could never be written.
TEST_F(PreferenceStoreTest, AFileOfAnyOtherSchemaIsMovedAside) {
  PreferenceStore::Close();
  struct Case {
    const char* name;
    std::string sql;  // run on a fresh store file; empty: the reproducer file `name`
  };
  // A trigger would run along with the store's own inserts, unlike the extra table and view that
  // are tolerated elsewhere. A user_version of 0 is what SQLite gives a new database, and here it
  // marks the file as older.
  const std::vector<Case> cases = {
      {"prefs-view-infinite.db", ""},
      {"prefs-unwritable.db", ""},
      {"a trigger", "CREATE TRIGGER t AFTER INSERT ON preference BEGIN SELECT 1; END"},
      {"an older version", "PRAGMA user_version=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
    if (c.sql.empty()) {
      fs::copy_file(kRegressions / c.name, file());
      // The copy may take over read-only permissions from its source, and the store could not
      // write to it then.
      fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add);
    } else {
      PreferenceStore::Open(dir.path());
      PreferenceStore::SetInt("coins", 5);
      PreferenceStore::Close();
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    errors.clear();
    PreferenceStore::Open(dir.path());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("moved it to"), std::string::npos) << errors[0];
    // Nothing is carried over: the 5 saved in the altered stores went aside with the file.
    EXPECT_FALSE(PreferenceStore::HasKey("coins"));
    PreferenceStore::SetInt("coins", 2);
    Reopen();
    EXPECT_EQ(PreferenceStore::GetInt("coins"), 2);
    PreferenceStore::Close();
  }
}

TEST_F(PreferenceStoreTest, AnIntegerTheStoreCannotHoldReadsAsItsTextAndTheRestStays) {
  PreferenceStore::Close();
  fs::remove(file());
  fs::copy_file(kRegressions / "prefs-int64-value.db", file());
  fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add);
  PreferenceStore::Open(dir.path());
  // The stray value, 4294967296, is 2 to the power 32. Cut down to a 32-bit int it would read as
  // 0, so it is kept as text, and it neither logs an error nor costs the other keys.
  EXPECT_TRUE(errors.empty());
  // Its owner sees a value of another type and repairs it, keeping the text aside.
  EXPECT_EQ(PreferenceStore::GetString("stray"), "4294967296");
  EXPECT_EQ(PreferenceStore::GetInt("coins"), 500);
  PreferenceStore::SetInt("coins", 501);
  PreferenceStore::Flush();
  EXPECT_EQ(ReadOnDisk("coins"), "501");
  EXPECT_EQ(ReadOnDisk("stray"), "4294967296");  // kept until written again
}

TEST_F(PreferenceStoreTest, AStoreOfANewerVersionStopsTheOpenAndIsLeftAlone) {
  PreferenceStore::SetInt("coins", 5);
  PreferenceStore::Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  // With a rollback journal the database needs no write-ahead log beside it, so this one file
  // holds everything and its bytes can be compared later.
  const char* newer = "PRAGMA journal_mode=DELETE; PRAGMA user_version=2";
  EXPECT_EQ(sqlite3_exec(db, newer, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  const std::string before = ReadFile(file());

  // An older version is moved aside, but a newer one makes Open throw and keeps its place.
  try {
    PreferenceStore::Open(dir.path());
    ADD_FAILURE() << "opened";
  } catch (const engine::NewerPreferenceStoreError& e) {
    EXPECT_NE(std::string(e.what()).find("newer version"), std::string::npos) << e.what();
  }
  PreferenceStore::SetInt("coins", 9);  // for the run only
  // Close normally writes what is pending; here it must leave the newer file as it was, byte for
  // byte.
  PreferenceStore::Close();
  EXPECT_EQ(ReadFile(file()), before);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  // No copy moved aside, no fresh store and no journal may appear next to the original.
  EXPECT_EQ(names, std::vector<std::string>{"preferences.db"});
}

TEST_F(PreferenceStoreTest, AnEmptyFileIsAFreshStore) {
  PreferenceStore::Close();
  // SQLite takes a file of zero length for a new database, so unlike the truncated files it is
  // neither moved nor reported.
  WriteFile(file(), "");
  PreferenceStore::Open(dir.path());
  PreferenceStore::SetInt("coins", 3);
  Reopen();
  EXPECT_EQ(PreferenceStore::GetInt("coins"), 3);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PreferenceStoreTest, AFolderThatCannotBeMadeKeepsValuesForTheRun) {
  WriteFile(dir.path() / "blocker", "a file where the folder should be");
  // No folder can be made below a file. Open logs that and carries on in memory instead of
  // throwing.
  PreferenceStore::Open(dir.path() / "blocker" / "data");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("for this run only"), std::string::npos) << errors[0];
  PreferenceStore::SetInt("coins", 9);
  // With no file to write to, the flush must neither drop the value nor touch blocker.
  PreferenceStore::Flush();
  EXPECT_EQ(PreferenceStore::GetInt("coins"), 9);
  EXPECT_EQ(ReadFile(dir.path() / "blocker"), "a file where the folder should be");
}

TEST(PreferenceStoreFolder, DefaultFolderFollowsXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer from getenv. The optional also remembers that
  // the variable was unset.
  std::optional<std::string> restore = saved ? std::optional<std::string>(saved) : std::nullopt;
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(PreferenceStore::DefaultFolder(), fs::path("/data/home/football"));
  setenv("XDG_DATA_HOME", "", 1);
  if (const char* home = std::getenv("HOME")) {
    EXPECT_EQ(PreferenceStore::DefaultFolder(), fs::path(home) / ".local/share/football");
  }
  // The environment belongs to the whole process, so its earlier state is put back for the tests
  // that follow.
  if (restore) {
    setenv("XDG_DATA_HOME", restore->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
