/*
 * Runs backend calls and, for plain JSON arrays, combines them with the data cache and the local
 * data file. The array and object getters share Fetch and differ in their offline text and in how
 * they cut the payload from the answer. GetJSONArray starts its call before it falls back to
 * expired or local data, so the cache can be refreshed even when the caller is answered early.
 */
#include "sdk/cloud/DataLoader.h"

#include <stdexcept>

#include "sdk/cloud/APIRequest.h"
#include "sdk/cloud/RequestHandler.h"

namespace sdk {
namespace {

using platform::JsonNode;
using platform::Promise;

// Rethrowing is how an exception_ptr is inspected. The whole text must match; an exception outside
// std::exception counts as another failure.
bool IsUnresolvedHost(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what() == DataLoader::UNRESOLVED_HOST;
  } catch (...) {
    return false;
  }
}

// The offline gate, the pool flush, the call itself and the pooling of a call
// whose host does not resolve; `extract` turns the answer into the payload.
template <class Extract>
Promise<JsonNode> Fetch(const DataLoadRequest& request, const std::string& offlineText, Extract extract) {
  // "public" may stand anywhere in the route. A refused call returns before the flush and the
  // Catch below, so it is never pooled.
  if (!request.adminUse && request.route.find("public") == std::string::npos) {
    return Promise<JsonNode>::Rejected(std::make_exception_ptr(std::runtime_error(offlineText)));
  }
  Promise<bool> ready = request.poolRequest ? DataLoader::FlushRequestsPool(false) : Promise<bool>::Resolved(true);
  return ready
      .Then([request](bool) {
        // The server URL and slug flags reach administrator calls only, needSDKInitialized the
        // other calls only.
        if (request.adminUse) {
          return RequestHandler::PostAsAdmin(request.route, request.serverUrl, request.parameters, request.useOrgSlug,
                                             request.useAppSlug, false, request.file);
        }
        return RequestHandler::Post(request.route, request.parameters, request.needSDKInitialized, request.file);
      })
      .Then([extract](const APIResponse& response) { return extract(response.Data.value_or(JsonNode::Object())); })
      .Catch([request](const std::exception_ptr& error) {
        if (request.poolRequest && IsUnresolvedHost(error)) {
          DataLoader::REQUESTS_POOL()->AddRequest(
              std::make_shared<APIRequest>(request.route, request.parameters, request.useAppSlug));
        }
      });
}

}  // namespace

Promise<JsonNode> DataLoader::GetInternetArray(const DataLoadRequest& request) {
  return Fetch(request, OFFLINE_ARRAY, [request](const JsonNode& data) {
    if (request.isList) {
      // Tested when the answer is handled, so an offline refusal comes first.
      if (!request.dataKey) throw std::invalid_argument("dataKey should be defined");
      return data[*request.dataKey].AsArray();
    }
    // A single object is wrapped so that GetOne can share the list path: {"id":7} becomes
    // [{"id":7}], while a number or an array becomes [].
    const JsonNode& payload = request.dataKey ? data[*request.dataKey] : data;
    JsonNode array = JsonNode::Array();
    if (payload.IsObject()) array.Add(payload);
    return array;
  });
}

Promise<JsonNode> DataLoader::GetInternetObject(const DataLoadRequest& request) {
  return Fetch(request, OFFLINE_OBJECT, [request](const JsonNode& data) {
    return request.dataKey ? data[*request.dataKey].AsObject() : data;
  });
}

Promise<JsonNode> DataLoader::GetJSONArray(const DataLoadRequest& request) {
  Promise<JsonNode> result;
  std::shared_ptr<CachedData> record;
  if (request.cacheKey && !request.IsCacheBypass()) {
    JsonNode cached = DataCache::GetJSONArray(*request.cacheKey, &record, false, request.environment);
    // An expired record stays in `record` for the fallback below.
    if (record && record->IsValid()) return Promise<JsonNode>::Resolved(cached);
  }
  DataLoadRequest call = request;
  call.isList = true;
  // Shared on the heap because the handler may run after this method has returned.
  auto networkCached = std::make_shared<bool>(false);
  GetInternetArray(call)
      .Then([request, result, networkCached](const JsonNode& array) mutable {
        if (request.cacheKey) {
          DataCache::CacheJSONArray(*request.cacheKey, array, request.nbCacheTime, request.timeUnit, false,
                                    request.environment);
          *networkCached = true;
        }
        result.Resolve(array);
      })
      .Catch([result](const std::exception_ptr& error) mutable { result.Reject(error); });
  // When the call has already settled, its outcome stands, a rejection included, and no fallback
  // is tried.
  if (!result.IsPending()) return result;
  if (record) {
    // Expired: answer with it now; the call above refreshes it.
    result.Resolve(record->Data);
    return result;
  }
  if (request.IsCacheBypass()) return result;
  JsonNode local = LocalData(request, true);
  // Without local data the result stays pending until the call settles it.
  if (local.IsNull()) return result;
  // Keeps the local file from replacing a network answer already cached.
  if (request.cacheKey && !*networkCached) {
    DataCache::CacheJSONArray(*request.cacheKey, local, request.nbCacheTime, request.timeUnit, false,
                              request.environment);
  }
  result.Resolve(local);
  return result;
}

JsonNode DataLoader::LocalData(const DataLoadRequest& request, bool wantArray) {
  if (!request.pathInStreamingAssets) return {};
  JsonNode local = ShellStaticData::Instance()->GetJSON(*request.pathInStreamingAssets, JsonNode());
  // A file of the wrong kind counts as none: {"items":[]} gives null when an array is wanted.
  return (wantArray ? local.IsArray() : local.IsObject()) ? local : JsonNode();
}

}  // namespace sdk
