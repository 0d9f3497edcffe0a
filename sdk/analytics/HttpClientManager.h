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

// The analytics publisher's HTTP POST client: strictly one request on the
// wire at a time, in posting order, over one connection-keeping client
// (TLS 1.2 or newer, peer and host name always verified, its own connect
// and whole-request time-outs). Every answer, of any status, completes its
// poster; a transport failure fails only its own poster and the queue goes
// on with the next request. Posting and the completions run on the main
// thread (completions through the main-thread executor); the transfers run
// on the client's I/O thread. Nothing is persisted.
class HttpClientManager : public std::enable_shared_from_this<HttpClientManager> {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;  // name, value; in sending order
  struct Content {
    std::string body;
    std::string contentType;
  };
  static inline const std::string JSON_CONTENT_TYPE = "application/json; charset=utf-8";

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

  // The transport settings of the client (a replacement CA bundle); applies
  // from the next request, also to one already queued.
  static void Configure(platform::HttpClientSettings settings);
  static const platform::HttpClientSettings& Settings();
  size_t QueuedCount() const { return _requestQueue.size(); }

  // Forgets the manager, its queue and its client.
  static void ResetForTests();

 private:
  void SendFirst();
  void Done(const std::shared_ptr<QueueModel>& model);

  static inline std::shared_ptr<HttpClientManager> _instance;
  static inline platform::HttpClientSettings _settings;

  std::shared_ptr<platform::HttpClient> _httpClientInstance;
  std::deque<std::shared_ptr<QueueModel>> _requestQueue;
  bool _processingQueue = false;
};

}  // namespace sdk
