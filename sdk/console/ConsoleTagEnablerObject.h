#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/core/Asset.h"
#include "sdk/console/TagEnabler.h"

namespace sdk {

// The tagged logger's switches, a settings asset ("Console/ConsoleTagEnablerObject").
// A fresh object has no list; the first use fills it with every source off.
class ConsoleTagEnablerObject : public engine::Asset {
 public:
  std::optional<std::vector<TagEnabler>> TagsEnabled;
  bool CustomTagsEnabled = true;

  void EnableTag(LogSource source, bool enabled);
  void SetTag(LogSource source, bool enabled);
  std::optional<TagEnabler> GetTag(LogSource source) const;
  bool IsTagEnabled(LogSource source);
  bool AreCustomTagsEnabled();
  std::map<LogSource, bool> GetTags();
  void SetAllTags(bool enabled);
  void CreateDictionary();

  static void Register();

 private:
  void FillDefaultsIfAbsent();
};

}  // namespace sdk
