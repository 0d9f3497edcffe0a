/*
 * Checks the record side of DataCache, where a payload is wrapped with its lifetime and date,
 * readable from memory at once and written to the preference store as text. Writes made on the
 * main thread reach the store immediately, while those from other threads wait for the next
 * Step(), so many cases run a thread, join it, and compare memory with the store before and after
 * a frame. ClearLists() drops the in-memory copies and so stands in for a restart. Records cached
 * with a final flag of false are also named in a list under KEY_FOR_KEYS, which is what
 * RemoveAll() works from.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "sdk/data/DataCache.h"
#include "sdk/services/MainThreadExecutor.h"
#include "support/EngineTest.h"

using namespace sdk;
using engine::LogLevel;
using platform::JsonNode;

namespace {

// ToJSON() leaves out the id, so an id seen after a reread must have come from the recordId passed
// to Load(), not from the stored JSON.
struct Profile : platform::JsonRecord {
  std::string id, name;
  platform::JsonNode ToJSON() const override {
    JsonNode json;
    json.Set("name", name);
    return json;
  }
  static std::shared_ptr<Profile> Make(std::string n) {
    auto p = std::make_shared<Profile>();
    p->name = std::move(n);
    return p;
  }

 protected:
  void Load(const JsonNode& json, const std::string& recordId) override {
    id = recordId;
    name = json["name"].AsString();
  }
};

class DataCacheRecordsTest : public testing_support::EngineTest {
 protected:
  // RemoveAll() comes before ClearLists() so that listed records leave both the store and memory.
  // Records cached with true are not on the list, which is why the cases that make them mostly
  // remove them by name.
  DataCacheRecordsTest() {
    engine::Debug::SetStderrEnabled(false);
    MainThreadExecutor::initMainThread(true);
    DataCache::RemoveAll();
    DataCache::ClearLists();
  }
  // This body runs before the base fixture is torn down, so the engine is still there for Step()
  // to carry out store work that is waiting for a frame.
  ~DataCacheRecordsTest() override {
    DataCache::RemoveAll();
    Step();
    engine::Debug::SetStderrEnabled(true);
  }
  static std::string Stored(const std::string& key) { return DataCache::GetData(key); }
};

TEST_F(DataCacheRecordsTest, CacheValueStoresTheRecordAndListsItForLogout) {
  int64_t before = DataCache::GetTimeStamp();
  // The value 5 is stored as an array holding one object, [{"value":5}], and GetValue() unwraps it
  // again. The final false puts the key on the logout list.
  DataCache::CacheValue("coins_record", 5, -1, TIME_UNIT::Milliseconds, false);
  JsonNode stored = JsonNode::Parse(Stored("coins_record"));
  EXPECT_EQ(stored.members()[0].first, "data");
  EXPECT_EQ(stored["data"].ToString(), R"([{"value":5}])");
  EXPECT_EQ(stored["lifetime"].AsLong(), -1);
  EXPECT_GE(stored["date"].AsDouble(), static_cast<double>(before));
  EXPECT_EQ(Stored(DataCache::KEY_FOR_KEYS), R"(["coins_record"])");
  // The default of -3 differs from the cached 5, so a missing record could not pass for a hit.
  EXPECT_EQ(DataCache::GetValue("coins_record", -3).AsInt(), 5);

  DataCache::CacheValue("kept", "x", -1, TIME_UNIT::Milliseconds, true);
  EXPECT_EQ(Stored(DataCache::KEY_FOR_KEYS), R"(["coins_record"])");
  DataCache::CacheValue("coins_record", 6, -1, TIME_UNIT::Milliseconds, false);  // listed once
  EXPECT_EQ(Stored(DataCache::KEY_FOR_KEYS), R"(["coins_record"])");
  DataCache::RemoveOne("kept");
}

TEST_F(DataCacheRecordsTest, ExpiredRecordReadsAsAbsentButItsTextStays) {
  DataCache::CacheJSONArray("forever", JsonNode::Parse("[1]"), -1, TIME_UNIT::Seconds, false);
  // The date lies 10001 ms back and the lifetime is 10000 ms, so the record is at least 1 ms
  // overdue however fast the case runs.
  double old = static_cast<double>(DataCache::GetTimeStamp() - 10001);
  std::string expired = R"({"data":[2],"lifetime":10000,"date":)" + JsonNode(old).ToString() + "}";
  DataCache::StoreData("expired", expired);
  EXPECT_EQ(DataCache::GetJSONArray("forever").ToString(), "[1]");
  std::shared_ptr<CachedData> record;
  // The call returns null for an expired record but still hands the record out through the second
  // argument, so a caller can tell expired from absent.
  EXPECT_TRUE(DataCache::GetJSONArray("expired", &record).IsNull());
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->IsValid());
  EXPECT_EQ(Stored("expired"), expired);
  DataCache::ClearLists();
  EXPECT_EQ(DataCache::GetJSONArray("forever").ToString(), "[1]");  // read back from the store
  DataCache::RemoveOne("expired");
}

TEST_F(DataCacheRecordsTest, StoredTextThatIsNotJsonIsLoggedRemovedAndAbsent) {
  // The first text fails as a whole. The second parses, but its "data" is a string that is itself
  // broken JSON, so the failure comes one level deeper. A lifetime of -1 rules out expiry as the
  // reason, and one error per text gives the count of 2.
  for (const char* text : {"{not json", R"({"data":"[broken","lifetime":-1,"date":0})"}) {
    DataCache::StoreData("damaged", text);
    EXPECT_TRUE(DataCache::GetJSONArray("damaged").IsNull());
    EXPECT_FALSE(DataCache::HasDataKey("damaged"));
  }
  EXPECT_EQ(CountLog(LogLevel::Error, "[shell]: Error :  "), 2);
}

TEST_F(DataCacheRecordsTest, StoredObjectAndStringPayloadsLoadAsArrays) {
  // An object payload is wrapped into a one-element array, and a string payload is parsed as JSON
  // first. The text record thus becomes [{"value":7}], from which GetValue() takes 7.
  DataCache::StoreData("object", R"({"data":{"a":1},"lifetime":-1,"date":0})");
  DataCache::StoreData("text", R"({"data":"[{\"value\":7}]","lifetime":-1,"date":0})");
  EXPECT_EQ(DataCache::GetJSONArray("object").ToString(), R"([{"a":1}])");
  EXPECT_EQ(DataCache::GetValue("text", 0).AsInt(), 7);
  DataCache::RemoveOne("object");
  DataCache::RemoveOne("text");
}

TEST_F(DataCacheRecordsTest, RemoveAllDropsListedRecordsAndKeepsTheOthers) {
  for (const char* key : {"a", "b", "c"}) DataCache::CacheValue(key, key, -1, TIME_UNIT::Milliseconds, false);
  DataCache::CacheValue("kept", 1, -1, TIME_UNIT::Milliseconds, true);
  EXPECT_EQ(Stored(DataCache::KEY_FOR_KEYS), R"(["a","b","c"])");
  // Removing a single record also takes its key off the list and keeps the order of the rest.
  DataCache::RemoveOne("b");
  EXPECT_EQ(Stored(DataCache::KEY_FOR_KEYS), R"(["a","c"])");
  DataCache::RemoveAll();
  for (const char* key : {"a", "b", "c"}) {
    // The store and the in-memory copy are checked separately, since dropping one does not prove
    // the other is gone.
    EXPECT_FALSE(DataCache::HasDataKey(key)) << key;
    EXPECT_TRUE(DataCache::GetJSONArray(key).IsNull()) << key;
  }
  // The list outlives RemoveAll() as an empty array instead of being deleted.
  EXPECT_EQ(Stored(DataCache::KEY_FOR_KEYS), "[]");
  EXPECT_EQ(DataCache::GetValue("kept", 0).AsInt(), 1);
  DataCache::RemoveOne("kept");
}

TEST_F(DataCacheRecordsTest, BackgroundWriteIsReadableAtOnceAndStoredNextFrame) {
  // Joining at once makes the order certain: the write has returned before the first read, yet no
  // frame has run, so the value can be in memory only.
  std::thread([] { DataCache::CacheValue("from_network", 42, 1, TIME_UNIT::Hours, false); }).join();
  EXPECT_EQ(DataCache::GetValue("from_network", 0).AsInt(), 42);
  EXPECT_FALSE(DataCache::HasDataKey("from_network"));
  Step();
  // Lifetimes are stored in milliseconds whatever unit was passed: 1 hour is 60 * 60 * 1000 =
  // 3600000.
  EXPECT_EQ(JsonNode::Parse(Stored("from_network"))["lifetime"].AsLong(), 3600000);
  EXPECT_EQ(Stored(DataCache::KEY_FOR_KEYS), R"(["from_network"])");
}

// The main thread is the one that made the engine, not the one that ran the
// static initialisation: there, record writes (both kinds) are stored at once,
// and a text record written from another thread waits for the next frame.
TEST_F(DataCacheRecordsTest, TheThreadThatMadeTheEngineIsTheMainThread) {
  // The fixture's engine must go first, because the point is to have one made on another thread.
  // Although the member is also called engine, engine::Engine still names the namespace, as lookup
  // before :: ignores variables.
  engine.reset();
  std::thread([&] {
    engine = std::make_unique<engine::Engine>();
    engine->Boot();
    MainThreadExecutor::initMainThread(true);
    DataCache::CacheValue("on_engine_thread", 1, -1, TIME_UNIT::Milliseconds, false);
    DataCache::CacheJSONText("text_on_engine_thread", "[1]", -1, TIME_UNIT::Milliseconds, false);
    EXPECT_TRUE(DataCache::HasDataKey("on_engine_thread"));
    EXPECT_TRUE(DataCache::HasDataKey("text_on_engine_thread"));

    // This inner thread did not make the engine, so its write is deferred even though the thread
    // around it counts as the main one.
    std::thread([] { DataCache::CacheJSONText("text_from_network", "[2]", -1, TIME_UNIT::Milliseconds, false); })
        .join();
    EXPECT_FALSE(DataCache::HasDataKey("text_from_network"));
    Step();
    EXPECT_EQ(JsonNode::Parse(Stored("text_from_network"))["data"][0].AsInt(), 2);
    // Clean-up happens here because this thread owns the current engine, and Step() has to run
    // before that engine is destroyed.
    DataCache::RemoveAll();
    Step();
    engine.reset();
  }).join();
  // The fixture's destructor calls RemoveAll() and Step(), so the test thread needs an engine of
  // its own again.
  engine = std::make_unique<engine::Engine>();
  MainThreadExecutor::initMainThread(true);
}

// Run alone (one process per test, as ctest does) this is the record family's
// first use, made from a network thread while the main thread steps frames.
using DataCacheFirstUseTest = testing_support::EngineTest;

TEST_F(DataCacheFirstUseTest, RecordsMayFirstBeUsedFromAnotherThread) {
  engine::Debug::SetStderrEnabled(false);
  MainThreadExecutor::initMainThread(true);
  // The thread is left running while frames are stepped, so that the first use can overlap them.
  // Joining it here would remove the race this case is about.
  std::thread network([] { DataCache::CacheValue("first", 1, -1, TIME_UNIT::Milliseconds, false); });
  for (int frame = 0; frame < 3; ++frame) Step();
  network.join();
  // The write may have been queued after the last of the three frames, so one more is needed once
  // the thread has ended.
  Step();
  EXPECT_TRUE(DataCache::HasDataKey("first"));
  // This fixture does not empty the list beforehand, so the key is searched for, quotes included,
  // instead of comparing the whole text.
  EXPECT_NE(DataCache::GetData(DataCache::KEY_FOR_KEYS).find(R"("first")"), std::string::npos);
  DataCache::RemoveOne("first");
  engine::Debug::SetStderrEnabled(true);
}

TEST_F(DataCacheRecordsTest, BackgroundRemovalCancelsARecordNotYetStored) {
  std::thread([] {
    // Both calls come from the same background thread before any frame, so the store write is
    // still waiting when the removal arrives. Step() must then not bring the record or its list
    // entry back.
    DataCache::CacheValue("pending", 1, -1, TIME_UNIT::Milliseconds, false);
    DataCache::RemoveOne("pending");
  }).join();
  EXPECT_EQ(DataCache::GetValue("pending", -1).AsInt(), -1);
  Step();
  EXPECT_FALSE(DataCache::HasDataKey("pending"));
  EXPECT_EQ(Stored(DataCache::KEY_FOR_KEYS), "[]");
}

TEST_F(DataCacheRecordsTest, ARecordCachedAgainAfterABackgroundRemovalIsKept) {
  DataCache::CacheValue("session", 1, -1, TIME_UNIT::Milliseconds, false);
  // The removal takes effect in memory now but leaves its store write for the next frame. The
  // newer record is stored before that frame, so a late delete that ignored it would lose the
  // value 2.
  std::thread([] { DataCache::RemoveOne("session"); }).join();
  DataCache::CacheValue("session", 2, -1, TIME_UNIT::Milliseconds, false);  // stored at once
  Step();  // the removal's store write comes due
  EXPECT_EQ(Stored(DataCache::KEY_FOR_KEYS), R"(["session"])");
  // Without this the in-memory copy would answer 2 even if the stored text had been deleted.
  DataCache::ClearLists();
  EXPECT_EQ(DataCache::GetValue("session", -1).AsInt(), 2);
}

TEST_F(DataCacheRecordsTest, RecordListsAreLiveInThisRunAndRebuiltFromTheStore) {
  std::vector<std::shared_ptr<Profile>> profiles{Profile::Make("Ana"), Profile::Make("Bo")};
  DataCache::CacheList("profiles", &profiles, -1, TIME_UNIT::Days, true);
  auto live = DataCache::GetList<Profile>("profiles");
  ASSERT_TRUE(live);
  // Comparing pointers shows that the list holds the caller's own objects, not copies made through
  // JSON.
  EXPECT_EQ((*live)[0], profiles[0]);
  EXPECT_EQ(DataCache::GetOne<Profile>("profiles"), profiles[0]);

  DataCache::ClearLists();
  auto reread = DataCache::GetList<Profile>("profiles");
  ASSERT_TRUE(reread);
  ASSERT_EQ(reread->size(), 2u);
  EXPECT_NE((*reread)[0], profiles[0]);
  EXPECT_EQ((*reread)[1]->name, "Bo");
  EXPECT_EQ(DataCache::GetOne<Profile>("profiles"), (*reread)[0]);  // the converted objects stay in place

  DataCache::CacheDictionary<Profile>("by_id", {{"p1", profiles[0]}, {"p2", profiles[1]}}, -1, TIME_UNIT::Days, true);
  DataCache::ClearLists();
  auto byId = DataCache::GetDictionary<Profile>("by_id");
  ASSERT_EQ(byId.size(), 2u);
  // The id can only come from the dictionary key, as the stored JSON carries just the name.
  EXPECT_EQ(byId["p2"]->id, "p2");
  EXPECT_EQ(byId["p2"]->name, "Bo");

  // The type is spelled out because it cannot be deduced from nullptr.
  DataCache::CacheList<Profile>("profiles", nullptr, -1, TIME_UNIT::Days, true);  // an absent list removes
  EXPECT_FALSE(DataCache::GetList<Profile>("profiles"));
  DataCache::RemoveOne("by_id");
}

TEST_F(DataCacheRecordsTest, LocalRecordsUseTheirOwnKeys) {
  DataCache::CacheValue("mode", 1, -1, TIME_UNIT::Milliseconds, true, ENVIRONMENT::LOCAL);
  EXPECT_TRUE(DataCache::HasDataKey("LOCAL_mode"));
  EXPECT_FALSE(DataCache::HasDataKey("mode"));
  // The removal needs the same environment as the write, since the environment is part of the
  // stored key.
  DataCache::RemoveOne("mode", ENVIRONMENT::LOCAL);
  EXPECT_FALSE(DataCache::HasDataKey("LOCAL_mode"));
}

TEST_F(DataCacheRecordsTest, ManyThreadsWriteWhileTheMainThreadReads) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    // Each writer has a key to itself, so its last value, 199, is the final one however the
    // threads interleave.
    writers.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        DataCache::CacheValue("thread_" + std::to_string(t), i, -1, TIME_UNIT::Milliseconds, false);
      }
    });
  }
  for (int frame = 0; frame < 20; ++frame) {
    // The results are ignored because they depend on timing; the reads are there to run against
    // the writes.
    for (int t = 0; t < 4; ++t) DataCache::GetValue("thread_" + std::to_string(t), -1);
    Step();
  }
  for (auto& w : writers) w.join();
  Step();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(DataCache::GetValue("thread_" + std::to_string(t), -1).AsInt(), 199);
    EXPECT_EQ(JsonNode::Parse(Stored("thread_" + std::to_string(t)))["data"][0]["value"].AsInt(), 199);
  }
}

TEST_F(DataCacheRecordsTest, RecordsConvertIntoTypedValuesThatReadBack) {
  DataCache::Init();
  JsonNode list = JsonNode::Array(), numbered = JsonNode::Object(), named = JsonNode::Object();
  list.Add(1);
  list.Add(2);
  numbered.Set("1", 5);
  numbered.Set("20", 6);
  named.Set("home", "red");
  DataCache::CacheValue("old_coins", 12, -1, TIME_UNIT::Milliseconds, true);
  DataCache::CacheValue("old_list", list, -1, TIME_UNIT::Milliseconds, true);
  // This object is stored directly as the payload, whereas CacheValue() below puts its object
  // under "value". ConvertDictionaryKey() has to accept both shapes.
  DataCache::CacheJSONObject("old_numbered", numbered, -1, TIME_UNIT::Milliseconds, true);
  DataCache::CacheValue("old_named", named, -1, TIME_UNIT::Milliseconds, true);

  DataCache::ConvertIntKey("old_coins");
  DataCache::ConvertListKey("old_list");
  DataCache::ConvertDictionaryKey("old_numbered");
  DataCache::ConvertDictionaryKey("old_named");  // its object sits under "value"
  EXPECT_EQ(DataCache::GetInt("old_coins"), 12);
  EXPECT_EQ(DataCache::GetObject<std::vector<int>>("old_list"), (std::vector<int>{1, 2}));
  // The text keys "1" and "20" come out as numbers, which lets the dictionary be read with int
  // keys.
  EXPECT_EQ(Stored("old_numbered"), R"({"keys":[1,20],"values":[5,6]})");
  EXPECT_EQ((DataCache::GetDictionary<int, int>("old_numbered")), (std::map<int, int>{{1, 5}, {20, 6}}));
  EXPECT_EQ((DataCache::GetDictionary<std::string, std::string>("old_named")),
            (std::map<std::string, std::string>{{"home", "red"}}));
}

// A record whose ToJSON reads the data cache: the cache must not hold its
// lock while it runs the records' own code.
struct Reentrant : platform::JsonRecord {
  platform::JsonNode ToJSON() const override {
    JsonNode json;
    // Getting 4 instead of the default 0 in the output proves that the nested read found the other
    // record.
    json.Set("seen", DataCache::GetValue("elsewhere", 0));
    return json;
  }

 protected:
  void Load(const JsonNode&, const std::string&) override {}
};

TEST_F(DataCacheRecordsTest, RecordsThatReadTheCacheWhileWrittenDoNotDeadlock) {
  DataCache::CacheValue("elsewhere", 4, -1, TIME_UNIT::Milliseconds, true);
  // The same record is cached from the main thread and then from another, so ToJSON() runs on both
  // the immediate and the deferred path. A lock held across it would show as a hang, not as a
  // failed check.
  DataCache::CacheOne("reentrant", std::make_shared<Reentrant>(), -1, TIME_UNIT::Milliseconds, true);
  std::thread network([] {
    DataCache::CacheOne("reentrant", std::make_shared<Reentrant>(), -1, TIME_UNIT::Milliseconds, true);
  });
  network.join();
  Step();
  EXPECT_EQ(DataCache::GetJSONArray("reentrant").ToString(), R"([{"seen":4}])");
  EXPECT_EQ(JsonNode::Parse(Stored("reentrant"))["data"].ToString(), R"([{"seen":4}])");
}

// What was cached in this run reads as it will after a restart.
TEST_F(DataCacheRecordsTest, ObjectsAndValuesOfLiveRecordsReadAsAfterARestart) {
  auto profile = Profile::Make("Ana");
  std::vector<std::shared_ptr<Profile>> list{Profile::Make("Bo")};
  DataCache::CacheOne("one", profile, -1, TIME_UNIT::Milliseconds, true);
  DataCache::CacheList("list", &list, -1, TIME_UNIT::Milliseconds, true);
  // The live pass has to come first, since ClearLists() discards the objects cached above and
  // leaves only their stored text.
  for (bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "in this run");
    if (restarted) DataCache::ClearLists();
    EXPECT_EQ(DataCache::GetJSONObject("one").ToString(), R"({"name":"Ana"})");
    EXPECT_EQ(DataCache::GetJSONObject("list").ToString(), R"({"name":"Bo"})");
    // The record exists but has no "value" member, so the answer is null and the default "none" is
    // not used.
    EXPECT_EQ(DataCache::GetValue("one", "none").ToString(), "null");
  }
}

// Run as at launch: the logout list is read on the records' first use.
TEST_F(DataCacheRecordsTest, ALogoutListWithANumberOutOfRangeIsLoggedAndDropped) {
  // 1e400 is well-formed JSON but beyond the range of a double, which ends near 1.8e308, so
  // reading the list fails on the number and not on the syntax.
  DataCache::StoreData(DataCache::KEY_FOR_KEYS, "[1e400]");
  DataCache::CacheValue("kept", 1, -1, TIME_UNIT::Milliseconds, true);
  // The reset makes the next call count as a first use that reads the list again. Clearing the log
  // afterwards limits the count below to what that read reports.
  DataCache::ResetForTests();
  log.clear();
  EXPECT_EQ(DataCache::GetValue("kept", 0).AsInt(), 1);
  EXPECT_EQ(CountLog(LogLevel::Error, "number overflow"), 1);
  // With the bad list dropped there is nothing for RemoveAll() to act on, and the unlisted record
  // stays readable.
  DataCache::RemoveAll();
  EXPECT_EQ(DataCache::GetValue("kept", 0).AsInt(), 1);
  DataCache::Init();
}

}  // namespace
