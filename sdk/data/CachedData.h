#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "platform/json/JsonRecord.h"
#include "sdk/data/JSONExtensions.h"

namespace sdk {

// One cached record: a JSON payload (an array once loaded) with a lifetime
// and a write date. Stored as {"data":[...],"lifetime":ms,"date":ms}.
class CachedData : public platform::JsonRecord {
 public:
  CachedData() = default;
  CachedData(platform::JsonNode data, int64_t lifetime, double date)
      : Data(std::move(data)), _lifetime(lifetime), _date(date) {}

  platform::JsonNode Data;
  // Read back from the store: the array holds plain JSON, not live records.
  bool FromCache = false;

  int64_t lifetime() const { return _lifetime; }
  double date() const { return _date; }
  // Present and not expired; a negative lifetime never expires.
  bool IsValid() const;
  platform::JsonNode ToJSON() const override;

  // The records of the array: made from plain JSON (and put in its place)
  // when read back from the store, the live objects otherwise. Absent when
  // the payload is not an array.
  template <JsonRecordType T>
  std::optional<std::vector<std::shared_ptr<T>>> ConvertToList() {
    if (!Data.IsArray()) return std::nullopt;
    std::optional<std::vector<std::shared_ptr<T>>> items =
        FromCache ? JSONExtensions::ConvertIntoList<T>(Data) : JSONExtensions::SetIntoList<T>(Data);
    FromCache = false;
    return items;
  }

  // Element 0 as a T (made from JSON with the id when read back from the
  // store), put back in place; null for an empty payload.
  template <JsonRecordType T>
  std::shared_ptr<T> Extract(const std::string& id) {
    if (Data.Count() == 0 || !Data.IsArray()) return nullptr;
    std::shared_ptr<T> item = FromCache ? JSONExtensions::ConvertInto<T>(Data[0], id) : Data[0].AsRecord<T>();
    Data.At(0) = platform::JsonNode(item);
    return item;
  }

 protected:
  void Load(const platform::JsonNode& json, const std::string& id) override;

 private:
  int64_t _lifetime = -1;
  double _date = 0;
};

}  // namespace sdk
