/*
 * Feeds lines to a console log and compares the text it shows with an exact list. The lines come
 * either through the engine's static debug calls, which reach a log that merely exists, or
 * straight through Add. The fixture turns stderr output off in its constructor and back on in its
 * destructor, since that switch is static and would carry over into later tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/console/ConsoleLog.h"
#include "engine/core/Debug.h"

namespace {

using engine::ConsoleLog;
using engine::LogLevel;

std::vector<std::string> Texts(const ConsoleLog& log) {
  std::vector<std::string> texts;
  for (const auto& line : log.Shown()) texts.push_back(line.text);
  return texts;
}

class ConsoleLogTest : public testing::Test {
 protected:
  ConsoleLogTest() { engine::Debug::SetStderrEnabled(false); }
  ~ConsoleLogTest() override { engine::Debug::SetStderrEnabled(true); }
};

TEST_F(ConsoleLogTest, KeepsEveryEngineLogLineFromAnyThreadUpToItsCap) {
  ConsoleLog log;
  log.SetMaxLines(3);
  engine::Debug::Log("one");
  // Joining at once fixes the order: "two" is in the log before "three" is written, though it came
  // from another thread.
  std::thread([] { engine::Debug::LogWarning("two"); }).join();
  engine::Debug::LogError("three");
  engine::Debug::Log("four");
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"two", "three", "four"}));
  EXPECT_EQ(log.Shown()[1].level, LogLevel::Error);
  // Lowering the cap trims lines already held, oldest first, so "two" goes without a new line
  // arriving.
  log.SetMaxLines(2);
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"three", "four"}));
}

TEST_F(ConsoleLogTest, FiltersByTextInAnyCaseAndByLevel) {
  ConsoleLog log;
  log.Add(LogLevel::Log, "[shell]: Ball kicked");
  log.Add(LogLevel::Warning, "ball lost");
  log.Add(LogLevel::Error, "goal missing");
  log.SetFilter("BALL");
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"[shell]: Ball kicked", "ball lost"}));
  log.SetLevelShown(LogLevel::Log, false);
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"ball lost"}));
  log.Add(LogLevel::Warning, "another ball");  // new lines are filtered too
  log.SetFilter("");
  // The empty filter lets all text through, but the Log level is still hidden, so the "[shell]"
  // line stays out.
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"ball lost", "goal missing", "another ball"}));
  EXPECT_EQ(log.ShownText(), "[Warning] ball lost\n[Error] goal missing\n[Warning] another ball\n");
}

TEST_F(ConsoleLogTest, PauseHoldsNewLinesBackUntilResumed) {
  ConsoleLog log;
  log.SetMaxLines(3);
  log.Add(LogLevel::Log, "a");
  log.SetPaused(true);
  // With a cap of 3, "a" stays visible through four more lines. Resuming then shows the newest
  // three of a to e, so "b" is never seen.
  for (const char* text : {"b", "c", "d", "e"}) log.Add(LogLevel::Log, text);
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"a"}));
  log.SetPaused(false);
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"c", "d", "e"}));
  log.Add(LogLevel::Log, "f");
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"d", "e", "f"}));
}

TEST_F(ConsoleLogTest, CountsWarningsAndErrorsUntilSeen) {
  ConsoleLog log;
  log.Add(LogLevel::Warning, "w1");
  log.Add(LogLevel::Warning, "w2");
  log.Add(LogLevel::Error, "e");
  log.Add(LogLevel::Log, "plain");
  EXPECT_EQ(log.newWarnings(), 2);
  EXPECT_EQ(log.newErrors(), 1);
  log.MarkSeen();
  EXPECT_EQ(log.newWarnings(), 0);
  EXPECT_EQ(log.newErrors(), 0);
  // Marking as seen resets the two counters but removes no lines.
  EXPECT_EQ(log.size(), 4u);
}

}  // namespace
