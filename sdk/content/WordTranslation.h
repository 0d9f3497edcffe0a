#pragma once

#include <map>
#include <string>

#include "platform/json/JsonRecord.h"

namespace sdk {

// The texts of one key, by language code. Loaded only.
class WordTranslation : public platform::JsonRecord {
 public:
  std::map<std::string, std::string> translations;

  // The text for the code, else the "en" text; std::out_of_range when there
  // is neither.
  const std::string& TryGetTranslation(const std::string& language) const;

  // Not supported (std::logic_error): a translation is never written back.
  platform::JsonNode ToJSON() const override;
  int GetPageIndex() const;

  // "{" + code + ", " + text + "} " for each entry.
  std::string ToString() const;

 protected:
  // One entry per member; a member that is not a string is taken as its JSON text.
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
