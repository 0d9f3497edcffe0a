/*
 * Draws an in-game console with Dear ImGui: a frame rate label and log button as small overlays,
 * or a full-screen window holding the log and the command buttons. Draw is the per-frame entry; it
 * throws away the last frame's rectangles, checks for a two-finger press, and picks the button or
 * the window from the open flag. The toggle key, the press, the log button and a pushed view all
 * end in Open, while Close also empties the view stack. Command objects are created on demand from
 * the registry and kept by name, so the buttons and FindCommand share one object per command.
 */
#include "engine/console/Console.h"

#include <algorithm>
#include <exception>

#include "engine/console/ConsoleCommands.h"
#include "engine/console/ConsoleLogButton.h"
#include "engine/console/FrameRateCounter.h"
#include "engine/console/RichText.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"

namespace engine {
namespace {

constexpr double kLongPressSeconds = 1.0;

// Never destroyed at exit: the log's listener must not outlive the engine log's state.
Console*& Slot() {
  // Returned by reference, so Instance can fill the pointer and ResetForTests can null it.
  static Console* console = nullptr;
  return console;
}

// The constant exists for its initializer, which hooks the console into StaticState's reset at
// program start.
const bool g_resetRegistered = StaticState::AddResetForTests(&Console::ResetForTests);

ImVec4 LevelColour(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return {1.0f, 0.85f, 0.3f, 1};
    case LogLevel::Error: return {1.0f, 0.4f, 0.4f, 1};
    case LogLevel::Log: break;
  }
  return {0.85f, 0.85f, 0.85f, 1};
}

}  // namespace

Console& Console::Instance() {
  Console*& console = Slot();
  if (!console) console = new Console();
  return *console;
}

// References obtained from Instance before this call dangle afterwards; the next Instance call
// builds a new console.
void Console::ResetForTests() {
  delete Slot();
  Slot() = nullptr;
}

void Console::SetEntryPointActive(bool active) {
  _entryPointActive = active;
  if (!active) Close();
}

void Console::Open() {
  _open = true;
  _log.MarkSeen();
}

// Dropping the views makes the next Open start at the log and command page. It may also destroy a
// view, so DrawWindow delays this until drawing is done.
void Console::Close() {
  _open = false;
  _views.clear();
}

void Console::OnToggleKey() {
  if (!_entryPointActive) return;
  if (_open) {
    Close();
  } else {
    Open();
  }
}

// Can be called repeatedly: a filled slot is skipped, so existing commands keep their state and
// only newly registered ones are built. The default value is set before the loaded hook runs.
void Console::MakeCommands() {
  for (const ConsoleCommands::Entry* entry : ConsoleCommands::All()) {
    auto& slot = _commands[entry->declaration.name];
    if (slot) continue;
    slot = entry->factory();
    slot->InitDefaultVariableValue();
    slot->OnVariableValueLoaded();
  }
}

// The registry check comes first because the lookup below is dereferenced unchecked; it relies on
// MakeCommands having filled a slot for each registered name.
ConsoleCommand* Console::FindCommand(std::string_view name) {
  if (!ConsoleCommands::Find(name)) return nullptr;
  MakeCommands();
  return _commands.find(name)->second.get();
}

void Console::Execute(ConsoleCommand& command) {
  // Commands run in the middle of drawing the window. An exception escaping from here would skip
  // the pending EndChild and End calls.
  try {
    command.Execute();
  } catch (const std::exception& e) {
    Debug::LogError(std::string("console: a command failed: ") + e.what());
  }
  // Applies after a failed command too, and discards a view that the command has just pushed.
  if (command.execution().shouldCloseAfterExecuted) Close();
}

void Console::PushView(std::shared_ptr<ConsoleView> view) {
  if (!view) return;
  // Built before it goes on the stack, so the stack is unchanged if this throws.
  view->RebuildView();
  _views.push_back(std::move(view));
  Open();
}

void Console::PopView() {
  if (!_views.empty()) _views.pop_back();
}

void Console::SetUp(Scene& scene) {
  // If either reference is empty, a new root with both objects is made.
  if (_logButton && _frameRate) return;
  ConsoleLogButton::Register();
  FrameRateCounter::Register();
  GameObject& root = scene.CreateGameObject("InGameConsole");
  scene.DontDestroyOnLoad(root);
  _logButton = &scene.CreateGameObject("LogButton", &root.transform()).AddComponent<ConsoleLogButton>();
  _frameRate = &scene.CreateGameObject("FrameRateCounter", &root.transform()).AddComponent<FrameRateCounter>();
}

// Answers from the latest Draw as left, top, right, bottom. There is no value for a button not
// drawn then, such as one in a collapsed category or behind a view.
std::optional<ImVec4> Console::CommandButtonRect(std::string_view name) const {
  auto it = _commandRects.find(name);
  if (it == _commandRects.end()) return std::nullopt;
  return it->second;
}

void Console::Draw() {
  // Cleared before the early return, so a hidden console reports no old rectangles.
  _commandRects.clear();
  _frameRateRect.reset();
  _logButtonRect.reset();
  if (!_entryPointActive) return;
  CheckLongPress();
  DrawFrameRate();
  if (_open) {
    DrawWindow();
  } else {
    DrawLogButton();
  }
}

// A negative start time means no press is running. With two fingers down from 5.0 s, the console
// opens on the first frame at or after 6.0 s. The used flag then stops a continued hold from
// reopening it after a close; any other finger count rearms it.
void Console::CheckLongPress() {
  if (_touchFingers != 2) {
    _twoFingersSince = -1;
    _longPressUsed = false;
    return;
  }
  double now = ImGui::GetTime();
  if (_twoFingersSince < 0) _twoFingersSince = now;
  if (!_longPressUsed && now - _twoFingersSince >= kLongPressSeconds) {
    _longPressUsed = true;  // once per press
    Open();
  }
}

namespace {

// A small floating window at one edge of the overlay row; its rectangle once drawn.
template <class Content>
std::optional<ImVec4> DrawOverlay(const char* id, float row, bool atRight, ImGuiWindowFlags flags, float alpha,
                                  Content content) {
  const ImGuiIO& io = ImGui::GetIO();
  const ImGuiStyle& style = ImGui::GetStyle();
  // `row` is measured up from the bottom: 0.25 on a 1920 high display centres the window at y =
  // 1440. The pivot puts the right-hand window's right edge, not its left, at the margin, so it
  // grows inwards.
  ImGui::SetNextWindowPos(ImVec2(atRight ? io.DisplaySize.x - style.FramePadding.x * 2 : style.FramePadding.x * 2,
                                 io.DisplaySize.y * (1 - row)),
                          ImGuiCond_Always, ImVec2(atRight ? 1.0f : 0.0f, 0.5f));
  ImGui::SetNextWindowBgAlpha(alpha);
  // Tight: the row beside the game's buttons is not much taller than a line.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, style.FramePadding);
  flags |= ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing |
           ImGuiWindowFlags_NoSavedSettings;
  std::optional<ImVec4> rect;
  if (ImGui::Begin(id, nullptr, flags)) {
    content();
    ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    rect = ImVec4(at.x, at.y, at.x + size.x, at.y + size.y);
  }
  // ImGui requires End even when Begin returned false.
  ImGui::End();
  ImGui::PopStyleVar();
  return rect;
}

// "12" up to 99, then "99+": the button keeps its width.
std::string Count(int count) { return count > 99 ? "99+" : std::to_string(count); }

}  // namespace

void Console::DrawFrameRate() {
  FrameRateCounter* counter = _frameRate.Get();
  if (!counter || !counter->gameObject().activeInHierarchy()) return;
  // NoInputs lets touches on the label pass through to what lies beneath.
  _frameRateRect = DrawOverlay("##FrameRate", _overlayRow, false, ImGuiWindowFlags_NoInputs, 0.5f, [&] {
    if (counter->framesPerSecond() > 0) {
      ImGui::Text("%.0f FPS", counter->framesPerSecond());
    } else {
      ImGui::TextUnformatted("-- FPS");  // before the first half second
    }
  });
}

void Console::DrawLogButton() {
  ConsoleLogButton* button = _logButton.Get();
  if (!button || !button->gameObject().activeInHierarchy()) return;
  _logButtonRect = DrawOverlay("##LogButton", _overlayRow, true, ImGuiWindowFlags_None, 0.6f, [&] {
    // For example, 3 warnings and 120 errors give "Log 3! 99+x", in the error colour since errors
    // take precedence.
    int warnings = _log.newWarnings(), errors = _log.newErrors();
    std::string label = "Log";
    if (warnings > 0) label += " " + Count(warnings) + "!";
    if (errors > 0) label += " " + Count(errors) + "x";
    // Each branch pushes exactly one colour, the last just the current one, so the single pop
    // below balances.
    if (errors > 0) ImGui::PushStyleColor(ImGuiCol_Text, LevelColour(LogLevel::Error));
    else if (warnings > 0) ImGui::PushStyleColor(ImGuiCol_Text, LevelColour(LogLevel::Warning));
    else ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_Text));
    if (ImGui::Button(label.c_str())) Open();
    ImGui::PopStyleColor();
  });
}

void Console::DrawWindow() {
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
  ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(1.0f);  // the game is not drawn behind it (coversScreen)
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar;
  if (ImGui::Begin("Console", nullptr, flags)) {
    // The click is only remembered here. Closing at once would clear the stack and could destroy
    // the view about to be drawn; Back waits for the same reason.
    bool close = ImGui::Button("Close");
    if (ConsoleView* view = currentView()) {
      ImGui::SameLine();
      bool back = ImGui::Button("Back");
      ImGui::SameLine();
      ImGui::TextUnformatted(view->title().c_str());
      ImGui::Separator();
      ImGui::BeginChild("##View");
      view->Draw();
      ImGui::EndChild();
      if (back) PopView();
    } else {
      ImGui::SameLine();
      ImGui::TextUnformatted("Console");
      // The log gets 55% of the remaining height, so 550 of 1000 pixels, and the commands get the
      // rest.
      DrawLog(ImGui::GetContentRegionAvail().y * 0.55f);
      ImGui::Separator();
      ImGui::BeginChild("##Commands");
      DrawCommands();
      ImGui::EndChild();
    }
    if (close) Close();
  }
  ImGui::End();
}

void Console::DrawLog(float height) {
  ImGui::SetNextItemWidth(-1);
  if (ConsoleView::InputString("##Filter", _filterText, ImGuiInputTextFlags_None, "filter")) {
    _log.SetFilter(_filterText);
  }
  // Indexed by the numeric LogLevel, so the order must match the enum.
  static constexpr const char* kLevelNames[] = {"Log", "Warn", "Error"};
  for (int level = 0; level < 3; ++level) {
    if (level > 0) ImGui::SameLine();
    bool shown = _log.levelShown(static_cast<LogLevel>(level));
    ImGui::PushStyleColor(ImGuiCol_Text, LevelColour(static_cast<LogLevel>(level)));
    if (ImGui::Checkbox(kLevelNames[level], &shown)) _log.SetLevelShown(static_cast<LogLevel>(level), shown);
    ImGui::PopStyleColor();
  }
  ImGui::SameLine();
  bool paused = _log.paused();
  if (ImGui::Checkbox("Pause", &paused)) _log.SetPaused(paused);
  if (ImGui::Button("Copy")) ImGui::SetClipboardText(_log.ShownText().c_str());
  ImGui::SameLine();
  if (ImGui::Button("Clear")) _log.Clear();
  ImGui::SameLine();
  ImGui::TextDisabled("%zu of %zu lines", _log.shownCount(), _log.size());

  ImGui::BeginChild("##LogLines", ImVec2(0, height), true, ImGuiWindowFlags_HorizontalScrollbar);
  // Read before this frame's lines are added, with one pixel of tolerance: at a maximum of 900, a
  // scroll of 899 follows new lines and 850 stays put.
  bool atBottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1;
  ImGuiListClipper clipper;
  // Only the lines in view are visited, which keeps a long log cheap. The clipper assumes rows of
  // equal height.
  clipper.Begin(static_cast<int>(_log.shownCount()));
  while (clipper.Step()) {
    _log.VisitShown(static_cast<size_t>(clipper.DisplayStart), static_cast<size_t>(clipper.DisplayEnd),
                    [](const ConsoleLog::Line& line) {
                      ImGui::PushStyleColor(ImGuiCol_Text, LevelColour(line.level));
                      // Passing both ends avoids needing a terminator, and percent signs in the
                      // log are not read as formats.
                      ImGui::TextUnformatted(line.text.data(), line.text.data() + line.text.size());
                      ImGui::PopStyleColor();
                    });
  }
  if (atBottom && !_log.paused()) ImGui::SetScrollHereY(1.0f);  // follow new lines
  ImGui::EndChild();
}

void Console::DrawCommands() {
  // Must precede the buttons, since a click dereferences the command's slot without a check.
  MakeCommands();
  // Grouped by category, in the order of their first command.
  std::vector<std::string> categories;
  for (const ConsoleCommands::Entry* entry : ConsoleCommands::All()) {
    std::string c = entry->declaration.category();
    if (std::find(categories.begin(), categories.end(), c) == categories.end()) categories.push_back(c);
  }
  for (const std::string& c : categories) {
    // Open at first; after that the user's own collapsing is kept.
    ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    if (!ImGui::CollapsingHeader(c.empty() ? "Commands" : c.c_str())) continue;
    for (const ConsoleCommands::Entry* entry : ConsoleCommands::All()) {
      if (entry->declaration.category() != c) continue;
      const std::string& name = entry->declaration.name;
      // Keeps buttons with equal titles apart, as ImGui otherwise derives the ID from the label.
      ImGui::PushID(name.c_str());
      bool clicked = ImGui::Button(entry->declaration.title().c_str(), ImVec2(-1, 0));
      // These refer to the last item submitted, so they must directly follow the button.
      ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
      _commandRects[name] = ImVec4(min.x, min.y, max.x, max.y);
      if (!entry->declaration.description.empty() && ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", entry->declaration.description.c_str());
      }
      ImGui::PopID();
      // Run after PopID, so the ID stack is already balanced when the command executes.
      if (clicked) Execute(*_commands.find(name)->second);
    }
  }
}

}  // namespace engine
