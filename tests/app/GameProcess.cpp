/*
 * Starts a child with its standard output on a pipe and cuts what arrives into time-stamped lines.
 * Wait drains the pipe through Read before it reaps the child, so a full pipe cannot block the
 * child's exit.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

GameProcess::GameProcess(const std::string& program, const std::vector<std::string>& args) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  posix_spawn_file_actions_addclose(&actions, ends[1]);
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int failed = posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end, or the pipe would never report its end.
  close(ends[1]);
  _output = ends[0];
  if (failed) throw std::runtime_error("cannot start " + program);
}

GameProcess::~GameProcess() {
  // Killing first closes the child's output, which lets Wait finish; a reaped child is skipped
  // because its pid may belong to another process.
  if (!_waited) {
    kill(_pid, SIGKILL);
    Wait();
  }
  close(_output);
}

bool GameProcess::Read(std::chrono::milliseconds timeout) {
  pollfd ready{_output, POLLIN, 0};
  // A timeout leaves revents at 0 and returns true: silence is not the end.
  if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return !(ready.revents & POLLHUP);
  char buffer[4096];
  ssize_t count = read(_output, buffer, sizeof buffer);
  if (count <= 0) return false;
  Clock::time_point now = Clock::now();
  _partial.append(buffer, static_cast<size_t>(count));
  // "ab\ncd" yields the line "ab" and keeps "cd" for the next read.
  for (size_t end; (end = _partial.find('\n')) != std::string::npos;) {
    _lines.push_back({_partial.substr(0, end), now});
    _partial.erase(0, end + 1);
  }
  return true;
}

void GameProcess::Signal(int signal) { kill(_pid, signal); }

int GameProcess::Wait() {
  while (Read(std::chrono::seconds(30))) {
  }
  int status = 0;
  waitpid(_pid, &status, 0);
  _waited = true;
  return status;
}
