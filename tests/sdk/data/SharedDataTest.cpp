/*
 * Covers shared storage that is switched off, the record of the first version played, and
 * properties that notify on a write. Several starts of the app are imitated within one process by
 * dropping what is held in memory while the data folder stays. What a later start knows must
 * therefore come from the preference store.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/data/DataCache.h"
#include "sdk/data/ObservableProperty.h"
#include "sdk/data/SharedData.h"
#include "sdk/data/UserDataInfos.h"
#include "sdk/services/MainThreadExecutor.h"
#include "support/EngineTest.h"

using namespace sdk;
using engine::LogLevel;

namespace {

class SharedDataTest : public testing_support::EngineTest {
 protected:
  // The version is kept because tests overwrite it on the shared platform object. The destructor
  // puts it back.
  SharedDataTest() : _version(engine::Application::platform().version) {
    MainThreadExecutor::initMainThread(true);
    // Static state survives from one test to the next, so each begins by dropping it.
    NewRun();
  }
  ~SharedDataTest() override {
    DataCache::RemoveAll();
    engine::Application::platform().version = _version;
    NewRun();
  }
  // What a fresh start of the app knows: nothing held in memory.
  static void NewRun() {
    // Without this the old instance would live on, and IsFirstSession would keep the answer of the
    // previous run.
    UserDataInfos::Reset();
    DataCache::ClearLists();
    SharedData::alreadyInit = false;
  }

 private:
  std::string _version;
};

TEST_F(SharedDataTest, StorageIsOffAndInitSpeaksOnce) {
  // The write goes through without an error, yet nothing can be read back.
  SharedData::SetString("football_version", "0.1.0");
  EXPECT_FALSE(SharedData::GetString("football_version"));
  EXPECT_FALSE(SharedData::GetString("any"));
  EXPECT_FALSE(SharedData::CanShareData());
  SharedData::Init();
  SharedData::Init();
  EXPECT_EQ(CountLog(LogLevel::Log, "Shared data won't work since we want to avoid to display a popup to the users"), 1);
  // The byte 0xFF cannot occur in UTF-8. The call throws even though nothing would be stored.
  EXPECT_THROW(SharedData::SetString("k", "\xff"), std::exception) << "the encryption refuses it";
}

TEST_F(SharedDataTest, FirstSessionRecordAcrossRunsAndLogout) {
  auto recorded = [] { return DataCache::GetValue(UserDataInfos::FIRST_VERSION_PLAYED, {}).AsString(); };
  engine::Application::platform().version = "1.4.0";
  // Asking for the instance comes before reading the record, since creating it is what writes the
  // version.
  EXPECT_TRUE(UserDataInfos::Instance().IsFirstSession);
  EXPECT_EQ(&UserDataInfos::Instance(), &UserDataInfos::Instance());
  EXPECT_EQ(recorded(), "1.4.0");

  // The next run, after an update, over the same data folder.
  engine::PreferenceStore::Close();
  NewRun();
  engine::Application::platform().version = "1.5.0";
  engine::PreferenceStore::Open(dataFolder.path());
  EXPECT_FALSE(UserDataInfos::Instance().IsFirstSession);
  // The update to 1.5.0 leaves the record alone: it names the first version played, not the
  // current one.
  EXPECT_EQ(recorded(), "1.4.0");

  // A logout drops the record, so the run after it counts as a first one.
  DataCache::RemoveAll();
  NewRun();
  EXPECT_TRUE(UserDataInfos::Instance().IsFirstSession);
  EXPECT_EQ(recorded(), "1.5.0");
}

TEST(ObservablePropertyTest, EveryWriteNotifiesBeforeTheValueChanges) {
  ObservableProperty<int> empty;
  EXPECT_EQ(empty.Value(), 0);
  ObservableProperty<std::string> name("home");
  std::vector<std::pair<std::string, std::string>> seen;
  std::string readDuring;
  name.OnValueChanged.push_back([&](const std::string& previous, const std::string& current) {
    seen.emplace_back(previous, current);
    readDuring = name.Value();
  });
  name.SetValue("away");
  name.SetValue("away");
  // Writing "away" twice gives two notifications, so equal values are not filtered out.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"home", "away"}, {"away", "away"}}));
  EXPECT_EQ(readDuring, "away") << "the second callback saw the value before its write";
  const std::string& held = name;
  EXPECT_EQ(held, "away");

  // A callback that adds another does not disturb the write that runs it.
  ObservableProperty<int> score(1);
  int calls = 0;
  score.OnValueChanged.push_back([&](int, int) {
    ++calls;
    // Added while the write is running, this callback is not called for that write: the count
    // stays 1, not 2.
    score.OnValueChanged.push_back([&](int, int) { ++calls; });
  });
  score.SetValue(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(score.Value(), 2);
}

}  // namespace
