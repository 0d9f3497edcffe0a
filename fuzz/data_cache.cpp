// Stored text as the data cache reads it back: the same bytes under a typed
// value's key, a cached record's key and the logout list, then every read
// and conversion of them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzSetup.h"
#include "engine/core/Vector3.h"
#include "engine/prefs/PreferenceStore.h"
#include "platform/json/JsonRecord.h"
#include "sdk/data/DataCache.h"

namespace {

using sdk::DataCache;

struct Record : platform::JsonRecord {
  platform::JsonNode json;
  platform::JsonNode ToJSON() const override { return json; }

 protected:
  void Load(const platform::JsonNode& from, const std::string&) override { json = from; }
};

// Typed reads throw these for text they cannot read; anything else is a fault.
template <class Read>
void Typed(Read read) {
  try {
    read();
  } catch (const sdk::DataFormatError&) {
  } catch (const sdk::DataTypeError&) {
  }
}

void Store(std::string_view text) {
  DataCache::ResetForTests();
  engine::PreferenceStore::SetString("typed", text);
  engine::PreferenceStore::SetString("record", text);
  engine::PreferenceStore::SetString(DataCache::KEY_FOR_KEYS, text);
  DataCache::Init();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  const std::string_view text = fuzz::Text(data, size);
  Store(text);
  Typed([] { DataCache::GetObject<engine::Vector3>("typed"); });
  Typed([] { DataCache::GetObject<std::vector<std::string>>("typed"); });
  Typed([] { DataCache::GetObject<std::vector<std::vector<int>>>("typed"); });
  Typed([] { (DataCache::GetDictionary<std::string, float>("typed")); });
  Typed([] { (DataCache::GetDictionary<int, bool>("typed")); });
  Typed([] { DataCache::GetLong("typed"); });

  (void)DataCache::GetJSONArray("record");
  (void)DataCache::GetValue("record", 0);
  (void)DataCache::GetList<Record>("record");
  (void)DataCache::GetOne<Record>("record");
  (void)DataCache::GetDictionary<Record>("record");
  (void)DataCache::GetListedDictionary<Record>("record");

  // Each conversion rewrites the key: start each from the stored text.
  for (auto convert :
       {&DataCache::ConvertIntKey, &DataCache::ConvertFloatKey, &DataCache::ConvertLongKey,
        &DataCache::ConvertStringKey, &DataCache::ConvertBoolKey, &DataCache::ConvertDictionaryKey,
        &DataCache::ConvertListKey, &DataCache::ConvertArrayKey, &DataCache::ConvertSerializableTypeKey}) {
    Store(text);
    convert("record");
  }
  DataCache::RemoveAll();
  return 0;
}
