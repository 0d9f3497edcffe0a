#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/json/JsonNode.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tools {

// How the backend answers one route.
struct BackendAnswer {
  enum class Kind {
    Success,  // `status`, {"status":1,"data":data} ("data" left out when data is null)
    Errors,   // `status`, {"status":0,"errors":[{"code":..,"message":..}...]}
    Http,     // `status` with `body` as it is (text/plain)
    Garbage,  // 200 with `body` as it is (application/json, whatever it holds)
    Drop,     // the connection closes before the answer is complete
    File,     // `status` with `body` as `contentType` and, when set, the header "ETag" = `etag`;
              // a request whose "If-None-Match" is that etag gets 304 with no body
  };
  Kind kind = Kind::Success;
  platform::JsonNode data;
  std::vector<std::pair<int, std::string>> errors;
  int status = 200;  // "http" answers default to 500
  std::string body;
  std::string contentType = "application/octet-stream";  // "file" answers
  std::string etag;                                      // "file" answers
  int delayMilliseconds = 0;  // waited before answering, whatever the kind

  // The table form of one route:
  //   {"kind": "success" | "errors" | "http" | "garbage" | "drop" | "file",
  //    "data": {...}, "errors": [{"code": 601, "message": "m"}],
  //    "status": 500, "body": "...", "contentType": "image/png", "etag": "\"v1\"", "delayMs": 3000}
  // An unknown kind is std::invalid_argument.
  static BackendAnswer FromJSON(const platform::JsonNode& json);
};

struct RecordedFile {
  std::string name;
  std::string fileName;
  std::string contentType;
  std::string bytes;
};

// One request as the backend received it.
struct RecordedRequest {
  std::string method;
  std::string path;  // without the query
  std::string query;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::pair<std::string, std::string>> fields;  // URL-encoded: body order; multipart: by name
  std::optional<RecordedFile> file;                         // the first part with a file name

  // The value of the first field named `name`, or absent.
  std::optional<std::string> Field(const std::string& name) const;
  // The value of the first header of that name (any case), or absent.
  std::optional<std::string> Header(const std::string& name) const;
};

// A loopback stand-in for the studio's backend: answers the form POSTs (and
// GETs) with the JSON envelope, route by route from a table, and records
// every request for the tests to read. Listens on 127.0.0.1 on an ephemeral
// port from construction to destruction. A route not in the table answers
// HTTP 404 with an envelope error 404 "Page not found"; the route "*", when
// set, answers every path not listed.
class TestBackend {
 public:
  TestBackend();
  // `routes`: {"/path": <answer table form>, ...}
  explicit TestBackend(const platform::JsonNode& routes);
  ~TestBackend();
  TestBackend(const TestBackend&) = delete;
  TestBackend& operator=(const TestBackend&) = delete;

  int port() const { return _port; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(_port); }

  void SetRoute(const std::string& path, BackendAnswer answer);
  void SetRoutes(const platform::JsonNode& routes);

  std::vector<RecordedRequest> Requests() const;
  size_t RequestCount() const;
  void ClearRequests();

 private:
  void Answer(const httplib::Request& request, httplib::Response& response);
  void Wait(int milliseconds) const;

  std::unique_ptr<httplib::Server> _server;
  int _port = 0;
  std::thread _thread;
  std::atomic<bool> _stopping{false};

  mutable std::mutex _lock;  // guards _routes and _requests
  std::map<std::string, BackendAnswer> _routes;
  std::vector<RecordedRequest> _requests;
};

}  // namespace tools
