// The cached-record family of DataCache.
#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/Engine.h"
#include "sdk/cloud/MainThreadExecutor.h"
#include "sdk/console/ShellLog.h"
#include "sdk/data/DataCache.h"

namespace sdk {

using platform::JsonNode;

// Loads the logout key list on first use. The store is read and parsed with _recordsLock released,
// so two threads may both get that far; the lock is taken again only to publish the result.
void DataCache::CheckIfInitialized() {
  {
    std::lock_guard guard(_recordsLock);
    if (IsInitiliazed || _keysToRemove) return;
  }
  JsonNode keys = JsonNode::Array();
  std::string text = GetData(KEY_FOR_KEYS);
  if (!text.empty()) {
    try {
      keys = JsonNode::Parse(text).AsArray();
    } catch (const platform::JsonParseError& e) {
      // A damaged list loses only the logout removals it listed.
      ShellLog::LogError("Error : ", e.what());
    }
  }
  std::lock_guard guard(_recordsLock);
  // The first thread to arrive sets the list. Overwriting it here would drop keys that
  // CacheJSONArray had added in the meantime.
  if (!_keysToRemove) _keysToRemove = std::move(keys);
  IsInitiliazed = true;
}

// Work runs at once on the main thread and is queued for an update otherwise, so a caller on
// another thread returns before the store has changed. Call it with _recordsLock released, as the
// work may take that lock itself.
void DataCache::OnMainThread(std::function<void()> work) {
  if (engine::Engine::IsMainThread()) {
    work();
  } else {
    MainThreadExecutor::ExecuteInUpdate(std::move(work));
  }
}

// Reads the list without locking, so the caller must hold _recordsLock. The result is never empty,
// which lets CacheJSONArray use an empty text to mean an unchanged list.
std::string DataCache::KeysToRemoveText() { return _keysToRemove ? _keysToRemove->ToString() : "[]"; }

void DataCache::CacheJSONArray(const std::string& key, const JsonNode& array, int64_t time, TIME_UNIT timeUnit,
                               bool keepOnLogout, Environment environment) {
  CheckIfInitialized();
  // The duration is the count times the unit's numeric value: 5 of a unit valued 1000 gives 5000.
  // The stamp is the current time in milliseconds.
  auto record = std::make_shared<CachedData>(array, time * static_cast<int64_t>(timeUnit),
                                             static_cast<double>(GetTimeStamp()));
  {
    std::lock_guard guard(_recordsLock);
    _cacheData[key] = record;
  }
  // The work captures the key and not the record, so of two writes queued for one key both store
  // the record that is newest when they run.
  OnMainThread([key, keepOnLogout, environment] {
    std::string text, keysText;
    {
      std::lock_guard guard(_recordsLock);
      auto it = _cacheData.find(key);
      if (it == _cacheData.end() || !it->second) return;  // removed before the write came due
      text = it->second->ToString();
      if (!keepOnLogout && _keysToRemove) {
        const auto& keys = _keysToRemove->elements();
        bool listed = std::any_of(keys.begin(), keys.end(), [&](const JsonNode& k) { return k.AsString() == key; });
        if (!listed) {
          _keysToRemove->Add(key);
          keysText = KeysToRemoveText();
        }
      }
    }
    StoreData(key, text, environment);
    if (!keysText.empty()) StoreData(KEY_FOR_KEYS, keysText, environment);
  });
}

void DataCache::CacheJSONObject(const std::string& key, const JsonNode& object, int64_t time, TIME_UNIT timeUnit,
                                bool keepOnLogout, Environment environment) {
  // Records always hold an array, so a single object is stored as its only element, and
  // GetJSONObject reads it back from index 0.
  JsonNode array = JsonNode::Array();
  array.Add(object);
  CacheJSONArray(key, array, time, timeUnit, keepOnLogout, environment);
}

void DataCache::CacheValue(const std::string& key, const JsonNode& value, int64_t time, TIME_UNIT timeUnit,
                           bool keepOnLogout, Environment environment) {
  // The value 7 ends up stored as the array [{"value": 7}], which GetValue unwraps again.
  JsonNode wrapper = JsonNode::Object();
  wrapper.Set("value", value);
  CacheJSONObject(key, wrapper, time, timeUnit, keepOnLogout, environment);
}

JsonNode DataCache::GetJSONArray(const std::string& key, std::shared_ptr<CachedData>* record, bool,
                                 Environment environment) {
  CheckIfInitialized();
  if (record) record->reset();
  std::shared_ptr<CachedData> held;
  bool inMemory;
  {
    std::lock_guard guard(_recordsLock);
    auto it = _cacheData.find(key);
    // Kept apart from the pointer, because a key present with a null record is handled differently
    // from a key that must be looked up in the store.
    inMemory = it != _cacheData.end();
    if (inMemory) held = it->second;
  }
  if (inMemory) {
    if (!held) {
      RemoveOne(key, environment);
      return {};
    }
    // Set before the validity check, so the caller receives an expired record even though the
    // returned node is null.
    if (record) *record = held;
    std::lock_guard guard(_recordsLock);  // a background write may replace live records meanwhile
    return held->IsValid() ? Plain(held->Data) : JsonNode();
  }
  if (!HasDataKey(key, environment)) return {};
  std::string text = GetData(key, environment);
  if (text.empty()) return {};
  try {
    auto loaded = std::make_shared<CachedData>();
    loaded->Init(JsonNode::Parse(text));
    {
      std::lock_guard guard(_recordsLock);
      // Later reads of this key are answered from memory without parsing the text again.
      _cacheData[key] = loaded;
    }
    if (record) *record = loaded;
    return loaded->IsValid() && loaded->Data.IsArray() ? loaded->Data : JsonNode();
  } catch (const std::exception& e) {
    ShellLog::LogError("Error : ", e.what());
    // Text that fails to parse or load is removed, so that later reads do not fail on it again.
    RemoveOne(key, environment);
    return {};
  }
}

JsonNode DataCache::GetJSONObject(const std::string& key, std::shared_ptr<CachedData>* record, bool forceReset,
                                  Environment environment) {
  std::shared_ptr<CachedData> found;
  // The returned array is ignored; the record tells whether data was found, is still valid and has
  // a first element.
  GetJSONArray(key, &found, forceReset, environment);
  if (record) *record = found;
  if (!found || !found->IsValid() || found->Data.Count() == 0) return {};
  const JsonNode& first = found->Data[0];
  return first.IsObject() ? first : JsonNode();
}

JsonNode DataCache::GetValue(const std::string& key, const JsonNode& defaultValue, bool forceReset,
                             Environment environment) {
  JsonNode object = GetJSONObject(key, nullptr, forceReset, environment);
  // The default covers a missing or expired record and a first element that is not an object. An
  // object lacking "value" does not fall back to it.
  return object.IsObject() ? object["value"] : defaultValue;
}

void DataCache::RemoveOne(const std::string& key, Environment environment) {
  CheckIfInitialized();
  if (!HasDataKey(key, environment)) return;
  std::string keysText;
  {
    std::lock_guard guard(_recordsLock);
    if (_keysToRemove) {
      // The unsigned index is tested before it is decremented, so the loop ends after element 0
      // and also handles an empty list.
      for (size_t i = _keysToRemove->Count(); i-- > 0;) {
        if ((*_keysToRemove)[i].AsString() == key) {
          _keysToRemove->RemoveAt(i);
          break;
        }
      }
    }
    keysText = KeysToRemoveText();
    _cacheData.erase(key);
  }
  OnMainThread([key, keysText, environment] {
    DeleteData(key, environment);
    StoreData(KEY_FOR_KEYS, keysText, environment);
  });
}

void DataCache::RemoveAll(Environment environment) {
  CheckIfInitialized();
  std::vector<std::string> keys;
  {
    std::lock_guard guard(_recordsLock);
    if (!_keysToRemove) return;
    // The keys are copied because RemoveOne takes the lock and edits this same list.
    for (const auto& k : _keysToRemove->elements()) keys.push_back(k.AsString());
  }
  // RemoveOne searches from the back, so going backwards finds each key quickly: with a, b, c
  // listed, c is the first one compared.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    try {
      RemoveOne(*it, environment);
    } catch (const std::exception& e) {
      ShellLog::LogError("Error : ", e.what());
    }
  }
}

void DataCache::ClearLists() {
  std::lock_guard guard(_recordsLock);
  // Only memory is emptied. The stored texts and the logout key list stay, so GetJSONArray can
  // load a record again.
  _cacheData.clear();
}

}  // namespace sdk
