#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/promise/Promise.h"
#include "sdk/cloud/APIRequest.h"

namespace sdk {

// Calls kept for later, oldest first, mirrored in the data cache under
// "POOLED_REQUESTS" (no expiry, dropped at logout). Flush sends them one
// after another: player calls are discarded unsent (the client is offline
// for players), administrator calls go out; a call answered, or refused with
// a code that says it needs no retry, leaves the pool; any other failure
// stops the flush and the call stays first for the next one. Main thread.
class RequestsPool : public std::enable_shared_from_this<RequestsPool> {
 public:
  static inline const std::string CACHE_KEY = "POOLED_REQUESTS";

  // Loads the stored list (empty when there is none).
  RequestsPool();
  // The one pool of the process, made on first use.
  static std::shared_ptr<RequestsPool> Instance();
  static void ResetForTests();

  void AddRequest(std::shared_ptr<APIRequest> request);
  // Resolves true once the pool is empty; rejects with the failure of the
  // call that stays. isSDKInit changes nothing. A flush asked for while one
  // runs is that one: each pooled call goes out once.
  platform::Promise<bool> Flush(bool isSDKInit);

  const std::vector<std::shared_ptr<APIRequest>>& pooledRequests() const { return _pooledRequests; }

 private:
  // Sends the first call, then the rest after it.
  platform::Promise<bool> FlushFront(bool isSDKInit);
  void Remove(const std::shared_ptr<APIRequest>& request);
  void Store();

  std::vector<std::shared_ptr<APIRequest>> _pooledRequests;
  std::optional<platform::Promise<bool>> _flushing;
  static inline std::shared_ptr<RequestsPool> _instance;
};

}  // namespace sdk
