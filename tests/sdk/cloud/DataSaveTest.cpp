/*
 * Checks a key-value store that holds its values in memory and in DataCache records named
 * "user_data_" plus the key, with the list of known keys under CACHE_KEY. Sets are counted, and a
 * send, due after enough sets or enough time, puts the counter back to 0. Pull asks the backend
 * for values and merges them into the same records.
 */
#include "sdk/cloud/DataSave.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "CloudTest.h"

using platform::JsonNode;
using sdk::DataCache;
using sdk::DataSave;
using tools::BackendAnswer;

namespace {

class DataSaveTest : public CloudTest {
 protected:
  // Answers any path, so a send that left the device would show in the request count.
  DataSaveTest() { backend.SetRoute("*", {}); }
};

TEST_F(DataSaveTest, TheTenthSetSendsAndTheSendIsRefusedOnTheDevice) {
  for (int i = 1; i <= 9; ++i) DataSave::Set("k", i);
  EXPECT_EQ(DataSave::CurrentNbSet(), 9);
  auto before = DataSave::LastPushDateTime();
  DataSave::Set("k", 10);
  EXPECT_EQ(DataSave::CurrentNbSet(), 0);
  // Not strictly greater, since two readings of the clock can be equal.
  EXPECT_GE(DataSave::LastPushDateTime(), before);
  DataSave::Set("k", 11);
  EXPECT_EQ(DataSave::CurrentNbSet(), 1);

  auto push = DataSave::Push();
  ASSERT_FALSE(push.IsPending());
  EXPECT_EQ(FailureOf(push), "OFFLINE SELECTED");
  Step(5);
  EXPECT_EQ(backend.RequestCount(), 0u);
  EXPECT_EQ(DataSave::Get<int>("k"), 11);  // the value stays
}

TEST_F(DataSaveTest, TriggersFollowTheirSettings) {
  DataSave::SetLastPushDateTime(std::chrono::system_clock::now() - std::chrono::seconds(30));
  DataSave::Set("k", 1);
  EXPECT_EQ(DataSave::CurrentNbSet(), 0) << "30 s after the last send, the first set sends";

  // INT_MAX switches the count trigger off, so twelve sets pass the usual ten without a send.
  DataSave::SetMaxSetPush(INT_MAX);
  EXPECT_FALSE(DataSave::SetPushEnabled);
  for (int i = 0; i < 12; ++i) DataSave::Set("k", i);
  EXPECT_EQ(DataSave::CurrentNbSet(), 12);

  // A new limit leaves the counter alone: the next set makes it 13, which is over 5, and sends.
  DataSave::SetMaxSetPush(5);
  EXPECT_TRUE(DataSave::SetPushEnabled);
  EXPECT_EQ(DataSave::MAX_SET_PUSH, 5);
  DataSave::Set("j", 0);
  EXPECT_EQ(DataSave::CurrentNbSet(), 0) << "the twelve writes so far are over the new limit";
  for (int i = 1; i < 5; ++i) DataSave::Set("j", i);
  EXPECT_EQ(DataSave::CurrentNbSet(), 4);
  DataSave::Set("j", 5);
  EXPECT_EQ(DataSave::CurrentNbSet(), 0);

  // With both triggers off, even a last send an hour ago does not cause one.
  DataSave::SetMaxTimePush(INT_MAX);
  DataSave::DisableSetPush();
  DataSave::SetLastPushDateTime(std::chrono::system_clock::now() - std::chrono::hours(1));
  DataSave::Set("k", 1);
  EXPECT_EQ(DataSave::CurrentNbSet(), 1);
}

TEST_F(DataSaveTest, ValuesSurviveARestartThroughTheirRecords) {
  const std::string key = "OnlineLogger_IdStore";
  EXPECT_TRUE(DataSave::Get<std::vector<int64_t>>(key, {}).empty());
  DataSave::Set(key, std::vector<int64_t>{12, 15});
  Restart();
  // Empties the memory copy, so the Get below has to read the stored record.
  DataSave::ResetForTests();
  EXPECT_FALSE(DataSave::ExistInRam(key));
  EXPECT_TRUE(DataCache::HasDataKey("user_data_" + key));
  EXPECT_EQ(DataSave::Get<std::vector<int64_t>>(key, {}), (std::vector<int64_t>{12, 15}));
  EXPECT_EQ(DataCache::GetJSONArray(DataSave::CACHE_KEY).ToString(), R"([")" + key + R"("])");
}

TEST_F(DataSaveTest, MissingAndNullValuesAreAbsent) {
  try {
    DataSave::Get<int>("never");
    FAIL() << "no exception";
  } catch (const sdk::UndefinedKeyException& e) {
    EXPECT_EQ(std::string(e.what()),
              "YOU ARE TRYING TO ACCESS A KEY THAT DOESN'T EXIST THE SHAMEFUL KEY IS \u2192 never");
  }
  DataSave::Set("nan", std::nanf(""));  // written as null
  EXPECT_FALSE(DataSave::ExistInRam("nan"));
  EXPECT_THROW(DataSave::Get<float>("nan"), sdk::UndefinedKeyException);
  EXPECT_EQ(DataSave::Get<float>("nan", 2.0f), 2.0f);
  // A record whose text is "null" counts as missing, so the fallback 7 is returned.
  DataCache::CacheValue("user_data_stored", JsonNode("null"), -1, sdk::TIME_UNIT::Milliseconds, false);
  EXPECT_EQ(DataSave::Get<int>("stored", 7), 7);

  DataSave::Set("gone", 1);
  DataSave::Clear("gone");
  EXPECT_FALSE(DataSave::Exist("gone"));
  EXPECT_EQ(DataSave::Get<int>("gone", 0), 0);
}

TEST_F(DataSaveTest, PullMergesTheBackendsValues) {
  backend.SetRoute(Base() + DataSave::PULL_URL,
                   BackendAnswer{.data = JsonNode::Parse(R"({"custom_user_data":{"a":[1,2],"b":{"x":1}}})")});
  DataSave::Set("mine", 3);
  auto pull = DataSave::Pull();
  ASSERT_TRUE(StepUntilSettled(pull));
  ASSERT_TRUE(ValueOf(pull)) << FailureOf(pull).value_or("");
  // The pull names the keys already known here; new ones are appended after "mine".
  EXPECT_EQ(backend.Requests().at(0).Field("containers_id"), R"(["mine"])");
  EXPECT_EQ(DataSave::Get<std::vector<int64_t>>("a"), (std::vector<int64_t>{1, 2}));
  // An object is kept as its JSON text, not as a node.
  EXPECT_EQ(DataCache::GetValue("user_data_b", JsonNode()).AsString(), R"({"x":1})");
  EXPECT_EQ(DataCache::GetJSONArray(DataSave::CACHE_KEY).ToString(), R"(["mine","a","b"])");
}

}  // namespace
