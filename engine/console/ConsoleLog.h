#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {

// The lines of the engine log that the console keeps and shows: at most
// `maxLines`, the oldest dropped first. Lines may arrive from any thread; the
// rest is for the main thread. Every member takes `_mutex`.
class ConsoleLog {
 public:
  struct Line {
    uint64_t id;
    LogLevel level;
    std::string text;
  };

  ConsoleLog();
  ~ConsoleLog();
  ConsoleLog(const ConsoleLog&) = delete;
  ConsoleLog& operator=(const ConsoleLog&) = delete;

  void Add(LogLevel level, std::string text);
  void Clear();

  void SetMaxLines(size_t maxLines);
  size_t maxLines() const;
  size_t size() const;

  // While paused, new lines wait and are shown on resume (still capped).
  void SetPaused(bool paused);
  bool paused() const;

  // Case-insensitive text and the levels shown.
  void SetFilter(std::string text);
  void SetLevelShown(LogLevel level, bool shown);
  bool levelShown(LogLevel level) const;
  const std::string& filter() const { return _filter; }

  // Warnings and errors since the console was last opened.
  int newWarnings() const;
  int newErrors() const;
  void MarkSeen();

  // The shown lines (filter and levels applied), oldest first.
  std::vector<Line> Shown() const;
  size_t shownCount() const;
  // The shown lines as text, one a line, for the clipboard.
  std::string ShownText() const;
  // Calls `visit` for shown lines [first, last) under the lock.
  template <class Visit>
  void VisitShown(size_t first, size_t last, Visit&& visit) const {
    std::lock_guard lock(_mutex);
    for (size_t i = first; i < last && i < _shown.size(); ++i) visit(_lines[_shown[i] - _lines.front().id]);
  }

 private:
  bool Matches(const Line& line) const;
  void Append(Line line);  // under the lock
  void Refilter();         // under the lock

  mutable std::mutex _mutex;
  std::deque<Line> _lines;
  std::deque<Line> _held;       // arrived while paused
  std::deque<uint64_t> _shown;  // ids of the shown lines
  uint64_t _nextId = 1;
  size_t _maxLines = 10000;
  bool _paused = false;
  std::string _filter;
  std::string _filterLower;
  bool _levels[3] = {true, true, true};
  int _newWarnings = 0;
  int _newErrors = 0;
  int _listener = 0;
};

}  // namespace engine
