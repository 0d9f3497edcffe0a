// Raw bytes a server answers, as the HTTP client reads them (status line,
// headers, chunked or sized bodies): a loopback server writes the input to
// each connection and closes it. The client resolves or rejects; either is
// fine, a crash or a hang is not.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "FuzzSetup.h"
#include "platform/http/HttpClient.h"

namespace {

class OneShotServer {
 public:
  OneShotServer() {
    _listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(_listener, 16) != 0 || getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::abort();
    }
    _port = ntohs(address.sin_port);
  }

  int port() const { return _port; }

  // Takes one connection, reads the request's head and answers `bytes`.
  void Answer(std::string_view bytes) {
    // Bounded waits: a client that gave up must not leave the server stuck.
    pollfd waiting{_listener, POLLIN, 0};
    if (poll(&waiting, 1, 10'000) != 1) return;
    int connection = accept(_listener, nullptr, nullptr);
    if (connection < 0) return;
    timeval limit{10, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t got = recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<size_t>(got));
    }
    for (size_t sent = 0; sent < bytes.size();) {
      ssize_t wrote = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (wrote <= 0) break;
      sent += static_cast<size_t>(wrote);
    }
    close(connection);
  }

 private:
  int _listener = -1;
  int _port = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  static OneShotServer server;
  static platform::HttpClient client([] {
    platform::HttpClientSettings settings;
    settings.connectTimeoutSeconds = 5;
    settings.requestTimeoutSeconds = 5;
    return settings;
  }());
  std::thread answering([&] { server.Answer(fuzz::Text(data, size)); });
  platform::HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/answer";
  auto settled = std::make_shared<std::promise<void>>();
  client.Send(std::move(request))
      .response.Then([settled](const platform::HttpResponse&) { settled->set_value(); })
      .Catch([settled](std::exception_ptr) { settled->set_value(); });
  if (settled->get_future().wait_for(std::chrono::seconds(30)) != std::future_status::ready) std::abort();
  answering.join();
  return 0;
}
