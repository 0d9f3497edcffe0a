#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/promise/Promise.h"

namespace platform {

// One part of a multipart/form-data body. A part with a file name is a file
// part (sent with that file name and its content type, "application/octet-stream"
// when the type is empty); otherwise it is a plain field.
struct HttpFormPart {
  std::string name;
  std::string data;
  std::string fileName;
  std::string contentType;
};

struct HttpClientSettings;

// One exchange. `method` is "GET" or "POST" (any other verb is sent as is).
//   headers    - whole header lines, "Name: value".
//   body       - sent as the POST body, with the headers' Content-Type.
//   multipart  - when not empty, the body is these parts as multipart/form-data
//                and the Content-Type header with its boundary is supplied;
//                `body` is then ignored.
//   timeoutSeconds - whole-request limit for this exchange, in seconds;
//                0 (the usual value) takes the settings' requestTimeoutSeconds.
//   maxBodyBytes - the largest answer body taken, in bytes; 0 (the usual
//                value) takes the settings' maxBodyBytes. A download of media
//                or a bundle asks for HttpClientSettings::kDownloadMaxBodyBytes.
//   stallTimeoutSeconds - seconds without a byte received after which the
//                transfer is aborted; 0 (the usual value) takes the settings'.
//   settings   - the transport settings of this exchange; none (the usual
//                value) takes the client's. Users sharing the one client
//                each send their own.
struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;
  std::string body;
  std::vector<HttpFormPart> multipart;
  int64_t timeoutSeconds = 0;
  int64_t maxBodyBytes = 0;
  int64_t stallTimeoutSeconds = 0;
  std::shared_ptr<const HttpClientSettings> settings;
};

// An answer of any status: a 404 or a 500 is an answer, not a failure.
struct HttpResponse {
  long status = 0;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order, names as sent
};

// A transfer that got no answer. what() is the transport's own error text
// (for example "Could not resolve host: backend.invalid").
class HttpError : public std::runtime_error {
 public:
  enum class Kind {
    Resolve,    // the host name has no address
    Connect,    // refused, unreachable
    Timeout,    // the connect or the whole-request limit passed, or the answer stalled
    Tls,        // handshake failed, or the peer's certificate or name did not verify
    Cancelled,  // Cancel(), or the client was destroyed first
    BadUrl,     // not an http or https URL, or not a URL at all
    TooLarge,   // the body passed the request's limit: "answer larger than N bytes"
    Other,      // anything else: a dropped connection, a malformed answer...
  };
  HttpError(Kind kind, const std::string& message) : std::runtime_error(message), _kind(kind) {}
  Kind kind() const { return _kind; }

 private:
  Kind _kind;
};

struct HttpClientSettings {
  // PEM file of the certificate authorities to trust instead of the
  // system's; empty (the usual value) means the system's store. Tests point
  // it at the CA that signed their loopback server's certificate.
  std::string caBundle;
  // Resolver override: host name -> address ("127.0.0.1"). A name mapped to
  // an empty address does not resolve, without asking any name server.
  // Names not listed go to the system's resolver.
  std::map<std::string, std::string> resolve;
  // Connection override: "host:port" -> "address:port". The URL (and the
  // TLS host name check) keep the first; the connection goes to the second,
  // so a test server on an ephemeral port can stand in for a fixed one.
  std::map<std::string, std::string> connectTo;
  // Seconds to establish a connection (usual value 10).
  int64_t connectTimeoutSeconds = 10;
  // Seconds for a whole exchange when the request names none (usual value 30).
  int64_t requestTimeoutSeconds = 30;
  // Seconds a resolved address is reused (usual value 60).
  int64_t dnsCacheSeconds = 60;
  // Bytes of answer body taken at most when the request names no limit
  // (usual value 16 MiB): past it the transfer stops and fails with
  // Kind::TooLarge, so an answer that never ends cannot fill the memory.
  int64_t maxBodyBytes = kDefaultMaxBodyBytes;
  // Seconds a transfer may move no byte (none received, none sent; waiting
  // for the answer's first byte counts) before it is aborted with
  // Kind::Timeout, "no byte received for N s" (usual value 30), whatever its
  // whole-request limit.
  int64_t stallTimeoutSeconds = 30;

  static constexpr int64_t kDefaultMaxBodyBytes = int64_t{16} << 20;
  // What media and bundle downloads ask for.
  static constexpr int64_t kDownloadMaxBodyBytes = int64_t{256} << 20;
};

// The one HTTP client of the process, over libcurl's multi interface. All
// transfers run on one I/O thread that the client owns; connections are kept
// open and reused for the same host. HTTPS always uses TLS 1.2 or newer and
// always verifies the peer's certificate and host name: there is no switch to
// turn that off, only the caBundle to trust another CA. Only http and https
// URLs are accepted; redirects are not followed.
//
// An answer whose status line is not "HTTP/x[.y] NNN" is no answer: it fails
// with Kind::Other.
//
// Send may be called from any thread, also from a continuation. The returned
// promise settles on the I/O thread: resolved with the answer whatever its
// status, or rejected with an HttpError when no answer came. Continuations
// therefore must not block; hand the result to the thread that needs it.
//
// Destroying the client cancels what is still in flight (each such promise is
// rejected with Kind::Cancelled) and joins the I/O thread.
class HttpClient {
 public:
  struct Call {
    uint64_t id = 0;
    Promise<HttpResponse> response;
  };

  explicit HttpClient(HttpClientSettings settings = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  Call Send(HttpRequest request);
  // Stops the transfer; its promise is rejected with Kind::Cancelled. An id
  // already finished (or unknown) is ignored.
  void Cancel(uint64_t id);

  const HttpClientSettings& settings() const { return _settings; }

  // RFC 3986 percent-encoding of UTF-8 text: unreserved characters
  // (A-Z a-z 0-9 - . _ ~) as they are, every other byte as upper-case %XX
  // (a space is %20).
  static std::string PercentEncode(std::string_view text);

 private:
  struct Transfer;

  void Run();
  void StartPending();
  void Finish(Transfer* transfer, int code);
  void Configure(Transfer& transfer);
  const HttpClientSettings& SettingsOf(const HttpRequest& request) const;

  HttpClientSettings _settings;
  void* _multi = nullptr;  // CURLM*, touched by the I/O thread only (after construction)

  std::mutex _lock;  // guards _pending, _cancelled, _stopping and _nextId
  std::vector<std::unique_ptr<Transfer>> _pending;
  std::vector<uint64_t> _cancelled;
  bool _stopping = false;
  uint64_t _nextId = 1;

  std::map<uint64_t, std::unique_ptr<Transfer>> _running;  // I/O thread only
  std::thread _thread;
};

}  // namespace platform
