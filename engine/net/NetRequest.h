#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/WebForm.h"
#include "platform/http/HttpClient.h"

namespace engine {

// One HTTP exchange as the engine offers it: made, sent and read on the main
// thread; the transfer itself runs on the HTTP client's I/O thread, and the
// main thread sees completion by polling isDone() (once per frame from a
// routine), so no frame ever waits on the network.
//
//   NetRequest request = NetRequest::Post(url, form);
//   request.SetTimeout(5);
//   request.Send();
//   ... each frame: if (request.isDone()) read result(), text(), error()
//
// Destroying a request that is still in flight aborts its transfer.
//
// error() texts, stable (callers compare them):
//
//   | result          | cause                                 | error()                                  |
//   |-----------------|---------------------------------------|------------------------------------------|
//   | Success         | answer with status below 400          | ""                                       |
//   | ProtocolError   | answer with status 400 or more        | "HTTP error " + status, e.g. "HTTP error 500" |
//   | ConnectionError | the host name has no address          | "Cannot resolve destination host"        |
//   | ConnectionError | refused or unreachable                | "Cannot connect to destination host"     |
//   | ConnectionError | the time-out passed                   | "Request timeout"                        |
//   | ConnectionError | TLS handshake or certificate check    | "Cannot establish a secure connection"   |
//   | ConnectionError | Abort(), or the request was dropped   | "Request aborted"                        |
//   | ConnectionError | not an http or https URL              | "Malformed URL"                          |
//   | ConnectionError | the body passed its limit             | "answer larger than " + N + " bytes"     |
//   | ConnectionError | connection lost, malformed answer...  | "Network error"                          |
//   | ConnectionError | a failure that is no HTTP error       | "Network error: " + its text             |
//
// The limit N is the HTTP client's maxBodyBytes (16 MiB) unless the request
// asks for more (SetMaxBodyBytes); a transfer that receives no byte for the
// client's stallTimeoutSeconds ends as "Request timeout".
//
// A redirect is not followed: a 3xx is an answer like any other, Success here
// (a 304 is how a conditional download says "not modified"); callers that
// want content reject it.
//
// A ProtocolError still has its answer: responseCode() and text().
class NetRequest {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError };

  static NetRequest Get(std::string url);
  static NetRequest Post(std::string url, const WebForm& form);

  NetRequest(NetRequest&&) = default;
  NetRequest& operator=(NetRequest&&) = delete;
  ~NetRequest();

  // Whole-request limit in seconds (whole seconds: 5000 is 5000 s); 0, the
  // default, keeps the HTTP client's own limit of 30 s. Before Send only.
  void SetTimeout(int64_t seconds) { _request.timeoutSeconds = seconds; }
  int64_t timeout() const { return _request.timeoutSeconds; }
  // The largest body taken, in bytes (media and bundle downloads:
  // platform::HttpClientSettings::kDownloadMaxBodyBytes); 0 keeps the client's. Before Send only.
  void SetMaxBodyBytes(int64_t bytes) { _request.maxBodyBytes = bytes; }
  void AddHeader(std::string line) { _request.headers.push_back(std::move(line)); }

  // Starts the transfer; a second call does nothing.
  void Send();
  void Abort();

  bool isDone();
  Result result() const { return _result; }
  long responseCode() const { return _responseCode; }
  const std::string& text() const { return _text; }
  const std::string& error() const { return _error; }
  const std::string& url() const { return _request.url; }
  // The first answer header of that name (any case), without the name.
  std::optional<std::string> GetResponseHeader(std::string_view name) const;

  // The error() text for a transport failure kind.
  static const char* ErrorText(platform::HttpError::Kind kind);

 private:
  // Filled on the I/O thread, read on the main thread once `done` is set.
  struct Outcome {
    std::atomic<bool> done{false};
    std::mutex lock;  // guards response and failure
    platform::HttpResponse response;
    std::optional<platform::HttpError::Kind> failure;
    std::string failureText;  // error() for a failure whose text is its own
  };

  explicit NetRequest(platform::HttpRequest request) : _request(std::move(request)) {}

  platform::HttpRequest _request;
  std::shared_ptr<platform::HttpClient> _client;
  std::shared_ptr<Outcome> _outcome;
  uint64_t _callId = 0;
  Result _result = Result::InProgress;
  long _responseCode = 0;
  std::string _text;
  std::vector<std::pair<std::string, std::string>> _responseHeaders;
  std::string _error;
};

}  // namespace engine
