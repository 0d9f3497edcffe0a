#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "platform/json/Json.h"
#include "platform/json/JsonNode.h"
#include "sdk/data/CacheCodec.h"
#include "sdk/data/CachedData.h"
#include "sdk/data/DataFormatError.h"
#include "sdk/data/DataTypeError.h"
#include "sdk/data/DictionnaryExtensions.h"
#include "sdk/data/ENVIRONMENT.h"
#include "sdk/data/JSONExtensions.h"
#include "sdk/data/TIME_UNIT.h"

namespace sdk {

// The one place where the game and the SDK keep data on the device between
// runs, over the engine's preference store. Two families share the store: the
// typed values and the older cached records.
//
// Typed values: SetInt/Float/String/Bool/Long/Object/Dictionary and their
// getters, optionally with an expiry. The store key is the caller's key. Each
// key written is remembered in a saved key list ("DataCache_Keys") so that
// DeleteDataCache can erase them all. Writes reach the store at once and the
// disk when the app loses focus (SaveOnUnfocus), on Save, StoreData and
// DeleteDataCache, and on their own within a second (DataCacheAutosave).
// Typed writes need the start-up step, which the engine runs
// after loading the scene and before the first frame.
//
// Stored forms: SetBool writes the integer 1 or 0; SetLong its decimal text;
// SetObject the JSON text {"value":v}; SetDictionary {"keys":[…],"values":[…]};
// a timed set also writes key + "_date" = the expiry in milliseconds since
// 1970 (with SetLong). Main thread only; no locks.
//
// Cached records: a JSON payload with a lifetime and a write date, held in
// memory for the run and stored as {"data":[…],"lifetime":ms,"date":ms} under
// the environment-qualified key. Writes and removals may come from any
// thread: memory changes at once, the store write (and its flush) runs on the
// main thread, at once there, else in the next frame update. Reads are main
// thread only. Records cached with keepOnLogout false are listed under
// KEY_FOR_KEYS so that RemoveAll can drop them at logout.
class DataCache {
 public:
  using JsonNode = platform::JsonNode;

  // Writes "DataCache Initialized!" and a line at each save to the engine log.
  static inline bool IsDebugging = false;
  static inline const std::string TemporaryKeySuffix = "_date";
  static inline const std::string CacheKeysKey = "DataCache_Keys";

  static bool IsInitialized();
  // The start-up step: empties the in-memory copies, reads the saved key list
  // and saves on every loss of focus.
  static void Init();
  // Back to before the start-up step, with no records held and debugging off
  // (see engine::StaticState).
  static void ResetForTests();

  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static void SetBool(std::string_view key, bool value);
  static void SetLong(std::string_view key, int64_t value);
  // The value is also held in memory, so reads in this run skip the parse.
  template <class T>
  static void SetObject(std::string_view key, const T& value);
  template <class K, class V>
  static void SetDictionary(std::string_view key, const std::map<K, V>& dictionary);

  // The same, expiring `duration` × `timeUnit` from now.
  static void SetInt(std::string_view key, int value, int duration, TIME_UNIT timeUnit);
  static void SetFloat(std::string_view key, float value, int duration, TIME_UNIT timeUnit);
  static void SetString(std::string_view key, std::string_view value, int duration, TIME_UNIT timeUnit);
  static void SetBool(std::string_view key, bool value, int duration, TIME_UNIT timeUnit);
  static void SetLong(std::string_view key, int64_t value, int duration, TIME_UNIT timeUnit);
  template <class T>
  static void SetObject(std::string_view key, const T& value, int duration, TIME_UNIT timeUnit);
  template <class K, class V>
  static void SetDictionary(std::string_view key, const std::map<K, V>& dictionary, int duration,
                            TIME_UNIT timeUnit);

  // The stored value, or the default (0, 0.0, "", false, 0, a default T, an
  // empty dictionary) or `defaultValue` when there is none. GetLong,
  // GetObject and GetDictionary throw DataFormatError for stored text they
  // cannot read, and DataTypeError when the value held in memory is of
  // another type.
  static int GetInt(std::string_view key);
  static int GetInt(std::string_view key, int defaultValue);
  static float GetFloat(std::string_view key);
  static float GetFloat(std::string_view key, float defaultValue);
  static std::string GetString(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view defaultValue);
  static bool GetBool(std::string_view key);
  static bool GetBool(std::string_view key, bool defaultValue);
  static int64_t GetLong(std::string_view key);
  static int64_t GetLong(std::string_view key, int64_t defaultValue);
  template <class T>
  static T GetObject(std::string_view key) {
    return GetObject<T>(key, T{});
  }
  template <class T>
  static T GetObject(std::string_view key, const T& defaultValue);
  template <class K, class V>
  static std::map<K, V> GetDictionary(std::string_view key) {
    return GetDictionary<K, V>(key, {});
  }
  template <class K, class V>
  static std::map<K, V> GetDictionary(std::string_view key, const std::map<K, V>& defaultValue);

  // The plain getter's value while key + "_date" lies in the future, else the
  // default. Expired values stay stored.
  static int GetTemporaryInt(std::string_view key);
  static int GetTemporaryInt(std::string_view key, int defaultValue);
  static int64_t GetTemporaryLong(std::string_view key);
  static int64_t GetTemporaryLong(std::string_view key, int64_t defaultValue);
  static float GetTemporaryFloat(std::string_view key);
  static float GetTemporaryFloat(std::string_view key, float defaultValue);
  static std::string GetTemporaryString(std::string_view key);
  static std::string GetTemporaryString(std::string_view key, std::string_view defaultValue);
  static bool GetTemporaryBool(std::string_view key);
  static bool GetTemporaryBool(std::string_view key, bool defaultValue);
  template <class T>
  static T GetTemporaryObject(std::string_view key) {
    return IsUnexpired(key) ? GetObject<T>(key) : T{};
  }
  template <class T>
  static T GetTemporaryObject(std::string_view key, const T& defaultValue) {
    return IsUnexpired(key) ? GetObject<T>(key, defaultValue) : defaultValue;
  }
  template <class K, class V>
  static std::map<K, V> GetTemporaryDictionary(std::string_view key) {
    return IsUnexpired(key) ? GetDictionary<K, V>(key) : std::map<K, V>{};
  }
  template <class K, class V>
  static std::map<K, V> GetTemporaryDictionary(std::string_view key, const std::map<K, V>& defaultValue) {
    return IsUnexpired(key) ? GetDictionary<K, V>(key, defaultValue) : defaultValue;
  }

  // Removes one typed value and its key from the key list; its "_date" key stays.
  static void DeleteKey(std::string_view key);
  // Removes every typed value of the key list and the list itself, then flushes.
  static void DeleteDataCache();
  // The live key list; empty before the start-up step.
  static const std::vector<std::string>& GetSavedKeys();

  // Writes the key list when it changed, then flushes the store.
  static void Save();
  static void SaveOnUnfocus();

  // Milliseconds since 1970-01-01 UTC.
  static int64_t GetTimeStamp();
  static int64_t GetTimeStamp(int duration, TIME_UNIT timeUnit);
  static int64_t GetTimeStamp(int64_t offset);
  static double GetOldTimeStamp();

  // Whether values of the type can be stored with SetObject.
  template <class T>
  static constexpr bool isSupportedType() {
    return CacheStorable<T>;
  }
  // The same for a type known at run time. C++ cannot ask a type_index
  // whether it names an enumeration or a list, so this answers from the types
  // known to be storable: the scalars, the engine math types, the SDK's
  // enumerations and lists (also nested) of those, and every type the typed
  // getters and setters have been used with.
  static bool isSupportedType(std::type_index type);

  // Raw text under the environment-qualified key: the caller's key in
  // PRODUCTION (the current environment when none is given), else
  // "LOCAL_" + key; "WORKSPACE_SETTINGS" and "SYMBOLS" are never qualified.
  static bool HasDataKey(std::string_view key, std::optional<ENVIRONMENT> environment = std::nullopt);
  static std::string GetData(std::string_view key, std::optional<ENVIRONMENT> environment = std::nullopt);
  // Writes and flushes.
  static void StoreData(std::string_view key, std::string_view text,
                        std::optional<ENVIRONMENT> environment = std::nullopt);
  // Deletes and flushes.
  static void DeleteData(std::string_view key, std::optional<ENVIRONMENT> environment = std::nullopt);

  // ---- Cached records ------------------------------------------------------
  // Old DataCache, please use DataCache.SetInt, DataCache.SetFloat,
  // DataCache.SetString, DataCache.SetObject or DataCache.SetDictionary: the
  // record operations stay fully working for the SDK's services.
  static inline const std::string KEY_FOR_KEYS = "key_for_keys";

  static void CacheJSONArray(std::string_view key, const JsonNode& array, int64_t time, TIME_UNIT timeUnit,
                             bool keepOnLogout, std::optional<ENVIRONMENT> environment = std::nullopt);
  // A record whose payload is JSON text already (an array's text, not
  // checked): stored as it is, so a large record that keeps growing is not
  // copied and rebuilt as a tree at every write. Reads parse the stored text.
  // Main thread only.
  static void CacheJSONText(std::string_view key, std::string_view arrayText, int64_t time, TIME_UNIT timeUnit,
                            bool keepOnLogout, std::optional<ENVIRONMENT> environment = std::nullopt);
  // Stored as [object].
  static void CacheJSONObject(std::string_view key, const JsonNode& object, int64_t time, TIME_UNIT timeUnit,
                              bool keepOnLogout, std::optional<ENVIRONMENT> environment = std::nullopt);
  // Stored as [{"value":value}].
  static void CacheValue(std::string_view key, const JsonNode& value, int64_t time, TIME_UNIT timeUnit,
                         bool keepOnLogout, std::optional<ENVIRONMENT> environment = std::nullopt);
  // The live items; an absent list removes the record.
  template <JsonRecordType T>
  static void CacheList(std::string_view key, const std::vector<std::shared_ptr<T>>* list, int64_t time,
                        TIME_UNIT timeUnit, bool keepOnLogout, std::optional<ENVIRONMENT> environment = std::nullopt) {
    if (!list) return RemoveOne(key, environment);
    CacheJSONArray(key, JSONExtensions::SetIntoJSONArray(list), time, timeUnit, keepOnLogout, environment);
  }
  template <JsonRecordType T>
  static void CacheOne(std::string_view key, const std::shared_ptr<T>& item, int64_t time, TIME_UNIT timeUnit,
                       bool keepOnLogout, std::optional<ENVIRONMENT> environment = std::nullopt) {
    std::vector<std::shared_ptr<T>> list{item};
    CacheList(key, &list, time, timeUnit, keepOnLogout, environment);
  }
  // One JSON object whose members are the map's keys; absent values are skipped.
  template <JsonRecordType T>
  static void CacheDictionary(std::string_view key, const std::map<std::string, std::shared_ptr<T>>& map,
                              int64_t time, TIME_UNIT timeUnit, bool keepOnLogout,
                              std::optional<ENVIRONMENT> environment = std::nullopt) {
    CacheJSONObject(key, DictionnaryExtensions::ConvertToJSON(&map), time, timeUnit, keepOnLogout, environment);
  }
  template <JsonRecordType T>
  static void CacheListedDictionary(std::string_view key,
                                    const std::map<std::string, std::vector<std::shared_ptr<T>>>& map, int64_t time,
                                    TIME_UNIT timeUnit, bool keepOnLogout,
                                    std::optional<ENVIRONMENT> environment = std::nullopt) {
    CacheJSONObject(key, DictionnaryExtensions::ConvertToJSON(&map), time, timeUnit, keepOnLogout, environment);
  }

  // Null when nothing valid is stored. `record`, when given, receives the
  // record (also an expired one). forceReset has no effect.
  static JsonNode GetJSONArray(std::string_view key, std::shared_ptr<CachedData>* record = nullptr,
                               bool forceReset = false, std::optional<ENVIRONMENT> environment = std::nullopt);
  // The first element of a valid record, when it is an object.
  static JsonNode GetJSONObject(std::string_view key, std::shared_ptr<CachedData>* record = nullptr,
                                bool forceReset = false, std::optional<ENVIRONMENT> environment = std::nullopt);
  static JsonNode GetValue(std::string_view key, const JsonNode& defaultValue, bool forceReset = false,
                           std::optional<ENVIRONMENT> environment = std::nullopt);
  template <JsonRecordType T>
  static std::optional<std::vector<std::shared_ptr<T>>> GetList(
      std::string_view key, std::shared_ptr<CachedData>* record = nullptr, bool forceReset = false,
      std::optional<ENVIRONMENT> environment = std::nullopt) {
    std::shared_ptr<CachedData> found;
    GetJSONArray(key, &found, forceReset, environment);
    if (record) *record = found;
    if (!found || !found->IsValid()) return std::nullopt;
    return found->ConvertToList<T>();
  }
  template <JsonRecordType T>
  static std::shared_ptr<T> GetOne(std::string_view key, std::shared_ptr<CachedData>* record = nullptr,
                                   bool forceReset = false, std::optional<ENVIRONMENT> environment = std::nullopt) {
    std::shared_ptr<CachedData> found;
    if (!GetList<T>(key, &found, forceReset, environment)) return nullptr;
    if (record) *record = found;
    return found->Extract<T>({});
  }
  // Each member a new T loaded from it, with the member name as id.
  template <JsonRecordType T>
  static std::map<std::string, std::shared_ptr<T>> GetDictionary(
      std::string_view key, bool forceReset = false, std::optional<ENVIRONMENT> environment = std::nullopt) {
    return JSONExtensions::ConvertIntoDictionary<T>(Plain(GetJSONObject(key, nullptr, forceReset, environment)));
  }
  template <JsonRecordType T>
  static std::map<std::string, std::vector<std::shared_ptr<T>>> GetListedDictionary(
      std::string_view key, bool forceReset = false, std::optional<ENVIRONMENT> environment = std::nullopt) {
    return JSONExtensions::ConvertIntoListedDictionary<T>(Plain(GetJSONObject(key, nullptr, forceReset, environment)));
  }

  static void RemoveOne(std::string_view key, std::optional<ENVIRONMENT> environment = std::nullopt);
  // Every record of the logout removal list, last listed first.
  static void RemoveAll(std::optional<ENVIRONMENT> environment = std::nullopt);
  // Forgets the in-memory records; the store keeps them.
  static void ClearLists();

  // Rewrite a record's value into the typed form under the same key, for a
  // game's own migrations; the record must exist. The list, array and
  // serialisable forms write {"value":…} with SetString, the dictionary form
  // {"keys":[…],"values":[…]}: a member name that is an integer stays a
  // number, any other is written as a JSON string so that it reads back.
  static void ConvertIntKey(std::string_view key);
  static void ConvertFloatKey(std::string_view key);
  static void ConvertLongKey(std::string_view key);
  static void ConvertStringKey(std::string_view key);
  static void ConvertBoolKey(std::string_view key);
  static void ConvertDictionaryKey(std::string_view key);
  static void ConvertListKey(std::string_view key);
  static void ConvertArrayKey(std::string_view key);
  static void ConvertSerializableTypeKey(std::string_view key);

 private:
  // Lets the run-time isSupportedType answer for T too.
  template <class T>
  static void RememberSupportedType() {
    static_assert(isSupportedType<T>());
    static const bool remembered = (RememberSupportedType(typeid(T)), true);
    (void)remembered;
  }
  static void RememberSupportedType(std::type_index type);
  static std::string GetCacheKey(std::string_view key, std::optional<ENVIRONMENT> environment);
  // Throws std::logic_error before the start-up step.
  static void AddCacheKey(std::string_view key);
  static void SetExpiry(std::string_view key, int duration, TIME_UNIT timeUnit);
  static bool IsUnexpired(std::string_view key);
  // Registers the key, holds the value in `cache` and stores its text.
  static void StoreCached(std::string_view key, std::any value, const std::string& text);
  static const std::any* FindCached(std::string_view key);
  template <class T>
  static T CachedAs(std::string_view key, const std::any& entry);
  // The parsed stored JSON text read by `read`, DataFormatError when either fails.
  template <class Read>
  static auto ReadStored(std::string_view key, const std::string& text, Read read);
  [[noreturn]] static void ThrowFormatError(std::string_view key, const std::string& reason);
  [[noreturn]] static void ThrowTypeError(std::string_view key, const std::type_info& expected,
                                          const std::type_info& held);

  // SetString of {"value":…} with the record's value; forgets the in-memory copy.
  static void ConvertWrappedKey(std::string_view key);
  static void ForgetCached(std::string_view key);

  // Loads the logout removal list on first record use.
  static void CheckIfInitialized();
  // At once on the main thread (engine::Engine::IsMainThread), else in the next frame update.
  static void OnMainThread(std::function<void()> work);
  // Live records written in this run, as plain JSON.
  static JsonNode Plain(const JsonNode& node) { return JsonNode::FromJson(node.ToJson()); }
};

template <class T>
void DataCache::SetObject(std::string_view key, const T& value) {
  static_assert(isSupportedType<T>(), "the data cache cannot store this type");
  RememberSupportedType<T>();
  platform::Json wrapper = {{"value", CacheCodec<T>::Write(value)}};
  StoreCached(key, value, wrapper.dump());
}

template <class K, class V>
void DataCache::SetDictionary(std::string_view key, const std::map<K, V>& dictionary) {
  static_assert(isSupportedType<K>() && isSupportedType<V>(), "the data cache cannot store this type");
  RememberSupportedType<K>();
  RememberSupportedType<V>();
  platform::Json keys = platform::Json::array(), values = platform::Json::array();
  for (const auto& [k, v] : dictionary) {
    keys.push_back(CacheCodec<K>::Write(k));
    values.push_back(CacheCodec<V>::Write(v));
  }
  platform::Json wrapper = {{"keys", std::move(keys)}, {"values", std::move(values)}};
  StoreCached(key, dictionary, wrapper.dump());
}

template <class T>
void DataCache::SetObject(std::string_view key, const T& value, int duration, TIME_UNIT timeUnit) {
  SetObject(key, value);
  SetExpiry(key, duration, timeUnit);
}

template <class K, class V>
void DataCache::SetDictionary(std::string_view key, const std::map<K, V>& dictionary, int duration,
                              TIME_UNIT timeUnit) {
  SetDictionary(key, dictionary);
  SetExpiry(key, duration, timeUnit);
}

template <class T>
T DataCache::GetObject(std::string_view key, const T& defaultValue) {
  static_assert(isSupportedType<T>(), "the data cache cannot store this type");
  RememberSupportedType<T>();
  if (const std::any* entry = FindCached(key)) return CachedAs<T>(key, *entry);
  std::string text = engine::PreferenceStore::GetString(key);
  if (text.empty()) return defaultValue;
  return ReadStored(key, text, [](const platform::Json& wrapper) {
    if (!wrapper.is_object() || !wrapper.contains("value")) {
      throw std::invalid_argument("expected an object with a member \"value\"");
    }
    return CacheCodec<T>::Read(wrapper["value"]);
  });
}

template <class K, class V>
std::map<K, V> DataCache::GetDictionary(std::string_view key, const std::map<K, V>& defaultValue) {
  static_assert(isSupportedType<K>() && isSupportedType<V>(), "the data cache cannot store this type");
  RememberSupportedType<K>();
  RememberSupportedType<V>();
  if (const std::any* entry = FindCached(key)) return CachedAs<std::map<K, V>>(key, *entry);
  std::string text = engine::PreferenceStore::GetString(key);
  if (text.empty()) return defaultValue;
  return ReadStored(key, text, [](const platform::Json& wrapper) {
    if (!wrapper.is_object() || !wrapper.contains("keys") || !wrapper.contains("values") ||
        !wrapper["keys"].is_array() || !wrapper["values"].is_array() ||
        wrapper["keys"].size() != wrapper["values"].size()) {
      throw std::invalid_argument("expected an object with two arrays \"keys\" and \"values\" of one length");
    }
    std::map<K, V> dictionary;
    for (size_t i = 0; i < wrapper["keys"].size(); ++i) {
      dictionary.insert_or_assign(CacheCodec<K>::Read(wrapper["keys"][i]), CacheCodec<V>::Read(wrapper["values"][i]));
    }
    return dictionary;
  });
}

template <class T>
T DataCache::CachedAs(std::string_view key, const std::any& entry) {
  const T* value = std::any_cast<T>(&entry);
  if (!value) ThrowTypeError(key, typeid(T), entry.type());
  return *value;
}

template <class Read>
auto DataCache::ReadStored(std::string_view key, const std::string& text, Read read) {
  try {
    return read(platform::ParseJson(text));
  } catch (const platform::JsonParseError& e) {
    ThrowFormatError(key, e.what());
  } catch (const platform::Json::exception& e) {
    ThrowFormatError(key, e.what());
  } catch (const std::invalid_argument& e) {
    ThrowFormatError(key, e.what());
  }
}

}  // namespace sdk
