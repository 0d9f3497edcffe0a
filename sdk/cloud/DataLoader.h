#pragma once

#include <algorithm>
#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "platform/promise/Promise.h"
#include "sdk/cloud/FormFile.h"
#include "sdk/cloud/RequestsPool.h"
#include "sdk/data/CachedData.h"
#include "sdk/data/DataCache.h"
#include "sdk/data/ENVIRONMENT.h"
#include "sdk/data/JSONExtensions.h"
#include "sdk/data/TIME_UNIT.h"
#include "sdk/services/ShellStaticData.h"

namespace sdk {

// The parameters of one load, by name: a call reads
//   DataLoader::GetList<Item>({.route = "/items/get", .dataKey = "items", .cacheKey = "ITEMS"})
struct DataLoadRequest {
  std::string route;
  std::optional<std::string> dataKey;    // member of the answer's data holding the payload; absent: all of it
  std::optional<std::string> serverUrl;  // administrator calls only
  platform::JsonNode parameters;         // null: none
  std::optional<std::string> cacheKey;   // absent: nothing cached
  bool useOrgSlug = false;
  bool useAppSlug = false;
  bool isList = true;                                // the payload is an array (GetData, GetInternetArray)
  std::optional<std::string> pathInStreamingAssets;  // ShellStaticData entry answering before the network
  bool adminUse = false;
  bool poolRequest = false;  // flush the pool first; pool the call when the host does not resolve
  bool forceReset = false;   // with adminUse: neither the cache nor the local file is read
  bool needSDKInitialized = true;
  std::shared_ptr<const FormFile> file;
  int nbCacheTime = 3;
  TIME_UNIT timeUnit = TIME_UNIT::Hours;
  std::optional<ENVIRONMENT> environment;

  bool IsCacheBypass() const { return adminUse && forceReset; }
};

// A record type that knows when a fresh copy stands for a cached one; a
// merge then updates the cached object in place instead of replacing it.
template <class T>
concept MergeableRecord = requires(T& cached, const T& fresh) {
  { cached.IsSame(fresh) } -> std::convertible_to<bool>;
  cached.Update(fresh);
};

// Fetches data from the studio's backend and keeps it in the data cache's
// records. Sources, best first: a valid cached copy (no call at all), then
// the backend; an expired copy or the local data file answers at once while
// the call still runs and refreshes the cache.
//
// The client is offline for players: a call that is neither an
// administrator call nor to a "public" route fails at once, before any
// traffic, with "OFFLINE SELECTED" (array form) or "SETUP NO INTERNET"
// (object form). Main thread only.
class DataLoader {
 public:
  static inline const std::string OFFLINE_ARRAY = "OFFLINE SELECTED";
  static inline const std::string OFFLINE_OBJECT = "SETUP NO INTERNET";
  // The transport's text for a host that does not resolve: such a pooled call is kept.
  static inline const std::string UNRESOLVED_HOST = "Cannot resolve destination host";

  // The one request pool, made on first use from the stored list.
  static std::shared_ptr<RequestsPool> REQUESTS_POOL() { return RequestsPool::Instance(); }
  static platform::Promise<bool> FlushRequestsPool(bool isSDKInit) { return REQUESTS_POOL()->Flush(isSDKInit); }

  // The payload as an array: with isList the member dataKey ("dataKey should
  // be defined" without one), else [the member as an object] ([] when the
  // answer holds none).
  static platform::Promise<platform::JsonNode> GetInternetArray(const DataLoadRequest& request);
  // The member dataKey as an object, or the whole data object.
  static platform::Promise<platform::JsonNode> GetInternetObject(const DataLoadRequest& request);

  static platform::Promise<platform::JsonNode> GetJSONArray(const DataLoadRequest& request);

  template <JsonRecordType T>
  static platform::Promise<std::vector<std::shared_ptr<T>>> GetData(const DataLoadRequest& request);
  template <JsonRecordType T>
  static platform::Promise<std::vector<std::shared_ptr<T>>> GetList(DataLoadRequest request) {
    request.isList = true;
    return GetData<T>(request);
  }
  // The first record, or null for an empty answer.
  template <JsonRecordType T>
  static platform::Promise<std::shared_ptr<T>> GetOne(DataLoadRequest request) {
    request.isList = false;
    return GetData<T>(request).Then(
        [](const std::vector<std::shared_ptr<T>>& items) { return items.empty() ? nullptr : items.front(); });
  }
  // Records by member name; sends no file.
  template <JsonRecordType T>
  static platform::Promise<std::map<std::string, std::shared_ptr<T>>> GetMap(const DataLoadRequest& request);

 private:
  // The local data file's JSON when it parses to the wanted kind, else null.
  static platform::JsonNode LocalData(const DataLoadRequest& request, bool wantArray);

  // The record's items as T. A copy cached in this run from plain JSON (an
  // array answer, or a local file) holds no live records yet: made from it.
  template <JsonRecordType T>
  static std::optional<std::vector<std::shared_ptr<T>>> ItemsOf(CachedData& record) {
    const auto& elements = record.Data.elements();
    if (std::any_of(elements.begin(), elements.end(), [](const platform::JsonNode& e) { return !e.IsRecord(); })) {
      record.FromCache = true;
    }
    return record.ConvertToList<T>();
  }

  // Cached items updated in place from their fresh copies; fresh items with
  // no cached copy as they came.
  template <JsonRecordType T>
  static std::vector<std::shared_ptr<T>> Merge(std::vector<std::shared_ptr<T>> fresh,
                                               const std::vector<std::shared_ptr<T>>& cached) {
    if constexpr (MergeableRecord<T>) {
      for (auto& item : fresh) {
        for (const auto& old : cached) {
          if (old && item && old->IsSame(*item)) {
            old->Update(*item);
            item = old;
            break;
          }
        }
      }
    }
    return fresh;
  }
};

template <JsonRecordType T>
platform::Promise<std::vector<std::shared_ptr<T>>> DataLoader::GetData(const DataLoadRequest& request) {
  using List = std::vector<std::shared_ptr<T>>;
  platform::Promise<List> result;
  const bool readCache = request.cacheKey && !request.IsCacheBypass();
  std::shared_ptr<CachedData> record;
  if (readCache) {
    DataCache::GetJSONArray(*request.cacheKey, &record, false, request.environment);
    if (record && record->IsValid()) {
      if (auto items = ItemsOf<T>(*record)) return platform::Promise<List>::Resolved(std::move(*items));
    }
  }
  auto networkCached = std::make_shared<bool>(false);
  GetInternetArray(request)
      .Then([request, result, networkCached](const platform::JsonNode& array) mutable {
        platform::JsonNode plain = array;
        List fresh = JSONExtensions::ConvertIntoList<T>(plain).value_or(List{});
        if (request.cacheKey) {
          std::shared_ptr<CachedData> old;
          DataCache::GetJSONArray(*request.cacheKey, &old, false, request.environment);
          if (old) {
            if (auto cached = ItemsOf<T>(*old)) fresh = Merge(std::move(fresh), *cached);
          }
          DataCache::CacheList(*request.cacheKey, &fresh, request.nbCacheTime, request.timeUnit, false,
                               request.environment);
          *networkCached = true;
        }
        result.Resolve(std::move(fresh));
      })
      .Catch([result](const std::exception_ptr& error) mutable { result.Reject(error); });
  if (!result.IsPending()) return result;
  if (record) {
    // Expired: answer with it now; the call above refreshes it.
    if (auto items = ItemsOf<T>(*record)) result.Resolve(std::move(*items));
    return result;
  }
  if (request.IsCacheBypass()) return result;
  platform::JsonNode local = LocalData(request, true);
  if (local.IsNull()) return result;
  List items = JSONExtensions::ConvertIntoList<T>(local).value_or(List{});
  if (request.cacheKey && !*networkCached) {
    DataCache::CacheList(*request.cacheKey, &items, request.nbCacheTime, request.timeUnit, false, request.environment);
  }
  result.Resolve(std::move(items));
  return result;
}

template <JsonRecordType T>
platform::Promise<std::map<std::string, std::shared_ptr<T>>> DataLoader::GetMap(const DataLoadRequest& request) {
  using Map = std::map<std::string, std::shared_ptr<T>>;
  platform::Promise<Map> result;
  if (request.cacheKey && !request.IsCacheBypass()) {
    platform::JsonNode cached = DataCache::GetJSONObject(*request.cacheKey, nullptr, false, request.environment);
    if (cached.IsObject() || cached.IsRecord()) {
      return platform::Promise<Map>::Resolved(DataCache::GetDictionary<T>(*request.cacheKey, false, request.environment));
    }
  }
  DataLoadRequest call = request;
  call.file = nullptr;
  auto networkCached = std::make_shared<bool>(false);
  GetInternetObject(call)
      .Then([request, result, networkCached](const platform::JsonNode& object) mutable {
        Map map = JSONExtensions::ConvertIntoDictionary<T>(object);
        if (!request.cacheKey) return void(result.Resolve(std::move(map)));
        DataCache::CacheDictionary(*request.cacheKey, map, request.nbCacheTime, request.timeUnit, false,
                                   request.environment);
        *networkCached = true;
        result.Resolve(DataCache::GetDictionary<T>(*request.cacheKey, false, request.environment));
      })
      .Catch([result](const std::exception_ptr& error) mutable { result.Reject(error); });
  if (!result.IsPending() || request.IsCacheBypass()) return result;
  platform::JsonNode local = LocalData(request, false);
  if (local.IsNull()) return result;
  Map map = JSONExtensions::ConvertIntoDictionary<T>(local);
  if (request.cacheKey && !*networkCached) {
    DataCache::CacheDictionary(*request.cacheKey, map, request.nbCacheTime, request.timeUnit, false, request.environment);
  }
  result.Resolve(std::move(map));
  return result;
}

}  // namespace sdk
