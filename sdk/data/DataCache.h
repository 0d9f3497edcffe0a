#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "sdk/data/CachedData.h"
#include "sdk/data/DictionnaryExtensions.h"
#include "sdk/data/Environment.h"
#include "sdk/data/JSONExtensions.h"
#include "sdk/data/TimeUnit.h"

namespace sdk {

// The one place where the game and the SDK keep data between runs.
//
// This header holds the cached-record family (older, still used by every SDK
// service) and the raw store access it shares with the typed values. The
// record operations are deprecated in favour of the typed ones (SetInt,
// SetFloat, SetString...) but stay fully working.
class DataCache {
 public:
  using JsonNode = platform::JsonNode;
  using Environment = std::optional<ENVIRONMENT>;  // absent: the current one (PRODUCTION)

  // ---- Shared with the typed values --------------------------------------
  // Raw text under the environment-qualified key ("LOCAL_" + key in LOCAL,
  // except "WORKSPACE_SETTINGS" and "SYMBOLS"). Main thread only.
  static bool HasDataKey(const std::string& key, Environment environment = {});
  static std::string GetData(const std::string& key, Environment environment = {});  // "" when absent
  static void StoreData(const std::string& key, const std::string& text, Environment environment = {});  // flushes
  static void DeleteData(const std::string& key, Environment environment = {});  // flushes
  static std::string GetCacheKey(const std::string& key, Environment environment = {});
  static int64_t GetTimeStamp();  // ms since 1970-01-01 UTC

  // ---- Cached records -----------------------------------------------------
  // Writes may come from any thread: the record is readable at once, its
  // store write runs on the main thread (at once there, else in the next
  // frame update). Reads and RemoveAll are main-thread only. Records cached
  // with keepOnLogout false are listed under KEY_FOR_KEYS for RemoveAll.
  static constexpr const char* KEY_FOR_KEYS = "key_for_keys";

  static void CacheJSONArray(const std::string& key, const JsonNode& array, int64_t time, TIME_UNIT timeUnit,
                             bool keepOnLogout, Environment environment = {});
  static void CacheJSONObject(const std::string& key, const JsonNode& object, int64_t time, TIME_UNIT timeUnit,
                              bool keepOnLogout, Environment environment = {});
  static void CacheValue(const std::string& key, const JsonNode& value, int64_t time, TIME_UNIT timeUnit,
                         bool keepOnLogout, Environment environment = {});
  // An absent list removes the record.
  template <JsonRecordType T>
  static void CacheList(const std::string& key, const std::vector<std::shared_ptr<T>>* list, int64_t time,
                        TIME_UNIT timeUnit, bool keepOnLogout, Environment environment = {}) {
    if (!list) return RemoveOne(key, environment);
    CacheJSONArray(key, JSONExtensions::SetIntoJSONArray(list), time, timeUnit, keepOnLogout, environment);
  }
  template <JsonRecordType T>
  static void CacheOne(const std::string& key, const std::shared_ptr<T>& item, int64_t time, TIME_UNIT timeUnit,
                       bool keepOnLogout, Environment environment = {}) {
    std::vector<std::shared_ptr<T>> list{item};
    CacheList(key, &list, time, timeUnit, keepOnLogout, environment);
  }
  template <JsonRecordType T>
  static void CacheDictionary(const std::string& key, const std::map<std::string, std::shared_ptr<T>>& map,
                              int64_t time, TIME_UNIT timeUnit, bool keepOnLogout, Environment environment = {}) {
    CacheJSONObject(key, DictionnaryExtensions::ConvertToJSON(&map), time, timeUnit, keepOnLogout, environment);
  }
  template <JsonRecordType T>
  static void CacheListedDictionary(const std::string& key,
                                    const std::map<std::string, std::vector<std::shared_ptr<T>>>& map, int64_t time,
                                    TIME_UNIT timeUnit, bool keepOnLogout, Environment environment = {}) {
    CacheJSONObject(key, DictionnaryExtensions::ConvertToJSON(&map), time, timeUnit, keepOnLogout, environment);
  }

  // Null when nothing valid is stored. `record`, when given, receives the
  // record (also an expired one). forceReset has no effect.
  static JsonNode GetJSONArray(const std::string& key, std::shared_ptr<CachedData>* record = nullptr,
                               bool forceReset = false, Environment environment = {});
  static JsonNode GetJSONObject(const std::string& key, std::shared_ptr<CachedData>* record = nullptr,
                                bool forceReset = false, Environment environment = {});
  static JsonNode GetValue(const std::string& key, const JsonNode& defaultValue, bool forceReset = false,
                           Environment environment = {});
  template <JsonRecordType T>
  static std::optional<std::vector<std::shared_ptr<T>>> GetList(const std::string& key,
                                                                std::shared_ptr<CachedData>* record = nullptr,
                                                                bool forceReset = false, Environment environment = {}) {
    std::shared_ptr<CachedData> found;
    GetJSONArray(key, &found, forceReset, environment);
    if (record) *record = found;
    if (!found || !found->IsValid()) return std::nullopt;
    return found->ConvertToList<T>();
  }
  template <JsonRecordType T>
  static std::shared_ptr<T> GetOne(const std::string& key, std::shared_ptr<CachedData>* record = nullptr,
                                   bool forceReset = false, Environment environment = {}) {
    std::shared_ptr<CachedData> found;
    if (!GetList<T>(key, &found, forceReset, environment)) return nullptr;
    if (record) *record = found;
    return found->Extract<T>({});
  }
  // Each member a new T loaded from it, with the member name as id.
  template <JsonRecordType T>
  static std::map<std::string, std::shared_ptr<T>> GetDictionary(const std::string& key, bool forceReset = false,
                                                                 Environment environment = {}) {
    return JSONExtensions::ConvertIntoDictionary<T>(Plain(GetJSONObject(key, nullptr, forceReset, environment)));
  }
  template <JsonRecordType T>
  static std::map<std::string, std::vector<std::shared_ptr<T>>> GetListedDictionary(const std::string& key,
                                                                                    bool forceReset = false,
                                                                                    Environment environment = {}) {
    return JSONExtensions::ConvertIntoListedDictionary<T>(Plain(GetJSONObject(key, nullptr, forceReset, environment)));
  }

  static void RemoveOne(const std::string& key, Environment environment = {});
  // Every record of the logout removal list, last listed first.
  static void RemoveAll(Environment environment = {});
  // Forgets the in-memory records (the store keeps them).
  static void ClearLists();

 private:
  static void CheckIfInitialized();
  // At once on the main thread, else in the next frame update.
  static void OnMainThread(std::function<void()> work);
  static std::string KeysToRemoveText();  // under _recordsLock
  // Live records written in this run, as plain JSON.
  static JsonNode Plain(const JsonNode& node) { return JsonNode::FromJson(node.ToJson()); }

  // Record writes may come from other threads, so the record state has a lock.
  static inline std::mutex _recordsLock;  // guards the three below
  static inline std::optional<JsonNode> _keysToRemove;
  static inline std::map<std::string, std::shared_ptr<CachedData>> _cacheData;
  static inline bool IsInitiliazed = false;
};

}  // namespace sdk
