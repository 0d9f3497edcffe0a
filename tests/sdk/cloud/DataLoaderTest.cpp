/*
 * Checks where DataLoader takes an answer from: a valid cache, an expired cache, a local file or
 * the network. CloudTest supplies a loopback backend that records requests, so each test can
 * compare the promise's outcome with the traffic it caused. Answers that need no network must be
 * settled as soon as the call returns, while the others settle as frames are stepped.
 * Administrator calls need an open session, and requests that find no host may be kept in a pool
 * for later.
 */
#include "sdk/cloud/DataLoader.h"

#include <gtest/gtest.h>

#include <thread>

#include "CloudTest.h"
#include "sdk/services/ShellStaticData.h"

using platform::JsonNode;
using sdk::DataCache;
using sdk::DataLoader;
using sdk::DataLoadRequest;
using tools::BackendAnswer;

namespace {

// A record that knows its fresh copies: merging keeps the cached object.
class Item : public platform::JsonRecord {
 public:
  std::string id;
  int value = 0;
  // Identity is the id alone. When a fresh copy matches, Update moves its value into the cached
  // object, so pointers held elsewhere see the change.
  bool IsSame(const Item& other) const { return id == other.id; }
  void Update(const Item& other) { value = other.value; }
  // The order of the keys matters to anyone comparing JSON as text, as the cache tests here do.
  JsonNode ToJSON() const override {
    JsonNode json = JsonNode::Object();
    json.Set("id", id);
    json.Set("value", value);
    return json;
  }

 protected:
  void Load(const JsonNode& json, const std::string&) override {
    id = json["id"].AsString();
    value = json["value"].AsInt();
  }
};

class DataLoaderTest : public CloudTest {
 protected:
  DataLoaderTest() {
    // The backend wraps the list under "items", the request's dataKey; what ends up in the cache
    // is the bare array.
    backend.SetRoute(Base() + "/public/items", BackendAnswer{.data = JsonNode::Parse(R"({"items":[{"id":"n","value":2}]})")});
  }
  static DataLoadRequest Items() { return {.route = "/public/items", .dataKey = "items", .cacheKey = "ITEMS"}; }
  // The lifetime is in milliseconds, so 3600000 is an hour and 1 is practically expired at once.
  static void CacheItems(const char* json, int64_t lifetimeMs) {
    DataCache::CacheJSONArray("ITEMS", JsonNode::Parse(json), lifetimeMs, sdk::TIME_UNIT::Milliseconds, false);
  }
  // Steps frames until the cached copy reads `json` (at most some 30 s).
  void StepUntilCached(const std::string& json) {
    // Each round sleeps a millisecond, because the transfer runs on another thread and the frames
    // alone would spin past it. The check after the loop reports the last cached text if the wait
    // ran out.
    for (int i = 0; i < 30000 && DataCache::GetJSONArray("ITEMS").ToString() != json; ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(DataCache::GetJSONArray("ITEMS").ToString(), json);
  }
  // Administrator calls here take their token from the PRODUCTION session, even though CloudTest
  // selects the LOCAL server.
  static void OpenSession() {
    sdk::MemberController::SESSIONS.at(sdk::ENVIRONMENT::PRODUCTION).Open(JsonNode::Parse(R"({"token":"t"})"));
  }
};

TEST_F(DataLoaderTest, PlayerCallsToPrivateRoutesAreRefusedBeforeAnyTraffic) {
  // A catch-all route answers any path, so a call that got through would meet a working backend
  // and show up in the request count.
  backend.SetRoute("*", {});
  auto array = DataLoader::GetInternetArray({.route = "/custom_user_data/send", .isList = false});
  auto object = DataLoader::GetInternetObject({.route = "/custom_user_data/send"});
  auto list = DataLoader::GetList<Item>({.route = "/items", .dataKey = "items", .cacheKey = "ITEMS"});
  // No frame has run yet, so the refusals come from the calls themselves. The object call words
  // its refusal differently from the array and list calls.
  ASSERT_FALSE(array.IsPending() || object.IsPending() || list.IsPending());
  EXPECT_EQ(FailureOf(array), "OFFLINE SELECTED");
  EXPECT_EQ(FailureOf(object), "SETUP NO INTERNET");
  EXPECT_EQ(FailureOf(list), "OFFLINE SELECTED");
  Step(5);
  EXPECT_EQ(backend.RequestCount(), 0u);
}

TEST_F(DataLoaderTest, AValidCacheAnswersWithoutACall) {
  CacheItems(R"([{"id":"c","value":1}])", 3600000);
  auto array = DataLoader::GetJSONArray(Items());
  auto list = DataLoader::GetList<Item>(Items());
  ASSERT_FALSE(array.IsPending() || list.IsPending());
  EXPECT_EQ(ValueOf(array)->ToString(), R"([{"id":"c","value":1}])");
  EXPECT_EQ(ValueOf(list)->at(0)->id, "c");
  // The extra frames would give a background refresh the chance to show up in the count.
  Step(10);
  EXPECT_EQ(backend.RequestCount(), 0u);
}

TEST_F(DataLoaderTest, AnExpiredCacheAnswersAtOnceAndIsRefreshedLater) {
  CacheItems(R"([{"id":"c","value":1}])", 1);
  // The wait outlasts the 1 ms lifetime. The stale copy is still returned at once, and one request
  // then replaces it in the cache.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto array = DataLoader::GetJSONArray(Items());
  ASSERT_FALSE(array.IsPending());
  EXPECT_EQ(ValueOf(array)->ToString(), R"([{"id":"c","value":1}])");
  StepUntilCached(R"([{"id":"n","value":2}])");
  EXPECT_EQ(backend.RequestCount(), 1u);
}

TEST_F(DataLoaderTest, TheLocalFileAnswersFirstAndTheNetworkAnswerReplacesIt) {
  sdk::ShellStaticData::Instance()->Set("items.json", R"([{"id":"local","value":0}])");
  DataLoadRequest request = Items();
  request.pathInStreamingAssets = "items.json";
  auto list = DataLoader::GetList<Item>(request);
  ASSERT_FALSE(list.IsPending());
  EXPECT_EQ(ValueOf(list)->at(0)->id, "local");
  // No frame has run since the call, so the file's content was cached immediately, before the
  // network answer could overwrite it.
  EXPECT_EQ(DataCache::GetJSONArray("ITEMS")[0]["id"].AsString(), "local");
  StepUntilCached(R"([{"id":"n","value":2}])");
  EXPECT_EQ(backend.RequestCount(), 1u);
}

TEST_F(DataLoaderTest, AnAdministratorForcedResetReadsNeitherCacheNorLocalFile) {
  OpenSession();
  backend.SetRoute(Base() + "/app-admin/items", BackendAnswer{.data = JsonNode::Parse(R"({"items":[{"id":"n","value":2}]})")});
  // Both faster sources are filled, and the cache is valid for an hour, so a pending promise below
  // proves that both were passed over.
  CacheItems(R"([{"id":"c","value":1}])", 3600000);
  sdk::ShellStaticData::Instance()->Set("items.json", R"([{"id":"local"}])");
  DataLoadRequest request = Items();
  request.route = "/app-admin/items";
  // The two slugs put "/vantor.football" before the route, matching Base(). Without them an
  // administrator route goes under "/api", as the pooling test shows.
  request.useOrgSlug = request.useAppSlug = true;
  request.pathInStreamingAssets = "items.json";
  request.adminUse = request.forceReset = true;
  auto list = DataLoader::GetList<Item>(request);
  EXPECT_TRUE(list.IsPending());
  ASSERT_TRUE(StepUntilSettled(list));
  ASSERT_TRUE(ValueOf(list)) << FailureOf(list).value_or("");
  EXPECT_EQ(ValueOf(list)->at(0)->id, "n");
  EXPECT_EQ(backend.Requests().at(0).Field("token"), "t");
}

TEST_F(DataLoaderTest, MergingKeepsTheIdentityOfCachedRecords) {
  OpenSession();
  backend.SetRoute(Base() + "/app-admin/items",
                   BackendAnswer{.data = JsonNode::Parse(R"({"items":[{"id":"fresh","value":7},{"id":"a","value":5}]})")});
  DataLoadRequest request = Items();
  request.route = "/app-admin/items";
  request.useOrgSlug = request.useAppSlug = true;
  // A forced reset skips the cache as an answer, but the cached records still take part in the
  // merge.
  request.adminUse = request.forceReset = true;
  auto first = std::make_shared<Item>();
  first->Init(JsonNode::Parse(R"({"id":"a","value":1})"));
  // The test keeps its own pointer to the cached record, so it can later compare identity and not
  // just content.
  std::vector<std::shared_ptr<Item>> cached{first};
  DataCache::CacheList("ITEMS", &cached, 1, sdk::TIME_UNIT::Hours, false);

  auto list = DataLoader::GetList<Item>(request);
  ASSERT_TRUE(StepUntilSettled(list));
  ASSERT_TRUE(ValueOf(list)) << FailureOf(list).value_or("");
  std::vector<std::shared_ptr<Item>> merged = *ValueOf(list);
  ASSERT_EQ(merged.size(), 2u);
  // The merged list follows the order of the answer: the unknown "fresh" comes first, then the
  // cached "a", whose value went from 1 to 5.
  EXPECT_EQ(merged[0]->id, "fresh");
  EXPECT_EQ(merged[1], first);  // the same object, updated
  EXPECT_EQ(first->value, 5);
  EXPECT_EQ(DataCache::GetList<Item>("ITEMS")->at(1), first);
}

TEST_F(DataLoaderTest, GetOneOfAnEmptyAnswerIsNullAndAListNeedsADataKey) {
  backend.SetRoute(Base() + "/public/none", BackendAnswer{});  // {"status":1}, no data
  backend.SetRoute(Base() + "/public/one", BackendAnswer{.data = JsonNode::Parse(R"({"item":{"id":"x","value":3}})")});
  auto none = DataLoader::GetOne<Item>({.route = "/public/none", .dataKey = "item"});
  auto one = DataLoader::GetOne<Item>({.route = "/public/one", .dataKey = "item"});
  auto keyless = DataLoader::GetList<Item>({.route = "/public/one"});
  ASSERT_TRUE(StepUntilSettled(none) && StepUntilSettled(one) && StepUntilSettled(keyless));
  ASSERT_TRUE(ValueOf(none));
  // The promise resolved, and it resolved to a null record: a missing item is not a failure. The
  // list without a dataKey is rejected instead.
  EXPECT_EQ(*ValueOf(none), nullptr);
  EXPECT_EQ((*ValueOf(one))->value, 3);
  EXPECT_EQ(FailureOf(keyless), "dataKey should be defined");
}

TEST_F(DataLoaderTest, MapsComeFromTheNetworkThenFromTheCache) {
  backend.SetRoute(Base() + "/public/map", BackendAnswer{.data = JsonNode::Parse(R"({"a":{"id":"a","value":1},"b":{"id":"b","value":2}})")});
  // Without a dataKey the whole data object is taken as the map, with "a" and "b" as its keys.
  auto map = DataLoader::GetMap<Item>({.route = "/public/map", .cacheKey = "MAP"});
  ASSERT_TRUE(StepUntilSettled(map));
  ASSERT_TRUE(ValueOf(map)) << FailureOf(map).value_or("");
  EXPECT_EQ(ValueOf(map)->at("b")->value, 2);
  auto again = DataLoader::GetMap<Item>({.route = "/public/map", .cacheKey = "MAP"});
  ASSERT_FALSE(again.IsPending());
  EXPECT_EQ(ValueOf(again)->size(), 2u);
  EXPECT_EQ(backend.RequestCount(), 1u);
}

TEST_F(DataLoaderTest, AnUnresolvableHostIsPooledAfterTheFlushAndRejected) {
  OpenSession();
  backend.SetRoute("*", {});
  // This request waits in the pool until the next call goes out, which sends it ahead of itself.
  DataLoader::REQUESTS_POOL()->AddRequest(std::make_shared<sdk::APIRequest>("/app-admin/first", JsonNode::Object(), true));
  auto sent = DataLoader::GetInternetArray({.route = "/app-admin/second", .isList = false, .adminUse = true, .poolRequest = true});
  ASSERT_TRUE(StepUntilSettled(sent));
  ASSERT_EQ(backend.RequestCount(), 2u);
  EXPECT_EQ(backend.Requests()[0].path, Base() + "/app-admin/first");  // the pool goes first
  EXPECT_EQ(backend.Requests()[1].path, "/api/app-admin/second");

  // From here on requests go to a host that CloudTest maps to no address, so they fail before
  // reaching the backend.
  sdk::WorkspaceSettings::Get()->LocalIP = "backend.invalid";
  auto lost = DataLoader::GetInternetArray({.route = "/public/x", .parameters = JsonNode::Parse(R"({"k":1})"),
                                            .isList = false, .poolRequest = true});
  auto unpooled = DataLoader::GetInternetArray({.route = "/public/y", .isList = false});
  ASSERT_TRUE(StepUntilSettled(lost) && StepUntilSettled(unpooled));
  EXPECT_EQ(FailureOf(lost), "Cannot resolve destination host");
  EXPECT_EQ(FailureOf(unpooled), "Cannot resolve destination host");
  const auto& pooled = DataLoader::REQUESTS_POOL()->pooledRequests();
  // Only the call that asked for pooling is kept, with its route and parameters, although both
  // were rejected. The size also shows that the earlier pooled request left the pool once sent.
  ASSERT_EQ(pooled.size(), 1u);
  EXPECT_EQ(pooled[0]->Route, "/public/x");
  EXPECT_EQ(pooled[0]->Parameters["k"].AsInt(), 1);
}

}  // namespace
