#include "sdk/cloud/RequestsPool.h"

#include <algorithm>

#include "engine/core/StaticState.h"
#include "sdk/cloud/RequestHandler.h"
#include "sdk/cloud/VantorError.h"
#include "sdk/data/DataCache.h"

namespace sdk {
namespace {

using platform::Promise;

const bool g_resetRegistered = engine::StaticState::AddResetForTests(&RequestsPool::ResetForTests);

// Answers after which sending the call again cannot help.
bool IsDone(const std::exception_ptr& error) {
  // Rethrowing is how the type behind an exception_ptr is found. Errors other than VantorError,
  // such as transport failures, keep the call queued.
  try {
    std::rethrow_exception(error);
  } catch (const VantorError& e) {
    switch (e.Code) {
      case ERROR_STATUS::ALREADY_OPERATED:
      case ERROR_STATUS::UNGIVEN_X:
      case ERROR_STATUS::USER_NOT_FOUND:
      case ERROR_STATUS::WRONG_TOKEN:
      case ERROR_STATUS::NOT_LOGGED_IN:
        return true;
      default:
        return false;
    }
  } catch (...) {
    return false;
  }
}

}  // namespace

RequestsPool::RequestsPool() {
  if (auto stored = DataCache::GetList<APIRequest>(CACHE_KEY)) _pooledRequests = std::move(*stored);
}

std::shared_ptr<RequestsPool> RequestsPool::Instance() {
  if (!_instance) _instance = std::make_shared<RequestsPool>();
  return _instance;
}

void RequestsPool::ResetForTests() { _instance.reset(); }

void RequestsPool::Store() {
  DataCache::CacheList(CACHE_KEY, &_pooledRequests, -1, TIME_UNIT::Milliseconds, false);
}

void RequestsPool::AddRequest(std::shared_ptr<APIRequest> request) {
  _pooledRequests.push_back(std::move(request));
  Store();
}

void RequestsPool::Remove(const std::shared_ptr<APIRequest>& request) {
  // Matches by pointer, not content. The argument may refer to the vector's own front element, as
  // in Flush, so it must not be read after the erase.
  auto found = std::find(_pooledRequests.begin(), _pooledRequests.end(), request);
  if (found == _pooledRequests.end()) return;
  _pooledRequests.erase(found);
  Store();
}

Promise<bool> RequestsPool::Flush(bool isSDKInit) {
  if (_flushing && _flushing->IsPending()) return *_flushing;
  _flushing = FlushFront(isSDKInit);
  return *_flushing;
}

Promise<bool> RequestsPool::FlushFront(bool isSDKInit) {
  while (!_pooledRequests.empty() && !_pooledRequests.front()->UseAdmin()) Remove(_pooledRequests.front());
  if (_pooledRequests.empty()) return Promise<bool>::Resolved(true);

  std::shared_ptr<APIRequest> request = _pooledRequests.front();
  Promise<bool> result;
  auto next = [self = shared_from_this(), request, result, isSDKInit]() mutable {
    self->Remove(request);
    self->FlushFront(isSDKInit).Then([result](bool done) mutable { result.Resolve(done); }).Catch([result](const std::exception_ptr& e) mutable {
      result.Reject(e);
    });
  };
  Promise<APIResponse> sent = RequestHandler::PostAsAdmin(request->Route, std::nullopt, request->Parameters, true,
                                                          request->UseAppSlug, false);
  sent.Then([next](const APIResponse&) mutable { next(); });
  sent.Catch([next, result](const std::exception_ptr& error) mutable {
    if (IsDone(error)) return next();
    result.Reject(error);
  });
  return result;
}

}  // namespace sdk
