#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace testing_support {

// A loopback HTTP server that answers every request badly, in one chosen
// way, on an ephemeral port of 127.0.0.1. Each connection reads the request
// head and then behaves as its mode says; a body sent with the request is
// not read.
class HostileServer {
 public:
  enum class Mode {
    EndlessBody,   // 200 without a length, then bytes until the client goes
    HugeBody,      // 200 declaring 1 GiB, then bytes until the client goes
    StalledBody,   // 200 declaring 100 bytes, 10 of them, then silence
    Redirect,      // 302 to http://elsewhere.invalid/ with a JSON body of its own
    ResetMidBody,  // 200 declaring 100 bytes, 10 of them, then a reset
    RawHead,       // `head` as it is (a status line and headers), then an empty body
  };

  explicit HostileServer(Mode mode, std::string head = {});
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(_port); }
  // Body bytes written so far, over every connection.
  size_t bytesSent() const { return _sent; }

  // The body of the Redirect mode.
  static constexpr const char* kRedirectBody = R"({"status":1,"data":{"moved":true}})";

 private:
  void Serve(int connection);

  Mode _mode;
  std::string _head;
  int _listener = -1;
  int _port = 0;
  std::atomic<bool> _stopping{false};
  std::atomic<size_t> _sent{0};
  std::thread _thread;
};

}  // namespace testing_support
