/*
 * Runs a small HTTP server on the loopback interface that misbehaves in a chosen way, for testing
 * how a client copes. The constructor opens the listener and starts an accepting thread, which
 * gives each connection a thread of its own running Serve. Serve reads the request head, answers
 * according to the mode and closes the connection. All loops watch the shared stop flag, which the
 * destructor sets before it waits for the threads.
 */
#include "support/HostileServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace testing_support {
namespace {

// send may take only part of the data, so this loops over the rest. MSG_NOSIGNAL turns a closed
// connection into an error return, where the signal would end the whole test process.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Waits up to `ms` for the descriptor to be readable; false on time-out.
bool Readable(int fd, int ms) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, ms) > 0;
}

}  // namespace

HostileServer::HostileServer(Mode mode, std::string head) : _mode(mode), _head(std::move(head)) {
  _listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is left at 0, so the system picks a free one and getsockname reads it back. Listening
  // starts before the thread does, so a client can connect as soon as the constructor returns.
  if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(_listener, 16) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("HostileServer: cannot listen on 127.0.0.1");
  }
  _port = ntohs(address.sin_port);
  _thread = std::thread([this] {
    std::vector<std::thread> connections;
    while (!_stopping) {
      // The short wait lets the loop see the stop flag even when nobody connects.
      if (!Readable(_listener, 50)) continue;
      int connection = ::accept(_listener, nullptr, nullptr);
      // The descriptor is captured by value, as the local variable is gone by the next round.
      if (connection >= 0) connections.emplace_back([this, connection] { Serve(connection); });
    }
    for (auto& connection : connections) connection.join();
  });
}

HostileServer::~HostileServer() {
  // The order matters: joining the accepting thread also joins every connection thread, so nothing
  // uses the listener or the members once they go away.
  _stopping = true;
  _thread.join();
  ::close(_listener);
}

void HostileServer::Serve(int connection) {
  std::string request;
  char buffer[4096];
  // The head may arrive in pieces, so the search for the blank line covers everything received so
  // far.
  while (!_stopping && request.find("\r\n\r\n") == std::string::npos) {
    if (!Readable(connection, 50)) continue;
    ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, static_cast<size_t>(got));
  }
  std::string chunk(64 * 1024, 'x');
  auto body = [&](size_t bytes) {
    bool ok = WriteAll(connection, chunk.data(), bytes);
    // Only chunks sent whole are counted; one cut off midway adds nothing.
    if (ok) _sent += bytes;
    return ok;
  };
  switch (_mode) {
    case Mode::EndlessBody:
    case Mode::HugeBody: {
      // The huge body announces 1 GiB, or 16384 chunks. The endless one gives no length, so for
      // the client it lasts until the connection closes.
      std::string head = _mode == Mode::HugeBody ? "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n"
                                                 : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
      if (!WriteAll(connection, head.data(), head.size())) break;
      while (!_stopping && body(chunk.size())) {
      }
      break;
    }
    case Mode::StalledBody:
    case Mode::ResetMidBody: {
      std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
      // Sends 10 of the 100 bytes promised, so the client is left waiting for 90 more.
      if (!WriteAll(connection, head.data(), head.size()) || !body(10)) break;
      if (_mode == Mode::ResetMidBody) {
        linger reset{1, 0};  // closing now sends a reset, not an orderly end
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        break;
      }
      // Silent until the client gives up (its read then ends) or the server stops.
      while (!_stopping) {
        if (Readable(connection, 50) && ::recv(connection, buffer, sizeof buffer, 0) <= 0) break;
      }
      break;
    }
    case Mode::Redirect: {
      // Names under .invalid never resolve, so a client that follows the redirect cannot reach a
      // real host.
      std::string answer = "HTTP/1.1 302 Found\r\nLocation: http://elsewhere.invalid/\r\nContent-Type: "
                           "application/json\r\nContent-Length: " +
                           std::to_string(std::strlen(kRedirectBody)) + "\r\nConnection: close\r\n\r\n" + kRedirectBody;
      WriteAll(connection, answer.data(), answer.size());
      break;
    }
    case Mode::RawHead: {
      // The caller's head goes out unchanged and must not end in a line break, since one is added
      // here.
      std::string answer = _head + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      WriteAll(connection, answer.data(), answer.size());
      break;
    }
  }
  ::close(connection);
}

}  // namespace testing_support
