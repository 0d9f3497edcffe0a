/*
 * Decides whether a cached record is still usable and converts it to and from its stored form,
 * bringing an object or text payload into shape on loading.
 */
#include "sdk/data/CachedData.h"

#include "sdk/data/DataCache.h"

namespace sdk {

bool CachedData::IsValid() const {
  if (Data.IsNull()) return false;
  if (_lifetime < 0) return true;
  // The end is exclusive: written at 1000 with a lifetime of 500, a record is valid at 1499 and
  // expired at 1500.
  return static_cast<double>(DataCache::GetTimeStamp()) - _date < static_cast<double>(_lifetime);
}

platform::JsonNode CachedData::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  json.Set("data", Data);
  json.Set("lifetime", _lifetime);
  json.Set("date", _date);
  return json;
}

void CachedData::Load(const platform::JsonNode& json, const std::string&) {
  Data = json["data"];
  _lifetime = json["lifetime"].AsLong();
  _date = json["date"].AsDouble();
  FromCache = true;
  if (Data.IsObject()) {
    platform::JsonNode array = platform::JsonNode::Array();
    array.Add(std::move(Data));
    Data = std::move(array);
  } else if (Data.IsString()) {
    Data = platform::JsonNode::Parse(Data.AsString());  // JsonParseError for text that is not JSON
  }
}

}  // namespace sdk
