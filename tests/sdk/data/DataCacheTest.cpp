/*
 * Checks the typed values of DataCache: how each kind is written to PreferenceStore, read back
 * after a restart, expired, deleted and rejected when its text is malformed. Three layers are told
 * apart throughout: the cache's in-memory copies, the preference store, and the file on disk,
 * which OnDisk() reads directly. Setters also record their keys in a list that Save() writes under
 * "DataCache_Keys", and start-up reads that list back. The later cases cover what triggers a save
 * without an explicit call: losing focus, quitting, and the autosave delay.
 */
#include "sdk/data/DataCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>
#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/data/DataCacheAutosave.h"
#include "support/EngineTest.h"
#include "support/StoreFile.h"

using engine::PreferenceStore;
using engine::Vector3;
using sdk::DataCache;
using sdk::ENVIRONMENT;
using sdk::TIME_UNIT;

namespace {

// A launch of the app on a temporary data folder: the engine boots, which
// runs the data cache's start-up step.
class DataCacheTest : public testing_support::EngineTest {
 protected:
  DataCacheTest() { engine->Boot(); }
  // The flag is static and would otherwise stay on for later cases in the same process.
  ~DataCacheTest() override { DataCache::IsDebugging = false; }

  // The app quits and starts again on the same folder.
  void Restart() {
    // The order matters: no engine is alive while the store is swapped, and the store is open
    // again before Boot(), whose start-up step reads the key list from it.
    engine.reset();
    PreferenceStore::Close();
    PreferenceStore::Open(dataFolder.path());
    engine = std::make_unique<engine::Engine>();
    engine->Boot();
  }

  // Answers from the cache's key list, not from the store. The two can differ, for example for a
  // value put straight into PreferenceStore.
  static bool IsSaved(const std::string& key) {
    const auto& keys = DataCache::GetSavedKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }

  // Looks past PreferenceStore at the file itself, so a change that has not been flushed yet gives
  // nullopt.
  std::optional<std::string> OnDisk(const std::string& key) const {
    return testing_support::ReadStoredValue(dataFolder.path(), key);
  }
};

TEST_F(DataCacheTest, AFreshInstallReadsDefaults) {
  EXPECT_TRUE(DataCache::IsInitialized());
  EXPECT_EQ(DataCache::GetInt("coins"), 0);
  EXPECT_EQ(DataCache::GetInt("coins", 7), 7);
  EXPECT_EQ(DataCache::GetFloat("f"), 0.0f);
  EXPECT_EQ(DataCache::GetString("s"), "");
  EXPECT_FALSE(DataCache::GetBool("b"));
  EXPECT_TRUE(DataCache::GetBool("b", true));
  EXPECT_EQ(DataCache::GetLong("l"), 0);
  EXPECT_EQ(DataCache::GetLong("l", -3), -3);
  EXPECT_EQ(DataCache::GetObject<Vector3>("units"), Vector3::zero());
  EXPECT_EQ(DataCache::GetObject<Vector3>("units", Vector3(1, 0, 0)), Vector3(1, 0, 0));
  EXPECT_TRUE((DataCache::GetDictionary<std::string, int>("d").empty()));
  // Reading with a default must neither create the key nor put it on the list.
  EXPECT_FALSE(DataCache::HasDataKey("coins"));
  EXPECT_TRUE(DataCache::GetSavedKeys().empty());
}

TEST_F(DataCacheTest, ValuesAreStoredInTheirDeviceForms) {
  DataCache::SetBool("flag", true);
  DataCache::SetLong("long", -5);
  DataCache::SetObject("units", Vector3(1, 2, 3));
  // Floats are written in their short form, so 0.1f appears as 0.1 and not as the longer decimal
  // of its exact value, while whole numbers keep a trailing .0.
  DataCache::SetObject("scale", Vector3(0.1f, -2.5f, 1e-3f));
  DataCache::SetObject("names", std::vector<std::string>{"a", "b"});
  // The map sorts its keys, so "fast" is stored before "heavy" and the values follow in the same
  // order, 15 then 20.
  DataCache::SetDictionary("prices", std::map<std::string, int>{{"heavy", 20}, {"fast", 15}});

  EXPECT_EQ(DataCache::GetInt("flag"), 1);
  EXPECT_EQ(PreferenceStore::GetString("long"), "-5");
  EXPECT_EQ(PreferenceStore::GetString("units"), R"({"value":{"x":1.0,"y":2.0,"z":3.0}})");
  EXPECT_EQ(PreferenceStore::GetString("scale"), R"({"value":{"x":0.1,"y":-2.5,"z":0.001}})");
  EXPECT_EQ(PreferenceStore::GetString("names"), R"({"value":["a","b"]})");
  EXPECT_EQ(PreferenceStore::GetString("prices"), R"({"keys":["fast","heavy"],"values":[15,20]})");

  // The key list registers itself when it is first written.
  DataCache::Save();
  // The text is made before the list's own key joins it, so the first save shows six keys. The
  // second save below has "DataCache_Keys" in seventh place, ahead of the later "coins".
  EXPECT_EQ(PreferenceStore::GetString("DataCache_Keys"),
            R"({"value":["flag","long","units","scale","names","prices"]})");
  EXPECT_TRUE(IsSaved("DataCache_Keys"));
  DataCache::SetInt("coins", 3);
  DataCache::Save();
  EXPECT_EQ(PreferenceStore::GetString("DataCache_Keys"),
            R"({"value":["flag","long","units","scale","names","prices","DataCache_Keys","coins"]})");
}

TEST_F(DataCacheTest, ValuesSurviveARestart) {
  DataCache::SetInt("coins", 42);
  DataCache::SetFloat("volume", 0.75f);
  DataCache::SetString("name", "Ann");
  DataCache::SetBool("tutorial", true);
  DataCache::SetLong("long", -5);
  DataCache::SetObject("units", Vector3(1, 2, 3));
  DataCache::SetDictionary("levels", std::map<int, float>{{1, 0.5f}, {2, 1.0f}});
  // The key list reaches the store through Save(), and the IsSaved() checks after the restart
  // depend on it.
  DataCache::Save();
  Restart();

  EXPECT_EQ(DataCache::GetInt("coins"), 42);
  EXPECT_EQ(DataCache::GetFloat("volume"), 0.75f);
  EXPECT_EQ(DataCache::GetString("name"), "Ann");
  EXPECT_TRUE(DataCache::GetBool("tutorial"));
  EXPECT_EQ(DataCache::GetLong("long"), -5);  // parsed from "-5": the run's copy is gone
  EXPECT_EQ(DataCache::GetObject<Vector3>("units"), Vector3(1, 2, 3));
  EXPECT_EQ((DataCache::GetDictionary<int, float>("levels")), (std::map<int, float>{{1, 0.5f}, {2, 1.0f}}));
  for (const char* key : {"coins", "volume", "name", "tutorial", "long", "units", "levels"}) {
    EXPECT_TRUE(IsSaved(key)) << key;
  }
}

TEST_F(DataCacheTest, TimedValuesExpire) {
  // The clock moves during the call, so the expiry is bracketed: it must lie between the times
  // read before and after, each plus 10 * 1000 ms.
  int64_t before = DataCache::GetTimeStamp();
  DataCache::SetInt("gift", 3, 10, TIME_UNIT::Seconds);
  int64_t after = DataCache::GetTimeStamp();
  // The expiry is an ordinary long under the key plus "_date", holding an absolute time in
  // milliseconds. That is why it can be read, overwritten and listed like other values.
  int64_t expiry = DataCache::GetLong("gift_date");
  EXPECT_GE(expiry, before + 10000);
  EXPECT_LE(expiry, after + 10000);
  EXPECT_EQ(DataCache::GetInt("gift"), 3);
  EXPECT_EQ(DataCache::GetTemporaryInt("gift"), 3);
  EXPECT_TRUE(IsSaved("gift"));
  EXPECT_TRUE(IsSaved("gift_date"));

  DataCache::SetLong("gift_date", DataCache::GetTimeStamp());  // due now: expired
  EXPECT_EQ(DataCache::GetTemporaryInt("gift"), 0);
  EXPECT_EQ(DataCache::GetTemporaryInt("gift", 9), 9);
  // Expiry is checked by the GetTemporary getters alone; the plain getter still returns the stored
  // 3.
  EXPECT_EQ(DataCache::GetInt("gift"), 3);  // expired values stay

  DataCache::SetLong("bonus_date", DataCache::GetTimeStamp(1, TIME_UNIT::Hours));
  EXPECT_EQ(DataCache::GetTemporaryFloat("bonus", 2.5f), 2.5f);  // unexpired, but no value
  EXPECT_EQ(DataCache::GetTemporaryString("never", "d"), "d");    // no expiry: expired
  before = DataCache::GetTimeStamp();
  DataCache::SetObject("units", Vector3(1, 1, 1), 2, TIME_UNIT::Months);
  after = DataCache::GetTimeStamp();
  // A month counts as 30 days, 30 * 86400000 = 2592000000 ms. That already exceeds a 32-bit int,
  // and two months make 5184000000.
  EXPECT_GE(DataCache::GetLong("units_date"), before + 2 * 2592000000LL);
  EXPECT_LE(DataCache::GetLong("units_date"), after + 2 * 2592000000LL);
  EXPECT_EQ(DataCache::GetTemporaryObject<Vector3>("units"), Vector3(1, 1, 1));
}

TEST_F(DataCacheTest, DeleteKeyForgetsTheValueAndItsListEntry) {
  DataCache::SetLong("long", 7, 1, TIME_UNIT::Days);
  DataCache::SetObject("units", Vector3(1, 0, 0));
  DataCache::Save();
  // The value goes but its expiry does not: "long_date" is a key in its own right and stays both
  // stored and listed, even across the restart.
  DataCache::DeleteKey("long");
  DataCache::DeleteKey("units");

  EXPECT_EQ(DataCache::GetLong("long"), 0);
  // SetObject() leaves a copy in memory, so this also shows that DeleteKey() dropped that copy.
  EXPECT_EQ(DataCache::GetObject<Vector3>("units"), Vector3::zero());
  EXPECT_FALSE(DataCache::HasDataKey("units"));
  EXPECT_FALSE(IsSaved("long"));
  EXPECT_TRUE(DataCache::HasDataKey("long_date"));
  DataCache::Save();
  Restart();
  EXPECT_FALSE(IsSaved("long"));
  EXPECT_FALSE(IsSaved("units"));
  EXPECT_TRUE(IsSaved("long_date"));
}

TEST_F(DataCacheTest, DeleteDataCacheLeavesOtherKeys) {
  DataCache::SetInt("coins", 5, 1, TIME_UNIT::Minutes);
  DataCache::SetObject("units", Vector3(1, 0, 0));
  // StoreData() and direct PreferenceStore writes do not enter the key list, and DeleteDataCache()
  // goes by that list, so these two entries must survive.
  DataCache::StoreData("POOLED_REQUESTS", "[]");
  PreferenceStore::SetInt("event_occurence_start", 2);
  // Saving first puts the key list itself into the store, so that its deletion can be checked as
  // well.
  DataCache::Save();

  DataCache::DeleteDataCache();
  for (const char* key : {"coins", "coins_date", "units", "DataCache_Keys"}) EXPECT_FALSE(DataCache::HasDataKey(key)) << key;
  EXPECT_TRUE(DataCache::GetSavedKeys().empty());
  EXPECT_EQ(DataCache::GetObject<Vector3>("units"), Vector3::zero());
  Restart();
  EXPECT_FALSE(DataCache::HasDataKey("coins"));
  EXPECT_EQ(DataCache::GetData("POOLED_REQUESTS"), "[]");
  EXPECT_EQ(PreferenceStore::GetInt("event_occurence_start"), 2);
}

TEST_F(DataCacheTest, EnvironmentQualifiesRawKeys) {
  struct Case {
    const char* key;
    std::optional<ENVIRONMENT> environment;
    const char* storeKey;
  };
  // Only LOCAL changes a key, by adding the prefix "LOCAL_", and the last two rows are names it
  // leaves alone even so. No environment and PRODUCTION both keep the key as given.
  const Case cases[] = {
      {"coins", std::nullopt, "coins"},
      {"coins", ENVIRONMENT::PRODUCTION, "coins"},
      {"coins", ENVIRONMENT::LOCAL, "LOCAL_coins"},
      {"WORKSPACE_SETTINGS", ENVIRONMENT::LOCAL, "WORKSPACE_SETTINGS"},
      {"SYMBOLS", ENVIRONMENT::LOCAL, "SYMBOLS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storeKey);
    EXPECT_FALSE(DataCache::HasDataKey(c.key, c.environment));
    DataCache::StoreData(c.key, "text", c.environment);
    EXPECT_TRUE(PreferenceStore::HasKey(c.storeKey));
    EXPECT_TRUE(DataCache::HasDataKey(c.key, c.environment));
    EXPECT_EQ(DataCache::GetData(c.key, c.environment), "text");
    // The first two rows share the store key "coins", so the second row's check for absence would
    // fail if this entry were left behind.
    PreferenceStore::DeleteKey(c.storeKey);
  }
  // Typed values use the caller's key, which PRODUCTION leaves unchanged.
  DataCache::SetInt("league", 1);
  EXPECT_TRUE(DataCache::HasDataKey("league"));
  EXPECT_FALSE(DataCache::HasDataKey("league", ENVIRONMENT::LOCAL));
}

TEST_F(DataCacheTest, UnreadableStoredTextRaisesErrorsNamingTheKey) {
  struct Case {
    const char* key;
    const char* text;
  };
  // The whole text has to be a number that fits. These fail in turn for having no digits, for
  // trailing text, for exceeding the int64_t maximum of 9223372036854775807, and for a leading
  // space.
  const Case longs[] = {{"l1", "abc"}, {"l2", "12x"}, {"l3", "99999999999999999999"}, {"l4", " 5"}};
  for (const auto& c : longs) {
    // Writing straight to the store leaves the cache without a copy in memory, so the getter has
    // to parse the text.
    PreferenceStore::SetString(c.key, c.text);
    try {
      (void)DataCache::GetLong(c.key);
      // Reached only if GetLong() did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.text << " was read";
    } catch (const sdk::DataFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.key + "\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(PreferenceStore::GetString(c.key), c.text);  // nothing stored is lost
  }
  // In turn: not JSON at all, a value of the wrong kind, no "value" member, a vector lacking z,
  // and an array where an object is needed.
  const Case objects[] = {{"o1", "{not json"}, {"o2", R"({"value":"abc"})"}, {"o3", R"({"other":1})"},
                          {"o4", R"({"value":{"x":1,"y":2}})"}, {"o5", "[1,2,3]"}};
  for (const auto& c : objects) {
    PreferenceStore::SetString(c.key, c.text);
    EXPECT_THROW((void)DataCache::GetObject<Vector3>(c.key), sdk::DataFormatError) << c.text;
  }
  // The two arrays are matched by position, so two keys with one value cannot be paired. The next
  // text pairs up but holds 1.5, which is not cut down to an int.
  PreferenceStore::SetString("d1", R"({"keys":["a","b"],"values":[1]})");
  EXPECT_THROW((void)(DataCache::GetDictionary<std::string, int>("d1")), sdk::DataFormatError);
  PreferenceStore::SetString("d2", R"({"keys":["a"],"values":[1.5]})");
  EXPECT_THROW((void)(DataCache::GetDictionary<std::string, int>("d2")), sdk::DataFormatError);

  // The in-memory copy keeps its type.
  DataCache::SetObject("units", Vector3(1, 2, 3));
  // This is a DataTypeError and not a DataFormatError: the stored text is fine, but the copy in
  // memory is a Vector3 and is not converted.
  EXPECT_THROW((void)DataCache::GetObject<std::string>("units"), sdk::DataTypeError);
  EXPECT_THROW((void)DataCache::GetLong("units"), sdk::DataTypeError);
}

TEST_F(DataCacheTest, LosingFocusWritesTheKeyListAndFlushes) {
  // Set after the fixture's own boot and before Restart(), so just the second start-up logs its
  // message and the count is 1.
  DataCache::IsDebugging = true;
  Restart();  // a second start-up replaces the first one's focus subscription
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "DataCache Initialized!"), 1);
  DataCache::SetInt("coins", 12);

  engine::Application::NotifyFocus(false);
  // A subscription left over from the first start-up would save twice and make this 2.
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "DataCache Saving on unfocus"), 1);
  EXPECT_EQ(PreferenceStore::GetString("DataCache_Keys"), R"({"value":["coins"]})");

  EXPECT_EQ(OnDisk("coins"), "12");
  engine::Application::NotifyFocus(true);
  // The count is unchanged, so gaining focus does not trigger a save.
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "DataCache Saving on unfocus"), 1);
}

TEST_F(DataCacheTest, QuittingWritesTheKeyListWithTheValues) {
  Restart();  // one quit subscription, not one per start-up
  DataCache::SetInt("coins", 12);
  // No Save() was called, so both entries reach the file through the quit handler. The list has to
  // be written before the flush, or the value would arrive without it.
  engine::Application::Quit();
  EXPECT_EQ(OnDisk("coins"), "12");
  EXPECT_EQ(OnDisk("DataCache_Keys"), R"({"value":["coins"]})");
}

// Once saved, the cache holds the key list itself: keys set later show in it.
TEST_F(DataCacheTest, TheSavedKeyListReadsAsTheLiveList) {
  using Keys = std::vector<std::string>;
  DataCache::SetInt("coins", 12);
  EXPECT_EQ(DataCache::GetObject<Keys>("DataCache_Keys"), Keys{});  // not saved yet: the store has none
  DataCache::Save();
  DataCache::SetInt("league", 2);
  // "league" shows without a second save because the entry now refers to the list itself and not
  // to a snapshot of it.
  EXPECT_EQ(DataCache::GetObject<Keys>("DataCache_Keys"), (Keys{"coins", "DataCache_Keys", "league"}));
  // Written by hand, the entry is that value until the next save.
  DataCache::SetObject("DataCache_Keys", Keys{"mine"});
  DataCache::SetInt("match", 3);
  EXPECT_EQ(DataCache::GetObject<Keys>("DataCache_Keys"), Keys{"mine"});
  DataCache::Save();
  // "match" was set while the entry held the handwritten value, yet it is here: the real list kept
  // growing underneath, and Save() put it back in place of "mine".
  EXPECT_EQ(DataCache::GetObject<Keys>("DataCache_Keys"), (Keys{"coins", "DataCache_Keys", "league", "match"}));
}

TEST_F(DataCacheTest, AnUnreadableKeyListStartsANewOne) {
  PreferenceStore::SetString("DataCache_Keys", "{broken");
  // Written past the cache, so "coins" has a value but no list entry. It is listed once SetInt()
  // below sets it again.
  PreferenceStore::SetInt("coins", 4);
  Restart();
  EXPECT_TRUE(DataCache::IsInitialized());
  EXPECT_EQ(CountLog(engine::LogLevel::Error, "\"DataCache_Keys\""), 1);
  EXPECT_TRUE(DataCache::GetSavedKeys().empty());
  DataCache::SetInt("coins", 5);
  DataCache::Save();
  EXPECT_EQ(PreferenceStore::GetString("DataCache_Keys"), R"({"value":["coins"]})");
}

// An enum declared here is one the run-time check cannot know in advance, which is what the
// learning step below needs.
enum class Weather { Sun, Rain };

// The run-time check answers as the compile-time one for the types it knows,
// and learns the rest from the getters and setters.
TEST_F(DataCacheTest, RunTimeSupportedTypesAgreeWithCompileTime) {
  struct Case {
    const char* name;
    std::type_index type;
    bool compileTime;
  };
  // The table does not state which types are supported, just that both checks agree, so a change
  // made to one of them alone shows up here.
  const Case cases[] = {
      {"TIME_UNIT", typeid(TIME_UNIT), DataCache::isSupportedType<TIME_UNIT>()},
      {"ENVIRONMENT", typeid(ENVIRONMENT), DataCache::isSupportedType<ENVIRONMENT>()},
      {"list of lists of strings", typeid(std::vector<std::vector<std::string>>),
       DataCache::isSupportedType<std::vector<std::vector<std::string>>>()},
      {"list of TIME_UNIT", typeid(std::vector<TIME_UNIT>), DataCache::isSupportedType<std::vector<TIME_UNIT>>()},
      {"int64_t", typeid(int64_t), DataCache::isSupportedType<int64_t>()},
      {"uint8_t", typeid(uint8_t), DataCache::isSupportedType<uint8_t>()},
      {"list of colours", typeid(std::vector<engine::Color>), DataCache::isSupportedType<std::vector<engine::Color>>()},
      {"map", typeid(std::map<int, int>), DataCache::isSupportedType<std::map<int, int>>()},
      {"pointer", typeid(void*), DataCache::isSupportedType<void*>()},
  };
  for (const Case& c : cases) EXPECT_EQ(DataCache::isSupportedType(c.type), c.compileTime) << c.name;

  static_assert(DataCache::isSupportedType<Weather>());
  // A type_index carries no type the run-time check could inspect, so it is this call,
  // instantiated for Weather, that makes the type known to it.
  DataCache::SetObject("weather", Weather::Rain);
  EXPECT_TRUE(DataCache::isSupportedType(typeid(Weather)));
  EXPECT_EQ(DataCache::GetObject<Weather>("weather"), Weather::Rain);
}

TEST_F(DataCacheTest, AnErrorShowsOnlyTheStartOfAStoredValue) {
  // The value is a string where a vector is expected, so the message quotes what it found. With
  // 100000 characters stored, a limit of 300 proves that the quote is cut.
  PreferenceStore::SetString("units", R"({"value":")" + std::string(100000, 'x') + R"("})");
  try {
    DataCache::GetObject<Vector3>("units");
    ADD_FAILURE() << "read";
  } catch (const sdk::DataFormatError& e) {
    EXPECT_LT(std::string(e.what()).size(), 300u) << e.what();
    EXPECT_NE(std::string(e.what()).find(R"(found "xxxx)"), std::string::npos) << e.what();
  }
}

// Uses no fixture, since the type checks need neither an engine nor a store. A failing
// static_assert stops the build instead of failing at run time.
TEST(DataCacheTypes, SupportedTypes) {
  static_assert(DataCache::isSupportedType<int>());
  static_assert(DataCache::isSupportedType<std::vector<std::vector<std::string>>>());
  static_assert(DataCache::isSupportedType<engine::Quaternion>());
  static_assert(DataCache::isSupportedType<TIME_UNIT>());
  static_assert(!DataCache::isSupportedType<void*>());
  // Maps are refused here because they go through SetDictionary() and GetDictionary(), which have
  // their own stored form.
  static_assert(!DataCache::isSupportedType<std::map<int, int>>());
  EXPECT_TRUE(DataCache::isSupportedType(typeid(std::vector<std::string>)));
  EXPECT_TRUE(DataCache::isSupportedType(typeid(Vector3)));
  EXPECT_FALSE(DataCache::isSupportedType(typeid(std::map<int, int>)));
}

}  // namespace

namespace {

// With no focus change and the game paused, a change reaches the file on its
// own once it has waited the autosave's delay of real time, and the key list
// arrives with it. How soon after the delay is the machine's business: the
// bound only ends a run that went wrong.
TEST_F(DataCacheTest, ChangesReachTheFileOnTheirOwnWithTheKeyList) {
  // With game time stopped, a delay measured in scaled time would never run out, so passing shows
  // that the autosave counts real time.
  engine::Time::SetTimeScale(0);
  // Taken before the change, so the elapsed time measured below cannot be shorter than the
  // autosave's own wait.
  auto start = std::chrono::steady_clock::now();
  DataCache::SetInt("coins", 12);
  EXPECT_EQ(OnDisk("coins"), std::nullopt);
  // Ends as soon as the value is in the file. After 30 seconds it gives up, and the checks below
  // then report the missing value instead of the loop hanging.
  while (!OnDisk("coins") && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    EXPECT_EQ(OnDisk("DataCache_Keys"), std::nullopt) << "the key list went ahead of its value";
    Step();
    // Frames alone pass too quickly; the pause lets real time advance between them without keeping
    // the processor busy.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, sdk::DataCacheAutosave::kDelay);
  EXPECT_EQ(OnDisk("coins"), "12");
  EXPECT_EQ(OnDisk("DataCache_Keys"), R"({"value":["coins"]})");
  // The time scale is set through a static call, so it is put back for cases that run later in the
  // same process.
  engine::Time::SetTimeScale(1);
}

}  // namespace
