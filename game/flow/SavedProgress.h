#pragma once

#include <string>

namespace game {

// Checks the saved progress once at launch, before anything reads it. A value
// the game cannot have written ("coins" below 0, "league" outside 0..1,
// "match" outside 0..10, "units" counts that are not whole numbers from 0 to
// 2^24, text that cannot be read, a value of another type) is logged, its old
// text is kept under "<key>.unreadable-<ms since 1970>", and the nearest sound
// value takes its place: the number clamped into its range and rounded down,
// or the first-launch value when nothing of it can be read (0; one normal
// unit). Sound values are left as they are.
class SavedProgress {
 public:
  static constexpr int kMaxStoredUnits = 1 << 24;  // a float still counts every unit below it

  // The coin manager and the enemy spawner run it before their first read,
  // whichever first frame comes first; a second run finds nothing to do.
  static void Repair();

 private:
  static void RepairInt(const std::string& key, int min, int max);
  static void RepairUnits();
  static void BackUp(const std::string& key, const std::string& text, const std::string& why);
};

}  // namespace game
