/*
 * Runs a chain in which each finished request starts the next one. PostAsync appends a model and
 * flushes; SendFirst sends the front model but leaves it in the deque; its answer or failure hops
 * to the main thread and reaches Done, which pops it and calls SendFirst again. _processingQueue
 * stays true for the whole chain and tells the other methods that the front entry is on the wire.
 * Callbacks hold the manager weakly, so a manager that is reset meanwhile is skipped while the
 * poster's task is still settled.
 */
#include "sdk/analytics/HttpClientManager.h"

#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "engine/net/Network.h"
#include "sdk/services/MainThreadExecutor.h"

namespace sdk {
namespace {
const bool g_resetRegistered = engine::StaticState::AddResetForTests(&HttpClientManager::ResetForTests);
}  // namespace

HttpClientManager& HttpClientManager::Instance() {
  if (!_instance) _instance = std::make_shared<HttpClientManager>();
  return *_instance;
}

void HttpClientManager::Configure(platform::HttpClientSettings settings) {
  _settings = std::make_shared<const platform::HttpClientSettings>(std::move(settings));
}

const platform::HttpClientSettings& HttpClientManager::Settings() { return *_settings; }

void HttpClientManager::ResetForTests() {
  _instance.reset();
  _settings = std::make_shared<const platform::HttpClientSettings>();
  engine::Network::Shutdown();  // closes the kept-open connections a test's server would wait for
}

platform::Promise<platform::HttpResponse> HttpClientManager::PostJsonAsync(const std::string& endpoint,
                                                                           const std::string& json,
                                                                           std::optional<Headers> headers) {
  // No headers and an empty collection come out the same: a list holding Accept alone.
  Headers filled = headers ? std::move(*headers) : RequestHeaders();
  filled.emplace_back("Accept", "application/json");
  return PostAsync(endpoint, Content{json, JSON_CONTENT_TYPE}, std::move(filled));
}

platform::Promise<platform::HttpResponse> HttpClientManager::PostAsync(const std::string& endpoint, Content content,
                                                                       std::optional<Headers> headers) {
  HttpClientManager& manager = Instance();
  auto model = std::make_shared<QueueModel>();
  model->RequestMessage = CreatePostMessage(endpoint, headers ? *headers : RequestHeaders(), std::move(content));
  // The size counts the request on the wire too: at 64 entries with a drain running, one is in
  // flight and 63 wait. Dropping before the append keeps the deque at 64.
  if (manager._requestQueue.size() >= MAX_QUEUED) manager.DropOldestWaiting();
  manager._requestQueue.push_back(model);
  manager.FlushRequestsQueue();
  return model->Task;
}

platform::HttpRequest HttpClientManager::CreatePostMessage(const std::string& endpoint, const Headers& headers,
                                                           Content content) {
  platform::HttpRequest request;
  request.method = "POST";
  request.url = endpoint;
  for (const auto& [name, value] : headers) request.headers.push_back(name + ": " + value);
  // An empty content type leaves the header line out altogether.
  if (!content.contentType.empty()) request.headers.push_back("Content-Type: " + content.contentType);
  request.body = std::move(content.body);
  return request;
}

void HttpClientManager::FlushRequestsQueue() {
  // A running chain reaches a new entry by itself through Done; a second start would put two
  // requests on the wire.
  if (_processingQueue || _requestQueue.empty()) return;
  _processingQueue = true;
  SendFirst();
}

void HttpClientManager::SendFirst() {
  if (_requestQueue.empty()) {
    _processingQueue = false;
    // Ends the overflow, so the next drop warns anew. A warning still due keeps its own reference
    // to the count.
    _overflowDropped.reset();
    return;
  }
  std::shared_ptr<QueueModel> model = _requestQueue.front();
  // The completion comes back on the I/O thread; the queue lives on the main thread.
  std::weak_ptr<HttpClientManager> self = weak_from_this();
  // Configure swaps the pointer and leaves the old object untouched, so a request in flight goes
  // on reading the settings it was given.
  model->RequestMessage.settings = _settings;
  engine::Network::Client()
      ->Send(model->RequestMessage)
      .response
      .Then([self, model](const platform::HttpResponse& response) {
        MainThreadExecutor::ExecuteInUpdate([self, model, response] {
          model->ResponseMessage = response;
          // The queue moves on before the poster hears of the answer, so a handler that posts
          // again finds the finished request already gone from the deque.
          if (auto manager = self.lock()) manager->Done(model);
          model->Task.Resolve(response);
        });
      })
      .Catch([self, model](const std::exception_ptr& error) {
        MainThreadExecutor::ExecuteInUpdate([self, model, error] {
          // A failure advances the queue as an answer does; otherwise _processingQueue would stay
          // true and nothing behind it would be sent.
          if (auto manager = self.lock()) manager->Done(model);
          model->Task.Reject(error);
        });
      });
}

void HttpClientManager::DropOldestWaiting() {
  // While a drain runs, index 0 is in flight and index 1 is the oldest that waits; with no drain,
  // index 0 itself waits.
  auto oldest = _requestQueue.begin() + (_processingQueue ? 1 : 0);
  if (oldest == _requestQueue.end()) return;
  std::shared_ptr<QueueModel> dropped = *oldest;
  _requestQueue.erase(oldest);
  if (!_overflowDropped) {
    // One line for the whole overflow: its count is read when the frame has run.
    _overflowDropped = std::make_shared<size_t>(0);
    MainThreadExecutor::ExecuteInUpdate([count = _overflowDropped] {
      engine::Debug::LogWarning("HttpClientManager: the queue holds at most " + std::to_string(MAX_QUEUED) +
                                " requests; dropped the " + std::to_string(*count) + " oldest");
    });
  }
  ++*_overflowDropped;
  dropped->Task.Reject(platform::HttpError(platform::HttpError::Kind::Cancelled, "dropped from a full HTTP queue"));
}

void HttpClientManager::Done(const std::shared_ptr<QueueModel>& model) {
  // Just the front model may advance the queue, so a repeated completion cannot pop the request
  // that followed it.
  if (_requestQueue.empty() || _requestQueue.front() != model) return;
  _requestQueue.pop_front();
  SendFirst();
}

}  // namespace sdk
