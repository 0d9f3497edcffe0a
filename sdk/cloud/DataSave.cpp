/*
 * Stores user values as JSON text in memory and in the data cache, and sends the whole set when a
 * write trips a trigger. Reads try memory first and load from the cache on a miss. Push goes
 * through DataLoader, whereas Pull calls RequestHandler directly and writes what it receives into
 * both stores.
 */
#include "sdk/cloud/DataSave.h"

#include <algorithm>

#include "engine/core/StaticState.h"
#include "sdk/cloud/DataLoader.h"
#include "sdk/cloud/RequestHandler.h"
#include "sdk/data/DataCache.h"

namespace sdk {
namespace {

using platform::JsonNode;

// Exists for its side effect: the reset is registered during static initialisation.
const bool g_resetRegistered = engine::StaticState::AddResetForTests(&DataSave::ResetForTests);

}  // namespace

DataSave::DataSave() {
  // Making the instance overwrites the public push settings, so values assigned before first use
  // are lost.
  TimePushEnabled = true;
  SetPushEnabled = true;
  MAX_TIME_PUSH = DEFAULT_MAX_TIME_PUSH;
  MAX_SET_PUSH = DEFAULT_MAX_SET_PUSH;
}

DataSave& DataSave::Instance() {
  if (!_Instance) _Instance.reset(new DataSave());
  return *_Instance;
}

void DataSave::ResetForTests() {
  _Instance.reset();
  TimePushEnabled = SetPushEnabled = true;
  MAX_TIME_PUSH = DEFAULT_MAX_TIME_PUSH;
  MAX_SET_PUSH = DEFAULT_MAX_SET_PUSH;
}

void DataSave::CacheKeys(bool keepOnLogout) {
  JsonNode keys = JsonNode::Array();
  for (const std::string& key : Instance()._cachedKey) keys.Add(key);
  DataCache::CacheJSONArray(CACHE_KEY, keys, -1, TIME_UNIT::Milliseconds, keepOnLogout);
}

void DataSave::Remember(const std::string& key, bool keepOnLogout) {
  std::vector<std::string>& keys = Instance()._cachedKey;
  // Only a new key rewrites the stored list, and its keepOnLogout then applies to the whole list.
  if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
  keys.push_back(key);
  CacheKeys(keepOnLogout);
}

void DataSave::SetText(const std::string& key, const std::string& text) {
  DataSave& self = Instance();
  self._cachedData[key] = text;
  DataCache::CacheValue(DataCacheKey(key), JsonNode(text), -1, TIME_UNIT::Milliseconds, false);
  Remember(key, true);
  ++self._currentNbSet;
  auto now = std::chrono::system_clock::now();
  double elapsed = std::chrono::duration<double>(now - self._lastPushDateTime).count();
  // With the defaults, the tenth write since the last triggered send pushes, as does any write at
  // least 30 seconds after it. No timer runs, so time alone sends nothing.
  if ((SetPushEnabled && self._currentNbSet >= MAX_SET_PUSH) || (TimePushEnabled && elapsed >= MAX_TIME_PUSH)) {
    Push();
    // Reset without waiting for the outcome; a failed send is retried only by a later push. Direct
    // Push calls leave both values alone.
    self._currentNbSet = 0;
    self._lastPushDateTime = now;
  }
}

std::string DataSave::GetText(const std::string& key) {
  if (!ExistInRam(key) && ExistInCache(key)) RetrieveFromCache(key);
  // Checked again because the cached text may itself be "null", which counts as absent.
  if (!ExistInRam(key)) throw UndefinedKeyException(key);
  return Instance()._cachedData.at(key);
}

bool DataSave::ExistInRam(const std::string& key) {
  const auto& data = Instance()._cachedData;
  auto found = data.find(key);
  // This is JSON's bare null; a JSON string holding that word carries quotes and counts as
  // present.
  return found != data.end() && found->second != "null";
}

bool DataSave::ExistInCache(const std::string& key) { return DataCache::HasDataKey(DataCacheKey(key)); }

std::string DataSave::RetrieveFromCache(const std::string& key) {
  std::string text = DataCache::GetValue(DataCacheKey(key), JsonNode()).AsString();
  Instance()._cachedData[key] = text;
  return text;
}

platform::Promise<std::shared_ptr<APIResponse>> DataSave::Push() {
  JsonNode values = JsonNode::Object();
  // Values travel as text, not nested JSON: a stored list [1,2] is sent as the string "[1,2]".
  for (const auto& [key, text] : Instance()._cachedData) values.Set(key, text);
  JsonNode parameters = JsonNode::Object();
  parameters.Set("custom_user_data", std::move(values));
  return DataLoader::GetOne<APIResponse>({.route = PUSH_URL,
                                          .parameters = std::move(parameters),
                                          .useOrgSlug = true,
                                          .useAppSlug = true,
                                          .needSDKInitialized = true,
                                          .nbCacheTime = 3,
                                          .timeUnit = TIME_UNIT::Hours});
}

platform::Promise<APIResponse> DataSave::Pull() {
  JsonNode parameters = JsonNode::Object();
  // The list comes from the cache rather than memory, so it can name keys stored in an earlier
  // run.
  parameters.Set("containers_id", DataCache::GetJSONArray(CACHE_KEY));
  return RequestHandler::Post(PULL_URL, std::move(parameters), true).Then([](const APIResponse& response) {
    if (!response.Data) return response;
    for (const auto& [name, value] : (*response.Data)["custom_user_data"].members()) {
      Remember(name, false);
      // Replaces a local value of the same name; local values not in the answer stay. These writes
      // do not count towards the push trigger.
      std::string text = value.ToString();
      Instance()._cachedData[name] = text;
      DataCache::CacheValue(DataCacheKey(name), JsonNode(text), -1, TIME_UNIT::Milliseconds, false);
    }
    return response;
  });
}

void DataSave::Clear(const std::string& key) {
  Instance()._cachedData.erase(key);
  DataCache::RemoveOne(DataCacheKey(key));
  // Sends the remaining values; the removed key is simply not among them.
  Push();
}

void DataSave::ClearCache() {
  // Memory is emptied first, so each Clear below sends an empty set: three known keys make three
  // such sends.
  Instance()._cachedData.clear();
  std::vector<std::string> keys = Instance()._cachedKey;
  for (const std::string& key : keys) Clear(key);
}

void DataSave::SetMaxTimePush(int seconds) {
  // Creates the instance first; otherwise its constructor would later overwrite the setting made
  // here.
  Instance();
  TimePushEnabled = seconds != INT_MAX;
  if (TimePushEnabled) MAX_TIME_PUSH = seconds;
}

void DataSave::SetMaxSetPush(int count) {
  Instance();
  SetPushEnabled = count != INT_MAX;
  // INT_MAX leaves the previous limit in place. A count of 1 sends on every write.
  if (SetPushEnabled) MAX_SET_PUSH = count;
}

}  // namespace sdk
