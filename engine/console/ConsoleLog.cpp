/*
 * Captures engine log messages through a Debug listener and keeps a capped run of them. Add counts
 * warnings and errors, then parks the line in _held while paused or passes it to Append, which
 * numbers it and records its id in _shown if it matches. Changes to the filter, levels or cap
 * rebuild _shown from _lines. Readers go through VisitShown, which turns an id into an index by
 * subtracting the front line's id.
 */
#include "engine/console/ConsoleLog.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

ConsoleLog::ConsoleLog() {
  _listener = Debug::AddListener(
      [this](const std::string& message, const std::string&, LogLevel level) { Add(level, message); });
}

// The listener captures this, so it must be gone before the members are.
ConsoleLog::~ConsoleLog() { Debug::RemoveListener(_listener); }

void ConsoleLog::Add(LogLevel level, std::string text) {
  std::lock_guard lock(_mutex);
  // Counted on arrival, so a held or filtered-out line counts too, and resuming does not count it
  // again.
  if (level == LogLevel::Warning) ++_newWarnings;
  if (level == LogLevel::Error) ++_newErrors;
  // The 0 is replaced in Append, so lines dropped from _held leave no gap in the ids.
  Line line{0, level, std::move(text)};
  if (_paused) {
    _held.push_back(std::move(line));
    if (_held.size() > _maxLines) _held.pop_front();
    return;
  }
  Append(std::move(line));
}

void ConsoleLog::Append(Line line) {
  line.id = _nextId++;  // kept lines have consecutive ids, which VisitShown counts on
  bool shown = Matches(line);
  uint64_t id = line.id;
  _lines.push_back(std::move(line));
  if (shown) _shown.push_back(id);
  while (_lines.size() > _maxLines) {
    // With a cap of 3 and ids 5, 6 and 7 kept, adding 8 drops 5; _shown loses its front only if
    // that is 5 as well, since a filtered-out line was never in it.
    if (!_shown.empty() && _shown.front() == _lines.front().id) _shown.pop_front();
    _lines.pop_front();
  }
}

void ConsoleLog::Clear() {
  std::lock_guard lock(_mutex);
  _lines.clear();
  _held.clear();
  _shown.clear();
  _newWarnings = _newErrors = 0;
}

void ConsoleLog::SetMaxLines(size_t maxLines) {
  std::lock_guard lock(_mutex);
  _maxLines = std::max<size_t>(1, maxLines);
  while (_lines.size() > _maxLines) _lines.pop_front();
  while (_held.size() > _maxLines) _held.pop_front();
  // The trimming above leaves _shown alone; an id below the front line's would wrap in
  // VisitShown's unsigned subtraction.
  Refilter();
}

size_t ConsoleLog::maxLines() const {
  std::lock_guard lock(_mutex);
  return _maxLines;
}

size_t ConsoleLog::size() const {
  std::lock_guard lock(_mutex);
  return _lines.size();
}

void ConsoleLog::SetPaused(bool paused) {
  std::lock_guard lock(_mutex);
  _paused = paused;
  if (paused) return;
  for (auto& line : _held) Append(std::move(line));
  _held.clear();
}

bool ConsoleLog::paused() const {
  std::lock_guard lock(_mutex);
  return _paused;
}

void ConsoleLog::SetFilter(std::string text) {
  std::lock_guard lock(_mutex);
  _filterLower = Lower(text);
  _filter = std::move(text);
  Refilter();
}

void ConsoleLog::SetLevelShown(LogLevel level, bool shown) {
  std::lock_guard lock(_mutex);
  _levels[static_cast<int>(level)] = shown;
  Refilter();
}

bool ConsoleLog::levelShown(LogLevel level) const {
  std::lock_guard lock(_mutex);
  return _levels[static_cast<int>(level)];
}

int ConsoleLog::newWarnings() const {
  std::lock_guard lock(_mutex);
  return _newWarnings;
}

int ConsoleLog::newErrors() const {
  std::lock_guard lock(_mutex);
  return _newErrors;
}

void ConsoleLog::MarkSeen() {
  std::lock_guard lock(_mutex);
  _newWarnings = _newErrors = 0;
}

bool ConsoleLog::Matches(const Line& line) const {
  if (!_levels[static_cast<int>(line.level)]) return false;
  return _filterLower.empty() || Lower(line.text).find(_filterLower) != std::string::npos;
}

void ConsoleLog::Refilter() {
  _shown.clear();
  for (const auto& line : _lines) {
    if (Matches(line)) _shown.push_back(line.id);
  }
}

std::vector<ConsoleLog::Line> ConsoleLog::Shown() const {
  std::vector<Line> shown;
  // shownCount releases the lock before VisitShown takes it, as the mutex is not recursive; if
  // lines go in between, VisitShown stops at the current end.
  VisitShown(0, shownCount(), [&](const Line& line) { shown.push_back(line); });
  return shown;
}

size_t ConsoleLog::shownCount() const {
  std::lock_guard lock(_mutex);
  return _shown.size();
}

std::string ConsoleLog::ShownText() const {
  std::string text;
  VisitShown(0, shownCount(), [&](const Line& line) {
    text += "[";
    text += LogLevelName(line.level);
    text += "] ";
    text += line.text;
    text += '\n';
  });
  return text;
}

}  // namespace engine
