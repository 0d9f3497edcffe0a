#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tools {

struct PubSubSinkOptions {
  // HTTPS with a CA and a "localhost" certificate the sink makes (CaFile());
  // false: plain HTTP, as an emulator, with no token checks.
  bool tls = true;
  // The JWT issuer and the PEM text of the service account's certificate,
  // whose public key must verify each assertion (TLS mode).
  std::string serviceAccount;
  std::string certificatePem;
  std::string scope = "https://www.googleapis.com/auth/pubsub";
  // Each accepted message as one JSON line appended to this file; empty:
  // printed to stdout as "<topic> <attributes as JSON>" when `print` is set.
  std::filesystem::path jsonLinesFile;
  bool print = false;
  int port = 0;  // 0: an ephemeral port
};

struct SinkMessage {
  std::string topic;
  std::vector<std::pair<std::string, std::string>> attributes;  // in body order
  std::string data;                                             // Base64 as sent; empty when absent
};

// One request as the sink received and judged it.
struct SinkRequest {
  std::string path;
  std::string contentType;
  std::string accept;
  std::optional<std::string> authorization;
  std::string body;
  int status = 0;      // the status answered
  std::string error;   // why it was refused; empty when accepted
};

// A loopback stand-in for the OAuth 2.0 token endpoint (path
// /oauth2/v4/token) and the cloud message service's publish REST call
// (/v1/projects/<project>/topics/<topic>:publish), checking each request
// as the real service does: the JWT's header, RS256 signature (against the
// service account's certificate) and claims, the bearer token on publishes,
// the body's schema and the service's limits (1,000 messages and 10 MB a
// request, 100 attributes a message, keys of 256 and values of 1,024
// bytes). Listens on 127.0.0.1 from construction to destruction.
class PubSubSink {
 public:
  static inline const std::string TOKEN_PATH = "/oauth2/v4/token";

  explicit PubSubSink(PubSubSinkOptions options);
  ~PubSubSink();
  PubSubSink(const PubSubSink&) = delete;
  PubSubSink& operator=(const PubSubSink&) = delete;

  int port() const { return _port; }
  // https://localhost:<port> (TLS) or http://127.0.0.1:<port>.
  std::string BaseUrl() const;
  std::string TokenUrl() const { return BaseUrl() + TOKEN_PATH; }
  // host:port for PUBSUB_EMULATOR_HOST.
  std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(_port); }
  // PEM file of the CA that signed the sink's certificate (TLS mode).
  std::string CaFile() const { return (_folder / "ca.pem").string(); }

  std::vector<SinkMessage> Messages() const;
  std::vector<SinkRequest> Requests() const;
  std::vector<SinkRequest> Requests(const std::string& pathPart) const;

  // Answers the next token requests with this status and body instead of
  // checking them (0: back to checking).
  void AnswerTokensWith(int status, std::string body = {});
  // Answers the next publishes with this status (0: back to checking).
  void AnswerPublishesWith(int status);
  // Holds each later publish this long before judging it (0: none), as a
  // peer that answers late; a hold ends early when the sink stops.
  void AnswerPublishesAfter(std::chrono::milliseconds delay);
  // Publishes that have arrived, held ones included.
  size_t PublishesArrived() const;
  // Makes the issued tokens invalid, as when they expire (publishes get 401).
  void RevokeTokens();

 private:
  void Token(const httplib::Request& request, httplib::Response& response);
  void Publish(const httplib::Request& request, httplib::Response& response);
  void Record(const httplib::Request& request, int status, std::string error);
  std::string CheckAssertion(const std::string& jwt) const;
  void Accept(const std::vector<SinkMessage>& messages);

  PubSubSinkOptions _options;
  std::filesystem::path _folder;
  std::unique_ptr<httplib::Server> _server;
  int _port = 0;
  std::thread _thread;

  mutable std::mutex _lock;  // guards everything below
  std::vector<SinkMessage> _messages;
  std::vector<SinkRequest> _requests;
  std::vector<std::string> _tokens;
  int _tokenStatus = 0;
  std::string _tokenBody;
  int _publishStatus = 0;
  std::chrono::milliseconds _publishDelay{0};
  size_t _publishesArrived = 0;
  bool _stopping = false;
  std::condition_variable _stopped;  // with _lock: ends the publishes' holds
  uint64_t _nextMessageId = 1;
};

}  // namespace tools
