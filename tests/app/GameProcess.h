#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// The football executable run as a child process with its output read line by
// line, each line stamped with the moment it arrived.
class GameProcess {
 public:
  using Clock = std::chrono::steady_clock;
  struct Line {
    std::string text;
    Clock::time_point arrived;
  };

  // Starts `program` with `args`; stderr goes to /dev/null.
  GameProcess(const std::string& program, const std::vector<std::string>& args);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Reads what arrived within `timeout`; false once the output has ended.
  bool Read(std::chrono::milliseconds timeout);
  void Signal(int signal);
  // Waits for the end of the output and of the process; its wait status.
  int Wait();

  const std::vector<Line>& lines() const { return _lines; }

 private:
  pid_t _pid = -1;
  int _output = -1;
  std::string _partial;
  std::vector<Line> _lines;
  bool _waited = false;
};
