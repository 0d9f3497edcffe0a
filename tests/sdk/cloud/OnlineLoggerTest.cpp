#include "sdk/cloud/logger/OnlineLogger.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <thread>

#include "CloudTest.h"
#include "engine/core/Application.h"
#include "sdk/cloud/DataSave.h"
#include "sdk/services/Singleton.h"
#include "support/HostileServer.h"

using platform::JsonNode;
using sdk::DataCache;
using sdk::DataSave;
using sdk::OnlineLogger;
using tools::BackendAnswer;

namespace {

// A staff install whose log collector is the loopback backend.
class OnlineLoggerTest : public CloudTest {
 protected:
  // Runs before the test body creates the logger, which looks at the install mode at its start.
  // The empty answer on the collector route counts as a successful upload.
  OnlineLoggerTest() {
    engine::Application::platform().installMode = engine::InstallMode::DeveloperBuild;
    setenv("FOOTBALL_LOG_COLLECTOR", backend.url().c_str(), 1);
    backend.SetRoute(OnlineLogger::CollectorPath, {});
  }
  ~OnlineLoggerTest() override {
    // Gone before the engine and the store it writes to.
    sdk::Singleton<OnlineLogger>::Destroy();
    // The environment variable and the install mode belong to the whole process and would
    // otherwise carry over into later tests.
    unsetenv("FOOTBALL_LOG_COLLECTOR");
    engine::Application::platform().installMode = engine::BuildInstallMode();
  }

  // The next run, after this one lost focus: the logger goes with the
  // process, the data folder stays.
  void NextRun() {
    engine::Application::NotifyFocus(false);
    sdk::Singleton<OnlineLogger>::Destroy();
    Restart();
    DataSave::ResetForTests();
    OnlineLogger::InstantiateOnGameStart();
  }
  static std::vector<int64_t> Ids() { return DataSave::Get<std::vector<int64_t>>(OnlineLogger::idStoreKey, {}); }
  static JsonNode Session(int64_t id) {
    return DataCache::GetJSONObject(OnlineLogger::cachedLogsKey + std::to_string(id));
  }
  static void SaveSession(int64_t id, bool keep) {
    DataCache::CacheJSONObject(OnlineLogger::cachedLogsKey + std::to_string(id),
                               JsonNode::Parse(std::string(R"({"keepSession":)") + (keep ? "true" : "false") +
                                               R"(,"sessionId":"","logs":[{"log":"old )" + std::to_string(id) + R"("}]})"),
                               -1, sdk::TIME_UNIT::Milliseconds, false);
  }
  // Steps until every upload of the start has settled (at most some 30 s).
  void StepUntilUploadsSettled() {
    for (int i = 0; i < 30000 && OnlineLogger::Current()->PendingUploads() > 0; ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(OnlineLogger::Current()->PendingUploads(), 0);
  }
};

TEST_F(OnlineLoggerTest, AStoreInstallHasNoLogger) {
  // Replaces the developer build set by the fixture.
  engine::Application::platform().installMode = engine::InstallMode::Store;
  OnlineLogger::InstantiateOnGameStart();
  EXPECT_EQ(OnlineLogger::Current(), nullptr);
  // An error and a loss of focus are what make a logger write its session, so both are provoked to
  // show that nothing is stored or sent.
  engine::Debug::LogError("boom");
  engine::Application::NotifyFocus(false);
  Step(5);
  EXPECT_FALSE(DataSave::Exist(OnlineLogger::idStoreKey));
  EXPECT_EQ(backend.RequestCount(), 0u);
}

TEST_F(OnlineLoggerTest, EntriesCarryTheLineAndTheDeviceAndAreStoredWhenDue) {
  OnlineLogger::InstantiateOnGameStart();
  OnlineLogger* logger = OnlineLogger::Current();
  ASSERT_NE(logger, nullptr);
  // The new session's id is in the list from the start, before it has an entry.
  EXPECT_EQ(Ids(), std::vector<int64_t>{logger->sessionTimeStamp});
  // The logger's own creation line reaches the log but is not an entry, since only two entries are
  // counted further down.
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "Create Logger"), 1);

  engine::Debug::Log("first \"quoted\" line");
  engine::Debug::LogWarning("a warning");
  // The join ensures that the line has been logged before the count is read, so a count of 2 means
  // it is queued, not late.
  std::thread([] { engine::Debug::Log("from the I/O thread"); }).join();
  EXPECT_EQ(logger->cachedLogsCount, 2u) << "other threads' lines wait for the main thread";
  Step(2);
  EXPECT_EQ(logger->cachedLogsCount, 3u);
  engine::Application::NotifyFocus(false);

  JsonNode session = Session(logger->sessionTimeStamp);
  ASSERT_TRUE(session.IsObject());
  // No error has been logged yet, so the session is not marked to be kept.
  EXPECT_FALSE(session["keepSession"].AsBool());
  EXPECT_EQ(session["sessionId"].AsString(), "");
  const JsonNode& logs = session["logs"];
  ASSERT_EQ(logs.Count(), 3u);
  const JsonNode& first = logs[0];
  EXPECT_EQ(first["log"].AsString(), "first \"quoted\" line");
  EXPECT_EQ(first["logType"].AsString(), "log");
  EXPECT_EQ(logs[1]["logType"].AsString(), "warning");
  EXPECT_EQ(logs[2]["log"].AsString(), "from the I/O thread");
  EXPECT_EQ(first["type"].AsString(), "app");
  EXPECT_EQ(first["env"].AsString(), "prod");
  EXPECT_EQ(first["stackTrace"].AsString(), "");
  EXPECT_EQ(first["deviceId"].AsString(), engine::Application::platform().deviceUniqueIdentifier);
  EXPECT_EQ(first["deviceName"].AsString(), engine::Application::platform().deviceModel);
  EXPECT_EQ(first["service"].AsString(), engine::Application::platform().identifier);
  EXPECT_TRUE(std::regex_match(first["date"].AsString(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}Z)")))
      << first["date"].AsString();

  engine::Debug::LogError("it broke");  // written in the next frame update, and the session is kept
  Step(1);
  // Read again from the store; logs and first above belong to the earlier read and do not show the
  // new entry.
  session = Session(logger->sessionTimeStamp);
  EXPECT_TRUE(session["keepSession"].AsBool());
  // The three earlier entries plus the error, which is appended last at index 3.
  EXPECT_EQ(session["logs"].Count(), 4u);
  EXPECT_EQ(session["logs"][3]["logType"].AsString(), "error");
}

TEST_F(OnlineLoggerTest, AStoreErrorLoggedUnderTheStoresLockIsWrittenLater) {
  OnlineLogger::InstantiateOnGameStart();
  sqlite3* other = nullptr;
  // A second connection to the same database file plays another process that is writing to it.
  ASSERT_EQ(sqlite3_open(engine::PreferenceStore::FilePath(dataFolder.path()).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);  // holds the write lock
  // Gives the flush a change to write.
  engine::PreferenceStore::SetInt("a", 1);
  engine::PreferenceStore::Flush();  // fails and logs an error while it holds the store's lock
  // The lock has to be released before the step below, or the logger's own write would meet it
  // too.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(CountLog(engine::LogLevel::Error, "flush failed"), 1);
  // The entry is written by this update and not inside the logging call, where the store's lock
  // was still held by the flush.
  Step(1);
  JsonNode session = Session(OnlineLogger::Current()->sessionTimeStamp);
  EXPECT_TRUE(session["keepSession"].AsBool());
  EXPECT_NE(session["logs"][0]["log"].AsString().find("flush failed"), std::string::npos);
}

TEST(OnlineLoggerDate, RoundTripFormHasSevenFractionalDigits) {
  using namespace std::chrono;
  // 1767225600 seconds is midnight UTC on 1 January 2026, and 123456700 ns is 1234567 units of 100
  // ns, which are the seven digits expected. The cast is needed because nanoseconds do not convert
  // implicitly to a coarser clock duration.
  system_clock::time_point when{duration_cast<system_clock::duration>(seconds(1767225600) + nanoseconds(123456700))};
  EXPECT_EQ(OnlineLogger::RoundTripDate(when), "2026-01-01T00:00:00.1234567Z");
  // A zero fraction is padded to seven digits, not left out.
  EXPECT_EQ(OnlineLogger::RoundTripDate(system_clock::time_point{}), "1970-01-01T00:00:00.0000000Z");
}

TEST_F(OnlineLoggerTest, TheNextStartUploadsTheSessionAndForgetsIt) {
  OnlineLogger::InstantiateOnGameStart();
  // Remembered now because the logger of the next run has a session id of its own.
  int64_t first = OnlineLogger::Current()->sessionTimeStamp;
  engine::Debug::Log("a line of the first run");
  engine::Application::NotifyFocus(false);

  NextRun();
  std::vector<std::pair<JsonNode, bool>> sent;
  // Added after the start but before the first step, so the upload's result is not missed.
  OnlineLogger::Current()->LogsSent.push_back([&](const JsonNode& logs, bool success) { sent.emplace_back(logs, success); });
  StepUntilUploadsSettled();
  ASSERT_EQ(backend.RequestCount(), 1u);
  tools::RecordedRequest upload = backend.Requests()[0];
  EXPECT_EQ(upload.path, "/api/public/logs/save");
  ASSERT_TRUE(upload.Field("logs"));
  // The field holds the entries as JSON text, so it is parsed a second time.
  JsonNode logs = JsonNode::Parse(*upload.Field("logs"));
  ASSERT_TRUE(logs.IsArray());
  EXPECT_TRUE(std::any_of(logs.elements().begin(), logs.elements().end(),
                          [](const JsonNode& entry) { return entry["log"].AsString() == "a line of the first run"; }));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].second);
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "[Online Logger] Logs with id " + std::to_string(first) + " sent with success !"), 1);
  EXPECT_FALSE(Session(first).IsObject());
  EXPECT_EQ(Ids(), std::vector<int64_t>{OnlineLogger::Current()->sessionTimeStamp});
}

TEST_F(OnlineLoggerTest, AFailedUploadKeepsTheSessionAndKeptSessionsOutliveTheLimit) {
  backend.SetRoute(OnlineLogger::CollectorPath, BackendAnswer{.kind = BackendAnswer::Kind::Http, .status = 500});
  std::vector<int64_t> ids;
  // Builds the id list 99, 50, 100 to 111: one kept session, one id without a record and twelve
  // plain sessions.
  for (int64_t id = 100; id < 112; ++id) {
    SaveSession(id, false);
    ids.push_back(id);
  }
  SaveSession(99, true);
  ids.insert(ids.begin(), 99);
  ids.insert(ids.begin() + 1, 50);  // an id without a record
  DataSave::Set(OnlineLogger::idStoreKey, ids);

  OnlineLogger::InstantiateOnGameStart();
  StepUntilUploadsSettled();
  // Of the twelve plain sessions 100 and 101 are dropped, which leaves ten. The kept session 99
  // makes eleven uploads, and id 50 has nothing to send.
  EXPECT_EQ(backend.RequestCount(), 11u) << "the two oldest plain sessions go before the upload";
  EXPECT_FALSE(Session(100).IsObject());
  EXPECT_FALSE(Session(101).IsObject());
  EXPECT_TRUE(Session(102).IsObject());
  EXPECT_TRUE(Session(99)["keepSession"].AsBool());
  // Id 50 is gone from the list too. The sessions that failed keep their order, and the running
  // session comes last.
  std::vector<int64_t> expected{99};
  for (int64_t id = 102; id < 112; ++id) expected.push_back(id);
  expected.push_back(OnlineLogger::Current()->sessionTimeStamp);
  EXPECT_EQ(Ids(), expected);
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, "[Online Logger] Failed to send log with id 99 to " + backend.url() +
                                                    "/api/public/logs/save : HTTP error 500"),
            1);

  // Later runs keep the kept session until an upload goes through.
  for (int run = 0; run < 3; ++run) {
    NextRun();
    StepUntilUploadsSettled();
    EXPECT_TRUE(Session(99)["keepSession"].AsBool()) << "run " << run;
  }
  // With the collector accepting again, one start is enough to clear all stored sessions, the kept
  // one included.
  backend.SetRoute(OnlineLogger::CollectorPath, {});
  NextRun();
  StepUntilUploadsSettled();
  EXPECT_FALSE(Session(99).IsObject());
  EXPECT_EQ(Ids(), std::vector<int64_t>{OnlineLogger::Current()->sessionTimeStamp});
}

}  // namespace

namespace {

TEST_F(OnlineLoggerTest, EachFrameIsWrittenLongSessionsGoInPartsAndSecretsAreMasked) {
  OnlineLogger::InstantiateOnGameStart();
  OnlineLogger* logger = OnlineLogger::Current();
  int64_t id = logger->sessionTimeStamp;
  engine::Debug::Log("posted token=abc123 and {\"password\":\"pw\"}");
  Step(1);
  JsonNode session = Session(id);
  ASSERT_EQ(session["logs"].Count(), 1u) << "a plain line is written in its frame";
  EXPECT_EQ(session["logs"][0]["log"].AsString(), "posted token=*** and {\"password\":\"***\"}");

  const int lines = 2000;  // some 600 KiB of entries: dozens of parts
  for (int i = 0; i < lines; ++i) {
    engine::Debug::Log("line " + std::to_string(i));
    if (i % 10 == 9) Step(1);
  }
  Step(1);
  EXPECT_TRUE(DataCache::HasDataKey(OnlineLogger::cachedLogsKey + std::to_string(id) + "_1"));

  // The loopback backend refuses URL-encoded forms past 8 KiB: the upload is read as it is sent.
  NextRun();
  std::optional<JsonNode> sent;
  OnlineLogger::Current()->LogsSent.push_back([&](const JsonNode& request, bool) { sent = request; });
  StepUntilUploadsSettled();
  ASSERT_TRUE(sent);
  std::vector<std::string> texts;
  for (const JsonNode& entry : (*sent)["logs"].elements()) {
    if (entry["log"].AsString().starts_with("line ")) texts.push_back(entry["log"].AsString());
  }
  ASSERT_EQ(texts.size(), static_cast<size_t>(lines));
  for (int i = 0; i < lines; ++i) ASSERT_EQ(texts[i], "line " + std::to_string(i));
}

TEST_F(OnlineLoggerTest, ARedirectingCollectorKeepsTheSession) {
  testing_support::HostileServer redirecting(testing_support::HostileServer::Mode::Redirect);
  setenv("FOOTBALL_LOG_COLLECTOR", redirecting.url().c_str(), 1);
  OnlineLogger::InstantiateOnGameStart();
  int64_t first = OnlineLogger::Current()->sessionTimeStamp;
  engine::Debug::Log("a line worth keeping");
  NextRun();
  StepUntilUploadsSettled();
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, "[Online Logger] Failed to send log with id " + std::to_string(first) +
                                                    " to " + redirecting.url() + "/api/public/logs/save : HTTP error 302"),
            1);
  EXPECT_TRUE(Session(first).IsObject());
  std::vector<int64_t> ids = Ids();
  EXPECT_NE(std::find(ids.begin(), ids.end(), first), ids.end());
}

}  // namespace

namespace {

TEST_F(OnlineLoggerTest, AHostThatNeverDestroysTheLoggerExitsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        OnlineLogger::InstantiateOnGameStart();
        engine::Debug::Log("a line before the exit");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
