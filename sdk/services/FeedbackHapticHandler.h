#pragma once

#include <cstdint>
#include <vector>

namespace sdk {

enum class FeedbackHapticType {
  SelectionChange = 0,
  ImpactLight = 1,
  ImpactMedium = 2,
  ImpactHeavy = 3,
  Success = 4,
  Warning = 5,
  Failure = 6,
  None = 7,
};

const char* FeedbackHapticTypeName(FeedbackHapticType type);

// The SDK's one entry point for haptic feedback. Game code asks for a kind of
// feedback with Trigger; the first call sets up the feedback generators once.
// This phone build has no native feedback generators (IsSupportedForPlateform
// is false), so Trigger ends after that set-up and nothing vibrates.
// TriggerFeedbackGenerator is the path that vibrates, by the table of
// HandleAndroidVibration. Main thread only.
class FeedbackHapticHandler {
 public:
  // Write diagnostic lines through the tagged logger.
  static inline bool Debug = true;
  static constexpr bool IsSupportedForPlateform = false;

  static void Trigger(FeedbackHapticType feedbackHapticType);

  static void TriggerFeedbackGenerator(FeedbackHapticType id, bool advanced);
  // SelectionChange and Success: pattern 0, 70, 50, 70 ms; ImpactLight 300 ms,
  // ImpactMedium 500 ms, ImpactHeavy 1000 ms; Warning and Failure: pattern
  // 0, 75, 50, 75, 50, 75 ms; None: nothing.
  static void HandleAndroidVibration(FeedbackHapticType id);

  // Back to no generators set up and diagnostics on (see engine::StaticState).
  static void ResetForTests();

 private:
  static void Init();
  static void InstantiateFeedbackGenerator(FeedbackHapticType id);
  static void AndroidVibrate(int64_t milliseconds);
  static void AndroidVibrate(const std::vector<int64_t>& pattern);

  static inline bool _feedbackGeneratorsSetUp = false;
};

}  // namespace sdk
