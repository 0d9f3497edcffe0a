#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "support/SmokeRun.h"
#include "support/StoreFile.h"
#include "support/TempDir.h"
#include "tools/test_backend/TestBackend.h"

namespace {

// In-process staff sessions of these tests must not reach the studio's
// collector: uploads go to a closed loopback port unless a test says otherwise.
const bool g_loopbackCollector = [] { return setenv("FOOTBALL_LOG_COLLECTOR", "http://127.0.0.1:9", 0) == 0; }();

#ifdef FOOTBALL_GAME
// The data directory is the caller's, so two calls with the same one act as two starts of one
// installation.
std::string RunGame(const tools::TestBackend& collector, const std::string& mode, const std::filesystem::path& data,
                const std::filesystem::path& log) {
  std::string output;
  // The assignment in front of the command holds for this child alone and replaces the closed
  // loopback port it would otherwise inherit.
  int status = testing_support::RunLogged("FOOTBALL_LOG_COLLECTOR='" + collector.url() + "' '" FOOTBALL_GAME
                                          "' --headless --matches 1 --log-level log --install-mode " + mode + " --data-dir '" +
                                              data.string() + "'",
                                          log, output);
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  return output;
}

TEST(OnlineLoggerRunTest, AStaffRunsLogIsUploadedAtTheNextStart) {
  testing_support::TempDir dir;
  tools::TestBackend collector(tools::TestBackend::StudioRoutes("/vantor.football", "football"));
  std::string first = RunGame(collector, "debug", dir.path() / "data", dir.path() / "first.log");
  EXPECT_EQ(collector.RequestCount(), 0u) << "nothing saved before the first run";
  // The upload leaves at the next start. A run that ends before it is sent
  // (a loaded machine plays its one match first) keeps the session for the
  // run after, which then sends its own too.
  for (int run = 0; run < 10 && collector.RequestCount() == 0; ++run) {
    RunGame(collector, "debug", dir.path() / "data", dir.path() / ("next-" + std::to_string(run) + ".log"));
  }
  ASSERT_GE(collector.RequestCount(), 1u);
  std::vector<std::string> uploaded;
  for (const tools::RecordedRequest& upload : collector.Requests()) {
    EXPECT_EQ(upload.path, "/api/public/logs/save");
    ASSERT_TRUE(upload.Field("logs"));
    platform::JsonNode logs = platform::JsonNode::Parse(*upload.Field("logs"));
    for (const auto& entry : logs.elements()) {
      EXPECT_EQ(entry["type"].AsString(), "app");
      uploaded.push_back(entry["log"].AsString());
    }
  }
  // Every engine log line of the first run after the logger's own start ("[Log] message" on stderr).
  std::istringstream lines(first);
  int checked = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("[Log] ") || line == "[Log] Create Logger") continue;
    ++checked;
    EXPECT_NE(std::find(uploaded.begin(), uploaded.end(), line.substr(6)), uploaded.end()) << line;
  }
  EXPECT_GT(checked, 0) << first;
}

TEST(OnlineLoggerRunTest, AStoreRunStoresAndSendsNothing) {
  testing_support::TempDir dir;
  tools::TestBackend collector(tools::TestBackend::StudioRoutes("/vantor.football", "football"));
  RunGame(collector, "store", dir.path() / "data", dir.path() / "first.log");
  // A saved log would go out at the start after the one that saved it, so a single run could not
  // show that nothing is sent.
  RunGame(collector, "store", dir.path() / "data", dir.path() / "second.log");
  EXPECT_EQ(collector.RequestCount(), 0u);
  EXPECT_FALSE(testing_support::ReadStoredValue(dir.path() / "data", "user_data_OnlineLogger_IdStore"));
  EXPECT_FALSE(testing_support::ReadStoredValue(dir.path() / "data", "data_save_key"));
}
#endif

}  // namespace
