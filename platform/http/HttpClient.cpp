#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <optional>

namespace platform {
namespace {

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

// Sorts curl's codes into the few kinds callers can tell apart; a code not listed becomes Other.
HttpError::Kind KindOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HttpError::Kind::Resolve;
    case CURLE_COULDNT_CONNECT:
      return HttpError::Kind::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpError::Kind::Timeout;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpError::Kind::BadUrl;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
      return HttpError::Kind::Tls;
    default:
      return HttpError::Kind::Other;
  }
}

// Host and port of a URL (the scheme's port when none is written), or
// nothing when it does not parse; curl then reports the bad URL itself.
std::optional<std::pair<std::string, std::string>> HostAndPort(const std::string& url) {
  CURLU* parsed = curl_url();
  std::optional<std::pair<std::string, std::string>> result;
  char* host = nullptr;
  char* port = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    result.emplace(host, port);
  }
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(parsed);
  return result;
}

// "HTTP/1.1 200 OK", "HTTP/2 404": a version of one digit (and a minor one
// for HTTP/1), a space and three digits, then the end or a space.
bool IsStatusLine(std::string_view line) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string_view rest = line.substr(5);
  if (rest.empty() || !digit(rest[0])) return false;
  rest.remove_prefix(1);
  if (rest.size() >= 2 && rest[0] == '.' && digit(rest[1])) rest.remove_prefix(2);
  if (rest.size() < 4 || rest[0] != ' ' || !digit(rest[1]) || !digit(rest[2]) || !digit(rest[3])) return false;
  return rest.size() == 4 || rest[4] == ' ';
}

// Whether the transfer reached a peer (a URL curl does not take never does).
bool Answered(CURL* easy) {
  char* address = nullptr;
  return curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &address) == CURLE_OK && address && *address;
}

}  // namespace

struct HttpClient::Transfer {
  uint64_t id = 0;
  HttpRequest request;
  Promise<HttpResponse> promise;
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* resolve = nullptr;
  curl_slist* connectTo = nullptr;
  curl_mime* mime = nullptr;
  int64_t maxBodyBytes = 0;
  int64_t stallSeconds = 0;
  std::chrono::steady_clock::time_point lastActivity;  // the last byte received or sent
  curl_off_t lastSent = 0;
  bool tooLarge = false;   // the body passed maxBodyBytes
  bool malformed = false;  // the status line was not one
  bool stalled = false;    // nothing moved for stallSeconds
  char error[CURL_ERROR_SIZE] = {};

  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
    auto* transfer = static_cast<Transfer*>(user);
    auto now = std::chrono::steady_clock::now();
    if (sent != transfer->lastSent) {
      transfer->lastSent = sent;
      transfer->lastActivity = now;
    }
    transfer->stalled = now - transfer->lastActivity >= std::chrono::seconds(transfer->stallSeconds);
    return transfer->stalled ? 1 : 0;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    transfer->lastActivity = std::chrono::steady_clock::now();
    if (static_cast<int64_t>(transfer->response.body.size() + bytes) > transfer->maxBodyBytes) {
      transfer->tooLarge = true;
      return CURL_WRITEFUNC_ERROR;
    }
    transfer->response.body.append(data, bytes);
    return bytes;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    HttpResponse& response = transfer->response;
    transfer->lastActivity = std::chrono::steady_clock::now();
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      if (!IsStatusLine(line)) {
        transfer->malformed = true;
        return 0;
      }
      response.headers.clear();  // a new status line (after a 100 Continue) starts the headers again
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return size * count;
  }

  // A transfer that never started has null handles, which curl's free functions accept. A started
  // one must be out of the multi handle before it gets here.
  ~Transfer() {
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(resolve);
    curl_slist_free_all(connectTo);
    if (easy) curl_easy_cleanup(easy);
  }
};

HttpClient::HttpClient(HttpClientSettings settings) : _settings(std::move(settings)) {
  static std::once_flag global;
  std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  _multi = curl_multi_init();
  _thread = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard guard(_lock);
    _stopping = true;
  }
  curl_multi_wakeup(Multi(_multi));
  // The thread must have ended before the multi handle it uses is freed.
  _thread.join();
  curl_multi_cleanup(Multi(_multi));
}

HttpClient::Call HttpClient::Send(HttpRequest request) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  // The call takes its promise before the transfer moves to the queue, where the thread may finish
  // and destroy it.
  Call call{0, transfer->promise};
  {
    std::lock_guard guard(_lock);
    call.id = transfer->id = _nextId++;
    // Once _stopping is set the thread takes no more work, so a request queued now would never
    // settle.
    if (_stopping) {
      call.response.Reject(HttpError(HttpError::Kind::Cancelled, "HTTP client shut down"));
      return call;
    }
    _pending.push_back(std::move(transfer));
  }
  curl_multi_wakeup(Multi(_multi));
  return call;
}

// Queues the id; StartPending later ignores one that is unknown or already finished.
void HttpClient::Cancel(uint64_t id) {
  {
    std::lock_guard guard(_lock);
    _cancelled.push_back(id);
  }
  curl_multi_wakeup(Multi(_multi));
}

std::string HttpClient::PercentEncode(std::string_view text) {
  // curl ignores the handle here (since 7.82).
  char* encoded = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  if (!encoded) throw std::bad_alloc();
  std::string result(encoded);
  curl_free(encoded);
  return result;
}

const HttpClientSettings& HttpClient::SettingsOf(const HttpRequest& request) const {
  return request.settings ? *request.settings : _settings;
}

void HttpClient::Configure(Transfer& transfer) {
  CURL* easy = transfer.easy;
  const HttpRequest& request = transfer.request;
  const HttpClientSettings& settings = SettingsOf(request);
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);

  curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caBundle.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caBundle.c_str());

  curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(easy, CURLOPT_DNS_CACHE_TIMEOUT, static_cast<long>(settings.dnsCacheSeconds));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connectTimeoutSeconds));
  int64_t timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : settings.requestTimeoutSeconds;
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeout));

  // Checked on each progress call (at least once a second), from the start: waiting for the first byte counts.
  transfer.stallSeconds = request.stallTimeoutSeconds > 0 ? request.stallTimeoutSeconds : settings.stallTimeoutSeconds;
  transfer.lastActivity = std::chrono::steady_clock::now();
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Transfer::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);

  transfer.maxBodyBytes = request.maxBodyBytes > 0 ? request.maxBodyBytes : settings.maxBodyBytes;
  // A declared length past the limit fails before any byte of the body.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Transfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, Transfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);

  // No "Expect: 100-continue" round trip before larger bodies.
  transfer.headers = curl_slist_append(transfer.headers, "Expect:");
  for (const std::string& header : request.headers) transfer.headers = curl_slist_append(transfer.headers, header.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);

  if (!request.multipart.empty()) {
    transfer.mime = curl_mime_init(easy);
    for (const HttpFormPart& part : request.multipart) {
      curl_mimepart* field = curl_mime_addpart(transfer.mime);
      curl_mime_name(field, part.name.c_str());
      curl_mime_data(field, part.data.data(), part.data.size());
      if (!part.fileName.empty()) {
        curl_mime_filename(field, part.fileName.c_str());
        curl_mime_type(field, part.contentType.empty() ? "application/octet-stream" : part.contentType.c_str());
      } else if (!part.contentType.empty()) {
        curl_mime_type(field, part.contentType.c_str());
      }
    }
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer.mime);
  } else if (request.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
  }
  if (request.method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (request.method != "POST") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  if (auto target = HostAndPort(request.url)) {
    auto entry = settings.resolve.find(target->first);
    if (entry != settings.resolve.end()) {
      std::string line = target->first + ":" + target->second + ":" + entry->second;
      transfer.resolve = curl_slist_append(transfer.resolve, line.c_str());
      curl_easy_setopt(easy, CURLOPT_RESOLVE, transfer.resolve);
    }
    auto redirect = settings.connectTo.find(target->first + ":" + target->second);
    if (redirect != settings.connectTo.end()) {
      std::string line = redirect->first + ":" + redirect->second;
      transfer.connectTo = curl_slist_append(transfer.connectTo, line.c_str());
      curl_easy_setopt(easy, CURLOPT_CONNECT_TO, transfer.connectTo);
    }
  }
}

void HttpClient::StartPending() {
  std::vector<std::unique_ptr<Transfer>> pending;
  std::vector<uint64_t> cancelled;
  {
    std::lock_guard guard(_lock);
    pending.swap(_pending);
    cancelled.swap(_cancelled);
  }
  for (auto& transfer : pending) {
    if (auto target = HostAndPort(transfer->request.url)) {
      const auto& resolve = SettingsOf(transfer->request).resolve;
      auto entry = resolve.find(target->first);
      if (entry != resolve.end() && entry->second.empty()) {
        transfer->promise.Reject(HttpError(HttpError::Kind::Resolve, "Could not resolve host: " + target->first));
        continue;
      }
    }
    transfer->easy = curl_easy_init();
    Configure(*transfer);
    curl_multi_add_handle(Multi(_multi), transfer->easy);
    uint64_t id = transfer->id;
    _running.emplace(id, std::move(transfer));
  }
  for (uint64_t id : cancelled) {
    auto found = _running.find(id);
    if (found == _running.end()) continue;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    _running.erase(found);
    curl_multi_remove_handle(Multi(_multi), transfer->easy);
    transfer->promise.Reject(HttpError(HttpError::Kind::Cancelled, "Request cancelled"));
  }
}

void HttpClient::Finish(Transfer* done, int code) {
  auto found = _running.find(done->id);
  std::unique_ptr<Transfer> transfer = std::move(found->second);
  _running.erase(found);
  curl_multi_remove_handle(Multi(_multi), transfer->easy);
  auto result = static_cast<CURLcode>(code);
  if (transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    transfer->promise.Reject(HttpError(HttpError::Kind::TooLarge,
                                       "answer larger than " + std::to_string(transfer->maxBodyBytes) + " bytes"));
  } else if (transfer->stalled) {
    transfer->promise.Reject(
        HttpError(HttpError::Kind::Timeout, "no byte received for " + std::to_string(transfer->stallSeconds) + " s"));
  } else if (transfer->malformed || (result == CURLE_UNSUPPORTED_PROTOCOL && Answered(transfer->easy))) {
    // curl refuses some malformed answers itself, with the code of an unsupported URL.
    transfer->promise.Reject(HttpError(HttpError::Kind::Other, "malformed status line"));
  } else if (result == CURLE_OK) {
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &transfer->response.status);
    transfer->promise.Resolve(std::move(transfer->response));
  } else {
    std::string message = transfer->error[0] ? transfer->error : curl_easy_strerror(result);
    transfer->promise.Reject(HttpError(KindOf(result), message));
  }
}

void HttpClient::Run() {
  while (true) {
    {
      std::lock_guard guard(_lock);
      if (_stopping) break;
    }
    StartPending();
    int running = 0;
    curl_multi_perform(Multi(_multi), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      // The result is passed by value, because the message is no longer valid once Finish removes
      // the handle.
      Finish(transfer, message->data.result);
    }
    // Sleeps up to a second unless a socket has activity, curl has a timer due or
    // curl_multi_wakeup is called; a wake-up sent before the poll starts makes it return at once.
    curl_multi_poll(Multi(_multi), nullptr, 0, 1000, nullptr);
  }
  // Nothing can join _pending after this, since Send checks _stopping under the same lock.
  std::vector<std::unique_ptr<Transfer>> left;
  {
    std::lock_guard guard(_lock);
    left.swap(_pending);
  }
  for (auto& [id, transfer] : _running) {
    curl_multi_remove_handle(Multi(_multi), transfer->easy);
    left.push_back(std::move(transfer));
  }
  _running.clear();
  for (auto& transfer : left) transfer->promise.Reject(HttpError(HttpError::Kind::Cancelled, "HTTP client shut down"));
}

}  // namespace platform
