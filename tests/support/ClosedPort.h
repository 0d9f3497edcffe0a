#pragma once

namespace testing_support {

// A loopback port that is bound but never listened on: connecting to it is
// refused at once, and no other program can take it while this lives.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  int port() const { return _port; }

 private:
  int _fd;
  int _port = 0;
};

}  // namespace testing_support
