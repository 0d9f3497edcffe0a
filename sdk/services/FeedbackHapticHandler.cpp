/*
 * Turns a kind of feedback into Android vibration calls and diagnostic lines. Trigger leads only
 * to Init, which announces the generators once until a reset; TriggerFeedbackGenerator takes a
 * separate path through HandleAndroidVibration to the AndroidVibrate overloads and needs no set-up
 * first. Turning Debug off silences the lines but changes neither path.
 */
#include "sdk/services/FeedbackHapticHandler.h"

#include <string>

#include "engine/core/StaticState.h"
#include "platform/android/Vibrator.h"
#include "sdk/console/ShellLog.h"

namespace sdk {
namespace {

const bool g_resetRegistered = engine::StaticState::AddResetForTests(&FeedbackHapticHandler::ResetForTests);

}  // namespace

const char* FeedbackHapticTypeName(FeedbackHapticType type) {
  switch (type) {
    case FeedbackHapticType::SelectionChange: return "SelectionChange";
    case FeedbackHapticType::ImpactLight: return "ImpactLight";
    case FeedbackHapticType::ImpactMedium: return "ImpactMedium";
    case FeedbackHapticType::ImpactHeavy: return "ImpactHeavy";
    case FeedbackHapticType::Success: return "Success";
    case FeedbackHapticType::Warning: return "Warning";
    case FeedbackHapticType::Failure: return "Failure";
    case FeedbackHapticType::None: return "None";
  }
  // Reached only by a number outside the enum, cast to this type; each named value has returned
  // above.
  return "None";
}

void FeedbackHapticHandler::Trigger(FeedbackHapticType /*feedbackHapticType*/) {
  // Without native generators on this platform a trigger ends here.
  Init();
}

void FeedbackHapticHandler::ResetForTests() {
  Debug = true;
  _feedbackGeneratorsSetUp = false;
}

void FeedbackHapticHandler::Init() {
  if (_feedbackGeneratorsSetUp) return;
  // Counts through the enum by number, ids 0 to 4, so those values must stay contiguous.
  for (int id = 0; id <= static_cast<int>(FeedbackHapticType::Success); ++id) {
    InstantiateFeedbackGenerator(static_cast<FeedbackHapticType>(id));
  }
  // Set last, so that a set-up cut short by an exception runs again on the next Trigger.
  _feedbackGeneratorsSetUp = true;
}

void FeedbackHapticHandler::InstantiateFeedbackGenerator(FeedbackHapticType id) {
  // The native generator exists on the other platform only; here it is just announced.
  if (Debug) ShellLog::Log(std::string("Instantiate iOS feedback generator ") + FeedbackHapticTypeName(id));
}

void FeedbackHapticHandler::TriggerFeedbackGenerator(FeedbackHapticType id, bool advanced) {
  if (Debug) {
    ShellLog::Log(std::string("Trigger iOS feedback generator ") + FeedbackHapticTypeName(id) +
                  ", advanced mode: " + ToText(advanced));
  }
  // The advanced flag goes into the log line only; the vibration does not depend on it.
  HandleAndroidVibration(id);
}

void FeedbackHapticHandler::HandleAndroidVibration(FeedbackHapticType id) {
  switch (id) {
    case FeedbackHapticType::SelectionChange:
    // Android reads a pattern as waits and pulses in turn: wait 0, vibrate 70, pause 50, vibrate
    // 70, 190 ms in all.
    case FeedbackHapticType::Success: AndroidVibrate(std::vector<int64_t>{0, 70, 50, 70}); break;
    case FeedbackHapticType::ImpactLight: AndroidVibrate(300); break;
    case FeedbackHapticType::ImpactMedium: AndroidVibrate(500); break;
    case FeedbackHapticType::ImpactHeavy: AndroidVibrate(1000); break;
    case FeedbackHapticType::Warning:
    case FeedbackHapticType::Failure: AndroidVibrate(std::vector<int64_t>{0, 75, 50, 75, 50, 75}); break;
    case FeedbackHapticType::None: break;
  }
}

void FeedbackHapticHandler::AndroidVibrate(int64_t milliseconds) {
  platform::Vibrator::SystemService().Vibrate(milliseconds);
}

void FeedbackHapticHandler::AndroidVibrate(const std::vector<int64_t>& pattern) {
  // With Android's vibrator, -1 as the repeat index plays the pattern once.
  platform::Vibrator::SystemService().Vibrate(pattern, -1);
}

}  // namespace sdk
