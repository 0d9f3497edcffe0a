#include "game/flow/SavedProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/Vector3.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/enemies/EnemySpawner.h"
#include "platform/json/Json.h"
#include "sdk/data/DataCache.h"

namespace game {
namespace {

using sdk::DataCache;

// Discarded for text that is not JSON, as every stored text goes through the
// depth-limited parse.
platform::Json Parsed(const std::string& text) {
  try {
    return platform::ParseJson(text);
  } catch (const platform::JsonParseError&) {
    return platform::Json(platform::Json::value_t::discarded);
  }
}

std::optional<double> Number(const platform::Json& json) {
  if (!json.is_number()) return std::nullopt;
  return json.get<double>();
}

// Into [min, max], rounded down; NaN counts as nothing and reads as min.
double Clamp(double value, double min, double max) {
  if (std::isnan(value)) return min;
  return std::floor(std::clamp(value, min, max));
}

}  // namespace

void SavedProgress::Repair() {
  RepairInt("coins", 0, std::numeric_limits<int32_t>::max());
  RepairInt("league", 0, EnemySpawner::kLeagues - 1);
  // 10 is the next-league state: the old league until its first match is won.
  RepairInt("match", 0, EnemySpawner::kMatchesPerLeague);
  RepairUnits();
}

void SavedProgress::RepairInt(const std::string& key, int min, int max) {
  std::optional<std::string> text = engine::PreferenceStore::GetText(key);
  if (!text) return;
  bool isInt = engine::PreferenceStore::GetType(key) == engine::PreferenceStore::Type::Int;
  int32_t stored = engine::PreferenceStore::GetInt(key, min);
  if (isInt && stored >= min && stored <= max) return;
  // A float or a number kept as text is brought into range; anything else starts over.
  std::optional<double> number = Number(Parsed(*text));
  int32_t repaired = static_cast<int32_t>(number ? Clamp(*number, min, max) : min);
  // A whole number too large for the store comes back as its digits.
  bool whole = isInt || (number && std::floor(*number) == *number && (*number < min || *number > max));
  BackUp(key, *text, whole ? "out of range" : "not a whole number");
  DataCache::SetInt(key, repaired);
}

void SavedProgress::RepairUnits() {
  std::optional<std::string> text = engine::PreferenceStore::GetText("units");
  if (!text) return;
  platform::Json stored = Parsed(*text);
  const platform::Json* value = stored.is_object() && stored.contains("value") ? &stored["value"] : nullptr;
  std::optional<double> counts[3];
  if (value && value->is_object()) {
    const char* axes[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
      if (value->contains(axes[i])) counts[i] = Number((*value)[axes[i]]);
    }
  }
  if (!counts[0] || !counts[1] || !counts[2]) {
    BackUp("units", *text, "unreadable");
    DataCache::SetObject("units", engine::Vector3{1, 0, 0});
    return;
  }
  engine::Vector3 repaired;
  float* axis[3] = {&repaired.x, &repaired.y, &repaired.z};
  bool sound = true;
  for (int i = 0; i < 3; ++i) {
    *axis[i] = static_cast<float>(Clamp(*counts[i], 0, kMaxStoredUnits));
    sound = sound && static_cast<double>(*axis[i]) == *counts[i];
  }
  if (sound) return;
  BackUp("units", *text, "not whole counts from 0 to 2^24");
  DataCache::SetObject("units", repaired);
}

void SavedProgress::BackUp(const std::string& key, const std::string& text, const std::string& why) {
  std::string backup = key + ".unreadable-" + std::to_string(DataCache::GetTimeStamp());
  engine::Debug::LogWarning("Saved \"" + key + "\" is " + why + " (" + platform::CutForMessage(text) +
                            "); kept it under \"" + backup + "\" and repaired it");
  DataCache::SetString(backup, text);
}

}  // namespace game
