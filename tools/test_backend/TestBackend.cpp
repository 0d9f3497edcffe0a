/*
 * Serves scripted answers on a loopback port and keeps a record of the requests it gets. Routes
 * map a path to a BackendAnswer, set from code or read from JSON, and "*" catches paths without a
 * route. Answer runs on the library's handler threads: it records the request, copies the matching
 * route, waits if asked to, then writes the response for the answer's kind. Routes and recorded
 * requests share one lock, so both may be used while the server runs. The destructor first cuts
 * short the waits, then stops the server and joins its thread.
 */
#include "tools/test_backend/TestBackend.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>

namespace tools {
namespace {

using platform::JsonNode;

// Accepts both cases, so 'f' and 'F' give 15; -1 marks a character that is no hex digit, which
// makes Decode keep the "%" as it stands.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Form decoding: "+" is a space, %XX a byte; a malformed escape stays as it is.
std::string Decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // For "%2B" this is 2 * 16 + 11 = 43, a plus sign. It is added directly and not read again,
      // so it does not turn into a space.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Splits before decoding, so an escaped "&" or "=" stays inside its value. Order and duplicates
// are kept: "a=1&b&a=2" gives three fields, with "b" empty.
std::vector<std::pair<std::string, std::string>> DecodeForm(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> fields;
  while (!body.empty()) {
    size_t end = body.find('&');
    std::string_view pair = body.substr(0, end);
    size_t equals = pair.find('=');
    fields.emplace_back(Decode(pair.substr(0, equals)),
                        equals == std::string_view::npos ? std::string() : Decode(pair.substr(equals + 1)));
    // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would take nothing away.
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  return fields;
}

// The status in here belongs to the JSON, 1 for success and 0 for errors, and is separate from the
// HTTP status. Null data is left out altogether.
std::string Envelope(const BackendAnswer& answer) {
  JsonNode envelope = JsonNode::Object();
  if (answer.kind == BackendAnswer::Kind::Success) {
    envelope.Set("status", 1);
    if (!answer.data.IsNull()) envelope.Set("data", answer.data);
  } else {
    envelope.Set("status", 0);
    JsonNode errors = JsonNode::Array();
    for (const auto& [code, message] : answer.errors) {
      JsonNode error = JsonNode::Object();
      error.Set("code", code);
      error.Set("message", message);
      errors.Add(std::move(error));
    }
    envelope.Set("errors", std::move(errors));
  }
  return envelope.ToString();
}

}  // namespace

BackendAnswer BackendAnswer::FromJSON(const JsonNode& json) {
  static const std::map<std::string, Kind> kinds = {{"success", Kind::Success}, {"errors", Kind::Errors},
                                                    {"http", Kind::Http},       {"garbage", Kind::Garbage},
                                                    {"drop", Kind::Drop},       {"file", Kind::File}};
  std::string kind = json["kind"].AsString("success");
  auto found = kinds.find(kind);
  // Throwing makes a misspelt kind in a route table show up at once instead of as a puzzling
  // answer later.
  if (found == kinds.end()) throw std::invalid_argument("TestBackend: unknown answer kind \"" + kind + "\"");
  BackendAnswer answer;
  answer.kind = found->second;
  answer.data = json["data"];
  for (const JsonNode& error : json["errors"].elements()) {
    answer.errors.emplace_back(error["code"].AsInt(), error["message"].AsString());
  }
  // The fallback status depends on the kind: 500 for "http", 200 for the rest.
  answer.status = json["status"].AsInt(found->second == Kind::Http ? 500 : 200);
  answer.body = json["body"].AsString();
  answer.contentType = json["contentType"].AsString(answer.contentType);
  answer.etag = json["etag"].AsString();
  answer.delayMilliseconds = json["delayMs"].AsInt();
  return answer;
}

// Returns the first field of that name; nullopt tells an absent field from an empty one.
std::optional<std::string> RecordedRequest::Field(const std::string& name) const {
  for (const auto& [key, value] : fields) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::optional<std::string> RecordedRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    httplib::detail::ci less;
    // The library's comparator is a case-insensitive "less", so two names are equal when neither
    // sorts before the other: "content-type" finds "Content-Type".
    if (!less(key, name) && !less(name, key)) return value;
  }
  return std::nullopt;
}

TestBackend::TestBackend() : _server(std::make_unique<httplib::Server>()) {
  // A kept-open connection holds its handler thread: enough for hundreds at once.
  _server->new_task_queue = [] { return new httplib::ThreadPool(512); };
  _server->set_keep_alive_max_count(100000);
  // Headers and body go out as separate writes: without this each answer waits for a delayed ACK.
  _server->set_tcp_nodelay(true);
  // Stopping waits for idle kept-open connections up to this long.
  _server->set_keep_alive_timeout(1);
  auto handler = [this](const httplib::Request& request, httplib::Response& response) { Answer(request, response); };
  _server->Get(".*", handler);
  _server->Post(".*", handler);
  int listening = -1;
  // The callback runs while the port is being bound, so capturing the local by reference holds. It
  // is the way to get the socket's descriptor for the listen() call below.
  _server->set_socket_options([&listening](int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = socket;
  });
  _port = _server->bind_to_any_port("127.0.0.1");
  if (_port <= 0) throw std::runtime_error("TestBackend: cannot listen on 127.0.0.1");
  // The library listens with a backlog of 5: a burst of a hundred connections
  // would lose SYNs and wait out a second per retry.
  ::listen(listening, 1024);
  _thread = std::thread([this] { _server->listen_after_bind(); });
  // stop() before the accept loop runs would be lost and the join would hang.
  while (!_server->is_running()) std::this_thread::yield();
}

// The server is already running when the routes are set. Since the delegated constructor has
// finished, an exception from SetRoutes still runs the destructor, which joins the thread.
TestBackend::TestBackend(const JsonNode& routes) : TestBackend() { SetRoutes(routes); }

TestBackend::~TestBackend() {
  // Set before stop() so that handlers in Wait() give up within about 5 ms; otherwise the join
  // would last as long as the longest delay.
  _stopping = true;
  _server->stop();
  _thread.join();
}

void TestBackend::SetRoute(const std::string& path, BackendAnswer answer) {
  std::lock_guard guard(_lock);
  _routes[path] = std::move(answer);
}

// Adds to the existing routes and replaces those with the same path. An unknown kind throws
// midway, with the routes before it already set.
void TestBackend::SetRoutes(const JsonNode& routes) {
  for (const auto& [path, answer] : routes.members()) SetRoute(path, BackendAnswer::FromJSON(answer));
}

std::vector<RecordedRequest> TestBackend::Requests() const {
  std::lock_guard guard(_lock);
  return _requests;
}

size_t TestBackend::RequestCount() const {
  std::lock_guard guard(_lock);
  return _requests.size();
}

void TestBackend::ClearRequests() {
  std::lock_guard guard(_lock);
  _requests.clear();
}

// Sleeps in short steps instead of once, so that the destructor can interrupt it.
void TestBackend::Wait(int milliseconds) const {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!_stopping && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void TestBackend::Answer(const httplib::Request& request, httplib::Response& response) {
  RecordedRequest record;
  record.method = request.method;
  record.path = request.path;
  // The query is cut from the raw target, so its escapes are still encoded.
  size_t mark = request.target.find('?');
  if (mark != std::string::npos) record.query = request.target.substr(mark + 1);
  record.contentType = request.get_header_value("Content-Type");
  record.headers.assign(request.headers.begin(), request.headers.end());
  if (request.is_multipart_form_data()) {
    for (const auto& [name, part] : request.files) {
      // The first part with a file name becomes the file and later ones are dropped; parts without
      // one are recorded as plain fields.
      if (!part.filename.empty() && !record.file) {
        record.file = RecordedFile{name, part.filename, part.content_type, part.content};
      } else if (part.filename.empty()) {
        record.fields.emplace_back(name, part.content);
      }
    }
  } else if (record.contentType.starts_with("application/x-www-form-urlencoded")) {
    record.fields = DecodeForm(request.body);
  }

  BackendAnswer answer;
  {
    std::lock_guard guard(_lock);
    // Recorded before the delay, so a caller can see a request whose answer is still pending.
    _requests.push_back(std::move(record));
    auto found = _routes.find(request.path);
    if (found == _routes.end()) found = _routes.find("*");
    if (found != _routes.end()) {
      // Copied because the route may be replaced once the lock is gone; waiting and answering
      // happen outside it, so a slow answer doesn't hold up the others.
      answer = found->second;
    } else {
      answer.kind = BackendAnswer::Kind::Errors;
      answer.status = 404;
      answer.errors = {{404, "Page not found"}};
    }
  }
  if (answer.delayMilliseconds > 0) Wait(answer.delayMilliseconds);

  switch (answer.kind) {
    case BackendAnswer::Kind::Success:
    case BackendAnswer::Kind::Errors:
      // An Errors answer without a status of its own in the JSON goes out as HTTP 200, with the
      // failure only in the envelope.
      response.status = answer.status;
      response.set_content(Envelope(answer), "application/json");
      break;
    case BackendAnswer::Kind::Http:
      response.status = answer.status;
      response.set_content(answer.body, "text/plain");
      break;
    case BackendAnswer::Kind::Garbage:
      // The answer's status is not applied for this kind; only its body is sent, labelled as JSON
      // whatever it holds.
      response.set_content(answer.body, "application/json");
      break;
    case BackendAnswer::Kind::File:
      // A client that sends back the exact ETag gets 304 and no body. An empty etag turns this
      // off, so a request without the header can't match by accident.
      if (!answer.etag.empty() && request.get_header_value("If-None-Match") == answer.etag) {
        response.status = 304;
        response.set_header("ETag", answer.etag);
        break;
      }
      response.status = answer.status;
      if (!answer.etag.empty()) response.set_header("ETag", answer.etag);
      response.set_content(answer.body, answer.contentType);
      break;
    case BackendAnswer::Kind::Drop:
      // Headers go out, then the body's provider gives up: the connection closes mid-answer.
      response.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink&) { return false; });
      break;
  }
}

}  // namespace tools
