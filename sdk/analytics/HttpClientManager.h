#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/promise/Promise.h"
#include "sdk/analytics/QueueModel.h"

namespace sdk {

// The analytics publisher's HTTP POST queue: strictly one request on the
// wire at a time, in posting order, over the process's one HTTP engine
// (engine::Network; TLS 1.2 or newer, peer and host name always verified)
// with this queue's own settings. Every answer, of any status, completes its
// poster; a transport failure fails only its own poster and the queue goes
// on with the next request. At most MAX_QUEUED requests wait: a post beyond
// that drops the oldest waiting one (never the one on the wire), whose
// poster is rejected with HttpError::Kind::Cancelled, and the first drop of
// an overflow (until the queue next runs empty) logs one warning with the
// count dropped by the end of that frame. Posting and the completions run on the main thread (completions
// through the main-thread executor; one that arrives after the executor has
// closed is dropped); the transfers run on the engine's I/O thread. Nothing
// is persisted.
class HttpClientManager : public std::enable_shared_from_this<HttpClientManager> {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;  // name, value; in sending order
  struct Content {
    std::string body;
    std::string contentType;
  };
  static inline const std::string JSON_CONTENT_TYPE = "application/json; charset=utf-8";
  static constexpr size_t MAX_QUEUED = 64;

  static HttpClientManager& Instance();
  // A fresh, empty collection for the caller to fill.
  static Headers RequestHeaders() { return {}; }

  // Adds Accept: application/json and sends `json` as UTF-8 JSON content.
  static platform::Promise<platform::HttpResponse> PostJsonAsync(const std::string& endpoint, const std::string& json,
                                                                 std::optional<Headers> headers = std::nullopt);
  static platform::Promise<platform::HttpResponse> PostAsync(const std::string& endpoint, Content content,
                                                             std::optional<Headers> headers = std::nullopt);
  static platform::HttpRequest CreatePostMessage(const std::string& endpoint, const Headers& headers,
                                                 Content content);
  // Starts a drain unless one runs or nothing waits.
  void FlushRequestsQueue();

  // The transport settings of the queue (a replacement CA bundle); applies
  // from the next request, also to one already queued; the one on the wire
  // keeps its own.
  static void Configure(platform::HttpClientSettings settings);
  static const platform::HttpClientSettings& Settings();
  size_t QueuedCount() const { return _requestQueue.size(); }

  // Forgets the manager, its queue and the shared engine's connections.
  static void ResetForTests();

 private:
  void SendFirst();
  void Done(const std::shared_ptr<QueueModel>& model);
  void DropOldestWaiting();

  static inline std::shared_ptr<HttpClientManager> _instance;
  static inline std::shared_ptr<const platform::HttpClientSettings> _settings =
      std::make_shared<const platform::HttpClientSettings>();

  std::deque<std::shared_ptr<QueueModel>> _requestQueue;
  bool _processingQueue = false;
  std::shared_ptr<size_t> _overflowDropped;  // the current overflow's count; none until the queue next overflows
};

}  // namespace sdk
