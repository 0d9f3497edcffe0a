/*
 * Holds a TCP socket open from constructor to destructor.
 */
#include "support/ClosedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

ClosedPort::ClosedPort() : _fd(socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed address asks for port 0, so the kernel picks a free one and getsockname has to read
  // it back.
  bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
  _port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() { close(_fd); }

}  // namespace testing_support
