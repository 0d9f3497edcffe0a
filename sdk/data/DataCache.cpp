/*
 * Keeps two kinds of data in the engine's PreferenceStore. Typed values belong to the main thread:
 * each write lists its key, the list is saved with the values, and Init must have loaded it before
 * the first write or delete. Cached records carry a lifetime and a date, may be written from other
 * threads, and live in a map guarded by _recordsLock until the main thread stores them. A second
 * list names the records that RemoveAll deletes at logout. The Convert methods turn a record into
 * a typed value under the same key.
 */
#include "sdk/data/DataCache.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "sdk/console/ShellLog.h"
#include "sdk/data/DataCacheAutosave.h"
#include "sdk/services/MainThreadExecutor.h"
#include "sdk/services/TypesGetter.h"

namespace sdk {
namespace {

using engine::PreferenceStore;

// The start-up step runs once per engine boot, after the scene is loaded and
// before the first frame.
const bool g_startupRegistered = [] {
  engine::Engine::AddStartupHook(engine::StartupPhase::AfterSceneLoad, [] { DataCache::Init(); });
  return true;
}();
const bool g_resetRegistered = engine::StaticState::AddResetForTests(&DataCache::ResetForTests);

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// The typed values' state (main thread only).
bool _isInitialized = false;
// True while dataCacheKeysList differs from its stored copy; Save rewrites the list only then.
bool updatedKeysList = false;
// Absent until Init has run, which is how writes and deletes notice that they come too early.
std::optional<std::vector<std::string>> dataCacheKeysList;
// Set while cache[CacheKeysKey] is the key list itself, as Save put it there:
// later keys then show in GetObject(CacheKeysKey) too.
bool keysListInCache = false;
// Values kept as objects beside their stored text. The transparent comparator lets a string_view
// be looked up without building a string.
std::map<std::string, std::any, std::less<>> cache;
// Zero means that no listener is registered.
int _focusListener = 0;
int _quitListener = 0;

// The cached records' state: record writes and removals may come from other threads.
std::mutex _recordsLock;  // guards the three below
// Absent until CheckIfInitialized has read it from the store; an empty array means loaded with
// nothing listed.
std::optional<platform::JsonNode> _keysToRemove;
std::map<std::string, std::shared_ptr<CachedData>, std::less<>> _cacheData;
bool IsInitiliazed = false;

// Gives "[]" for an absent list, so that what gets stored is always a JSON array.
std::string KeysToRemoveText() { return _keysToRemove ? _keysToRemove->ToString() : "[]"; }  // under _recordsLock

// Lists the key for the logout removal; the list's new text when it changed,
// else "". Under _recordsLock.
std::string ListForLogout(const std::string& key) {
  if (!_keysToRemove) return {};
  const auto& keys = _keysToRemove->elements();
  // Keeps each key in the list once, which lets RemoveOne stop at the first match.
  if (std::any_of(keys.begin(), keys.end(), [&](const platform::JsonNode& k) { return k.AsString() == key; })) return {};
  _keysToRemove->Add(key);
  return KeysToRemoveText();
}

}  // namespace

void DataCache::ResetForTests() {
  IsDebugging = false;
  _isInitialized = false;
  updatedKeysList = false;
  dataCacheKeysList.reset();
  cache.clear();
  keysListInCache = false;
  // The listeners go too, or they would still call Save on the cleared state.
  if (_focusListener) engine::Application::RemoveListener(_focusListener);
  if (_quitListener) engine::Application::RemoveListener(_quitListener);
  _focusListener = _quitListener = 0;
  std::lock_guard guard(_recordsLock);
  _keysToRemove.reset();
  _cacheData.clear();
  IsInitiliazed = false;
}

bool DataCache::IsInitialized() { return _isInitialized; }

void DataCache::Init() {
  // Emptied before the list is read, so that GetObject takes the stored text and not a value left
  // from an earlier run.
  cache.clear();
  keysListInCache = false;
  updatedKeysList = false;
  try {
    dataCacheKeysList = GetObject<std::vector<std::string>>(CacheKeysKey, {});
  } catch (const DataFormatError& e) {
    // An unreadable list must not stop the game from saving: start a new one.
    engine::Debug::LogError(std::string(e.what()) + "; starting with an empty key list");
    dataCacheKeysList.emplace();
  }
  // The old listener is removed first, so calling Init again does not make each loss of focus save
  // twice.
  if (_focusListener) engine::Application::RemoveListener(_focusListener);
  _focusListener = engine::Application::AddFocusListener([](bool hasFocus) {
    if (!hasFocus) SaveOnUnfocus();
  });
  // The store flushes its values on quit; the key list must follow, or a key
  // first set in the last moments is missing from it after the relaunch.
  if (_quitListener) engine::Application::RemoveListener(_quitListener);
  _quitListener = engine::Application::AddQuitListener([] { Save(); });
  if (engine::Engine::HasCurrent()) engine::Engine::Current().GetModule<DataCacheAutosave>();
  _isInitialized = true;
  if (IsDebugging) engine::Debug::Log("DataCache Initialized!");
}

void DataCache::SetInt(std::string_view key, int value) {
  // Comes before the store is touched: when it throws because Init has not run, nothing has been
  // written. The other setters keep the same order.
  AddCacheKey(key);
  PreferenceStore::SetInt(key, value);
}

void DataCache::SetFloat(std::string_view key, float value) {
  AddCacheKey(key);
  PreferenceStore::SetFloat(key, value);
}

void DataCache::SetString(std::string_view key, std::string_view value) {
  AddCacheKey(key);
  PreferenceStore::SetString(key, value);
}

void DataCache::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

// Stored as decimal text, and also kept in memory, where GetLong looks first.
void DataCache::SetLong(std::string_view key, int64_t value) { StoreCached(key, value, std::to_string(value)); }

void DataCache::SetInt(std::string_view key, int value, int duration, TIME_UNIT timeUnit) {
  // Two entries result: the value under its key and the expiry time under the key with
  // TemporaryKeySuffix. The plain getters ignore the second; the GetTemporary ones check it.
  SetInt(key, value);
  SetExpiry(key, duration, timeUnit);
}

void DataCache::SetFloat(std::string_view key, float value, int duration, TIME_UNIT timeUnit) {
  SetFloat(key, value);
  SetExpiry(key, duration, timeUnit);
}

void DataCache::SetString(std::string_view key, std::string_view value, int duration, TIME_UNIT timeUnit) {
  SetString(key, value);
  SetExpiry(key, duration, timeUnit);
}

void DataCache::SetBool(std::string_view key, bool value, int duration, TIME_UNIT timeUnit) {
  SetBool(key, value);
  SetExpiry(key, duration, timeUnit);
}

void DataCache::SetLong(std::string_view key, int64_t value, int duration, TIME_UNIT timeUnit) {
  SetLong(key, value);
  SetExpiry(key, duration, timeUnit);
}

int DataCache::GetInt(std::string_view key) { return PreferenceStore::GetInt(key); }
int DataCache::GetInt(std::string_view key, int defaultValue) { return PreferenceStore::GetInt(key, defaultValue); }
float DataCache::GetFloat(std::string_view key) { return PreferenceStore::GetFloat(key); }
float DataCache::GetFloat(std::string_view key, float defaultValue) {
  return PreferenceStore::GetFloat(key, defaultValue);
}
std::string DataCache::GetString(std::string_view key) { return PreferenceStore::GetString(key); }
std::string DataCache::GetString(std::string_view key, std::string_view defaultValue) {
  return PreferenceStore::GetString(key, defaultValue);
}
// Any number other than 0 reads as true.
bool DataCache::GetBool(std::string_view key) { return PreferenceStore::GetInt(key) != 0; }
bool DataCache::GetBool(std::string_view key, bool defaultValue) {
  return PreferenceStore::GetInt(key, defaultValue ? 1 : 0) != 0;
}

namespace {

std::optional<int64_t> ParseLong(const std::string& text) {
  int64_t value = 0;
  auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "-5" is accepted, while "12a", " 5", "+5" and the empty
  // text are not. A number beyond 64 bits sets the error code and is refused as well.
  if (failed != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

int64_t DataCache::GetLong(std::string_view key) {
  if (const std::any* entry = FindCached(key)) return CachedAs<int64_t>(key, *entry);
  std::string text = PreferenceStore::GetString(key);
  // An empty text counts as no value and gives 0; any other text that is no number throws.
  if (text.empty()) return 0;
  std::optional<int64_t> value = ParseLong(text);
  if (!value) ThrowFormatError(key, "not a decimal 64-bit integer");
  return *value;
}

int64_t DataCache::GetLong(std::string_view key, int64_t defaultValue) {
  if (const std::any* entry = FindCached(key)) return CachedAs<int64_t>(key, *entry);
  // The default makes the round trip through text, so stored and default values share one parsing
  // path.
  std::string text = PreferenceStore::GetString(key, std::to_string(defaultValue));
  std::optional<int64_t> value = ParseLong(text);
  if (!value) ThrowFormatError(key, "not a decimal 64-bit integer");
  return *value;
}

bool DataCache::IsUnexpired(std::string_view key) {
  // The comparison is strict: a value is already expired in the millisecond of its expiry time. A
  // key without an expiry entry reads as 0 there and so counts as expired.
  return GetTimeStamp() < GetLong(std::string(key) + TemporaryKeySuffix);
}

// An expired value is passed over but not deleted; this holds for all the temporary getters.
int DataCache::GetTemporaryInt(std::string_view key) { return IsUnexpired(key) ? GetInt(key) : 0; }
int DataCache::GetTemporaryInt(std::string_view key, int defaultValue) {
  return IsUnexpired(key) ? GetInt(key, defaultValue) : defaultValue;
}
int64_t DataCache::GetTemporaryLong(std::string_view key) { return IsUnexpired(key) ? GetLong(key) : 0; }
int64_t DataCache::GetTemporaryLong(std::string_view key, int64_t defaultValue) {
  return IsUnexpired(key) ? GetLong(key, defaultValue) : defaultValue;
}
float DataCache::GetTemporaryFloat(std::string_view key) { return IsUnexpired(key) ? GetFloat(key) : 0.0f; }
float DataCache::GetTemporaryFloat(std::string_view key, float defaultValue) {
  return IsUnexpired(key) ? GetFloat(key, defaultValue) : defaultValue;
}
std::string DataCache::GetTemporaryString(std::string_view key) {
  return IsUnexpired(key) ? GetString(key) : std::string();
}
std::string DataCache::GetTemporaryString(std::string_view key, std::string_view defaultValue) {
  return IsUnexpired(key) ? GetString(key, defaultValue) : std::string(defaultValue);
}
bool DataCache::GetTemporaryBool(std::string_view key) { return IsUnexpired(key) && GetBool(key); }
bool DataCache::GetTemporaryBool(std::string_view key, bool defaultValue) {
  return IsUnexpired(key) ? GetBool(key, defaultValue) : defaultValue;
}

void DataCache::DeleteKey(std::string_view key) {
  // Without the loaded list the key could not be taken out of it, and the list would still name a
  // deleted value.
  if (!dataCacheKeysList) throw std::logic_error("DataCache: " + Quoted(key) + " is deleted before the start-up step");
  auto& keys = *dataCacheKeysList;
  if (auto it = std::find(keys.begin(), keys.end(), key); it != keys.end()) {
    keys.erase(it);
    updatedKeysList = true;
  }
  // The copy in memory must go as well, or GetLong would keep answering from it.
  ForgetCached(key);
  PreferenceStore::DeleteKey(key);
}

void DataCache::DeleteDataCache() {
  if (dataCacheKeysList) {
    // Reaches only listed keys. Records written through StoreData are not in this list and stay.
    for (const auto& key : *dataCacheKeysList) PreferenceStore::DeleteKey(key);
    dataCacheKeysList->clear();
  }
  PreferenceStore::DeleteKey(CacheKeysKey);
  // The list is now empty and its stored copy is gone, so there is nothing left for Save to write.
  updatedKeysList = false;
  cache.clear();
  keysListInCache = false;
  PreferenceStore::Flush();
}

// Before Init this is an empty list. Otherwise the reference is to the live list, which writes and
// deletes change, so a loop that deletes keys has to work on a copy.
const std::vector<std::string>& DataCache::GetSavedKeys() {
  static const std::vector<std::string> none;
  return dataCacheKeysList ? *dataCacheKeysList : none;
}

void DataCache::Save() {
  if (updatedKeysList && dataCacheKeysList) {
    SetObject(CacheKeysKey, *dataCacheKeysList);
    // Both flags are set after the write, because StoreCached clears keysListInCache for this key
    // and AddCacheKey can raise updatedKeysList.
    keysListInCache = true;
    updatedKeysList = false;
  }
  // Flushes even when the list is unchanged, since values of known keys may have been written.
  PreferenceStore::Flush();
}

void DataCache::SaveOnUnfocus() {
  if (IsDebugging) engine::Debug::Log("DataCache Saving on unfocus");
  Save();
}

int64_t DataCache::GetTimeStamp() {
  using namespace std::chrono;
  // Wall-clock time, so expiry times still mean something after a restart, but they shift when the
  // device's clock is changed.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t DataCache::GetTimeStamp(int duration, TIME_UNIT timeUnit) {
  // The number behind a TIME_UNIT is its length in milliseconds. The duration is widened before
  // multiplying: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
  return GetTimeStamp() + int64_t{duration} * static_cast<int64_t>(timeUnit);
}

int64_t DataCache::GetTimeStamp(int64_t offset) { return GetTimeStamp() + offset; }

// Exact as a double: present-day values are near 1.7e12, far below 2^53.
double DataCache::GetOldTimeStamp() { return static_cast<double>(GetTimeStamp()); }

namespace {

// Each type with its lists and lists of lists; only types the compile-time
// check accepts.
template <class... T>
void AddWithLists(std::set<std::type_index>& types) {
  static_assert((DataCache::isSupportedType<std::vector<std::vector<T>>>() && ...));
  (types.insert({typeid(T), typeid(std::vector<T>), typeid(std::vector<std::vector<T>>)}), ...);
}

struct SupportedTypes {
  SupportedTypes() {
    // Types are told apart by type_index and not by size, so long and long long are both listed;
    // which of them int64_t names depends on the platform.
    AddWithLists<bool, char, signed char, unsigned char, short, unsigned short, int, unsigned, long, unsigned long,
                 long long, unsigned long long, float, double, std::string, engine::Vector2, engine::Vector3,
                 engine::Quaternion, engine::Color, TIME_UNIT, ENVIRONMENT>(types);
  }
  std::mutex lock;  // the typed getters may be first used from any thread
  std::set<std::type_index> types;
};

SupportedTypes& Supported() {
  // Built on first use, so it is ready even for a call made during static initialization, and the
  // language makes that construction thread-safe.
  static SupportedTypes supported;
  return supported;
}

}  // namespace

bool DataCache::isSupportedType(std::type_index type) {
  SupportedTypes& supported = Supported();
  std::lock_guard guard(supported.lock);
  return supported.types.contains(type);
}

void DataCache::RememberSupportedType(std::type_index type) {
  SupportedTypes& supported = Supported();
  std::lock_guard guard(supported.lock);
  supported.types.insert(type);
}

std::string DataCache::GetCacheKey(std::string_view key, std::optional<ENVIRONMENT> environment) {
  // The workspace settings answer PRODUCTION in this game.
  ENVIRONMENT resolved = environment.value_or(ENVIRONMENT::PRODUCTION);
  // Production keys and the two named keys carry no prefix. For an environment named "DEV",
  // "SCORES" becomes "DEV_SCORES".
  if (resolved == ENVIRONMENT::PRODUCTION || key == "WORKSPACE_SETTINGS" || key == "SYMBOLS") return std::string(key);
  return std::string(EnvironmentName(resolved)) + "_" + std::string(key);
}

bool DataCache::HasDataKey(std::string_view key, std::optional<ENVIRONMENT> environment) {
  return PreferenceStore::HasKey(GetCacheKey(key, environment));
}

std::string DataCache::GetData(std::string_view key, std::optional<ENVIRONMENT> environment) {
  return PreferenceStore::GetString(GetCacheKey(key, environment));
}

void DataCache::StoreData(std::string_view key, std::string_view text, std::optional<ENVIRONMENT> environment) {
  PreferenceStore::SetString(GetCacheKey(key, environment), text);
  // Flushed at once, unlike the typed setters, whose values wait for the next Save.
  PreferenceStore::Flush();
}

void DataCache::DeleteData(std::string_view key, std::optional<ENVIRONMENT> environment) {
  PreferenceStore::DeleteKey(GetCacheKey(key, environment));
  PreferenceStore::Flush();
}

void DataCache::AddCacheKey(std::string_view key) {
  // A key written now could not be recorded, as the stored list has yet to be read.
  if (!dataCacheKeysList) throw std::logic_error("DataCache: " + Quoted(key) + " is written before the start-up step");
  auto& keys = *dataCacheKeysList;
  // Each key is listed once, in order of its first write. The search is linear, so its cost grows
  // with the number of keys.
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
    keys.emplace_back(key);
    updatedKeysList = true;
  }
}

void DataCache::SetExpiry(std::string_view key, int duration, TIME_UNIT timeUnit) {
  // A value set at 1000 ms for 5 seconds gets 6000 and stays readable up to 5999. SetLong lists
  // the expiry key like any other, so DeleteDataCache removes it too.
  SetLong(std::string(key) + TemporaryKeySuffix, GetTimeStamp(duration, timeUnit));
  AddCacheKey(key);
}

void DataCache::StoreCached(std::string_view key, std::any value, const std::string& text) {
  // Listing comes first, so a call before Init throws with memory and store unchanged. The text
  // has to describe the same value, as it is all that is left after a restart.
  AddCacheKey(key);
  if (key == CacheKeysKey) keysListInCache = false;
  cache.insert_or_assign(std::string(key), std::move(value));
  PreferenceStore::SetString(key, text);
}

const std::any* DataCache::FindCached(std::string_view key) {
  auto it = cache.find(key);
  if (it == cache.end()) return nullptr;
  // The list may have grown since Save put it in memory, so the entry is refreshed before it is
  // handed out. The returned pointer is good until the entry is erased or the map is cleared.
  if (keysListInCache && key == CacheKeysKey && dataCacheKeysList) it->second = *dataCacheKeysList;
  return &it->second;
}

void DataCache::ThrowFormatError(std::string_view key, const std::string& reason) {
  throw DataFormatError("DataCache: the stored text of " + Quoted(key) + " cannot be read: " + reason);
}

void DataCache::ThrowTypeError(std::string_view key, const std::type_info& expected, const std::type_info& held) {
  throw DataTypeError("DataCache: " + Quoted(key) + " holds a " + TypesGetter::CompilerName(held) + " in memory, read as a " +
                      TypesGetter::CompilerName(expected));
}

// ---- Cached records ---------------------------------------------------------

void DataCache::CheckIfInitialized() {
  {
    std::lock_guard guard(_recordsLock);
    // The common case: later calls leave here, after one short lock.
    if (IsInitiliazed || _keysToRemove) return;
  }
  // Read outside the lock: the store has its own, and may be first opened here.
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
  // Checked again because another thread may have loaded the list while the lock was free and
  // added keys to it; replacing it would lose them.
  if (!_keysToRemove) _keysToRemove = std::move(keys);
  IsInitiliazed = true;
}

// On the main thread the work is finished on return; from another thread it runs in a later
// update. Call it without holding _recordsLock: the work takes that lock itself, and std::mutex is
// not recursive.
void DataCache::OnMainThread(std::function<void()> work) {
  if (engine::Engine::IsMainThread()) {
    work();
  } else {
    MainThreadExecutor::ExecuteInUpdate(std::move(work));
  }
}

void DataCache::CacheJSONArray(std::string_view key, const JsonNode& array, int64_t time, TIME_UNIT timeUnit,
                               bool keepOnLogout, std::optional<ENVIRONMENT> environment) {
  CheckIfInitialized();
  // The lifetime is kept in milliseconds: a time of 2 with a unit of one minute gives 120000. A
  // negative time stays negative and never expires.
  auto record = std::make_shared<CachedData>(array, time * static_cast<int64_t>(timeUnit),
                                             static_cast<double>(GetTimeStamp()));
  {
    std::lock_guard guard(_recordsLock);
    // The record is in memory before it is stored, so readers on any thread see it at once.
    _cacheData.insert_or_assign(std::string(key), record);
  }
  OnMainThread([key = std::string(key), keepOnLogout, environment] {
    std::shared_ptr<CachedData> stored;
    std::string keysText;
    {
      std::lock_guard guard(_recordsLock);
      auto it = _cacheData.find(key);
      if (it == _cacheData.end() || !it->second) return;  // removed before the write came due
      // Looked up again instead of captured: when two writes of one key are queued, both store the
      // newest record.
      stored = it->second;
      if (!keepOnLogout) keysText = ListForLogout(key);
    }
    // The records' ToJSON is the caller's code: it runs outside the lock.
    StoreData(key, stored->ToString(), environment);
    if (!keysText.empty()) StoreData(KEY_FOR_KEYS, keysText, environment);
  });
}

// Puts the record together as text without parsing it, so arrayText must itself be a JSON array.
// "[1,2]" kept for 60 seconds becomes {"data":[1,2],"lifetime":60000,"date":...}, the form
// CachedData loads.
void DataCache::CacheJSONText(std::string_view key, std::string_view arrayText, int64_t time, TIME_UNIT timeUnit,
                              bool keepOnLogout, std::optional<ENVIRONMENT> environment) {
  CheckIfInitialized();
  std::string keysText;
  {
    std::lock_guard guard(_recordsLock);
    _cacheData.erase(std::string(key));  // later reads parse the stored text
    if (!keepOnLogout) keysText = ListForLogout(std::string(key));
  }
  // Reused on the main thread: a record written this way is often megabytes.
  // Another thread builds its own and leaves the store to the main thread.
  static std::string reused;
  std::string own;
  const bool onMainThread = engine::Engine::IsMainThread();
  std::string& text = onMainThread ? reused : own;
  // Drops the previous record's text while the string can keep its buffer for the next one.
  text.clear();
  text += "{\"data\":";
  text += arrayText;
  text += ",\"lifetime\":" + std::to_string(time * static_cast<int64_t>(timeUnit));
  text += ",\"date\":" + std::to_string(GetTimeStamp()) + "}";
  auto store = [key = std::string(key), keysText, environment](const std::string& record) {
    StoreData(key, record, environment);
    if (!keysText.empty()) StoreData(KEY_FOR_KEYS, keysText, environment);
  };
  if (onMainThread) {
    store(text);
  } else {
    // The text is moved into the task, because this function has returned by the time the task
    // runs.
    MainThreadExecutor::ExecuteInUpdate([store, record = std::move(own)] { store(record); });
  }
}

void DataCache::CacheJSONObject(std::string_view key, const JsonNode& object, int64_t time, TIME_UNIT timeUnit,
                                bool keepOnLogout, std::optional<ENVIRONMENT> environment) {
  // Records hold arrays, so a single object is stored as an array of one and GetJSONObject takes
  // element 0 back out.
  JsonNode array = JsonNode::Array();
  array.Add(object);
  CacheJSONArray(key, array, time, timeUnit, keepOnLogout, environment);
}

void DataCache::CacheValue(std::string_view key, const JsonNode& value, int64_t time, TIME_UNIT timeUnit,
                           bool keepOnLogout, std::optional<ENVIRONMENT> environment) {
  // Plain values need an object around them: 5 is stored as [{"value":5}], and GetValue unwraps
  // it.
  JsonNode wrapper = JsonNode::Object();
  wrapper.Set("value", value);
  CacheJSONObject(key, wrapper, time, timeUnit, keepOnLogout, environment);
}

platform::JsonNode DataCache::GetJSONArray(std::string_view key, std::shared_ptr<CachedData>* record, bool,
                                           std::optional<ENVIRONMENT> environment) {
  CheckIfInitialized();
  // Cleared up front, so the caller sees null on each path that finds no record.
  if (record) record->reset();
  std::shared_ptr<CachedData> held;
  bool inMemory;
  {
    std::lock_guard guard(_recordsLock);
    auto it = _cacheData.find(key);
    inMemory = it != _cacheData.end();
    // Copying the shared pointer keeps the record alive after the lock is released, even if
    // another thread removes it from the map.
    if (inMemory) held = it->second;
  }
  if (inMemory) {
    if (!held) {
      RemoveOne(key, environment);
      return {};
    }
    // Set for an expired record too: the caller gets a null result but can still look at the
    // lifetime and the date.
    if (record) *record = held;
    // A background write replaces the map's record, never `held` itself.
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
      // Kept even when expired, so the next read does not parse the text again.
      _cacheData.insert_or_assign(std::string(key), loaded);
    }
    if (record) *record = loaded;
    return loaded->IsValid() && loaded->Data.IsArray() ? loaded->Data : JsonNode();
  } catch (const std::exception& e) {
    ShellLog::LogError("Error : ", e.what());
    // Deletes the unreadable record, so later reads find nothing instead of failing again.
    RemoveOne(key, environment);
    return {};
  }
}

platform::JsonNode DataCache::GetJSONObject(std::string_view key, std::shared_ptr<CachedData>* record,
                                            bool forceReset, std::optional<ENVIRONMENT> environment) {
  // The array as plain JSON: a record cached in this run reads as after a restart.
  JsonNode array = GetJSONArray(key, record, forceReset, environment);
  const JsonNode& first = array[0];
  // An element of another kind, such as a number, counts as no object.
  return first.IsObject() ? first : JsonNode();
}

platform::JsonNode DataCache::GetValue(std::string_view key, const JsonNode& defaultValue, bool forceReset,
                                       std::optional<ENVIRONMENT> environment) {
  JsonNode object = GetJSONObject(key, nullptr, forceReset, environment);
  // The default is used only when no object is found, which includes an expired record.
  return object.IsObject() ? object["value"] : defaultValue;
}

void DataCache::RemoveOne(std::string_view key, std::optional<ENVIRONMENT> environment) {
  CheckIfInitialized();
  bool inMemory;
  {
    std::lock_guard guard(_recordsLock);
    inMemory = _cacheData.contains(key);
  }
  // A record written from another thread is in memory before it is stored:
  // removing it must still cancel it.
  if (!inMemory && !HasDataKey(key, environment)) return;
  {
    std::lock_guard guard(_recordsLock);
    if (_keysToRemove) {
      // Counts down with the decrement inside the test, so an unsigned index never passes below
      // zero and an empty list ends the loop at once.
      for (size_t i = _keysToRemove->Count(); i-- > 0;) {
        if ((*_keysToRemove)[i].AsString() == key) {
          _keysToRemove->RemoveAt(i);
          break;
        }
      }
    }
    // Erased before the store is touched. A CacheJSONArray write still in the queue then finds no
    // record and stores nothing.
    if (auto it = _cacheData.find(key); it != _cacheData.end()) _cacheData.erase(it);
  }
  OnMainThread([key = std::string(key), environment] {
    // The list as it stands when the write runs; a record cached again since
    // the removal is newer and stays.
    std::string keysText;
    bool cachedAgain;
    {
      std::lock_guard guard(_recordsLock);
      keysText = KeysToRemoveText();
      cachedAgain = _cacheData.contains(key);
    }
    if (!cachedAgain) DeleteData(key, environment);
    StoreData(KEY_FOR_KEYS, keysText, environment);
  });
}

void DataCache::RemoveAll(std::optional<ENVIRONMENT> environment) {
  CheckIfInitialized();
  std::vector<std::string> keys;
  {
    std::lock_guard guard(_recordsLock);
    if (!_keysToRemove) return;
    // The keys are copied because RemoveOne takes the same lock and edits the list. Records cached
    // with keepOnLogout and never listed are untouched.
    for (const auto& k : _keysToRemove->elements()) keys.push_back(k.AsString());
  }
  // Goes from the last key to the first, matching RemoveOne's search from the end, so each key is
  // found at or near where the search starts. One failure is logged and the rest still go.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    try {
      RemoveOne(*it, environment);
    } catch (const std::exception& e) {
      ShellLog::LogError("Error : ", e.what());
    }
  }
}

// Forgets the records in memory only. Their stored texts stay and are parsed on the next read, and
// the logout list is kept.
void DataCache::ClearLists() {
  std::lock_guard guard(_recordsLock);
  _cacheData.clear();
}

// The record is read in full before SetInt writes, which matters because both use the same key.
// The other conversions of single values work the same way.
void DataCache::ConvertIntKey(std::string_view key) { SetInt(key, GetValue(key, {}).AsInt()); }
void DataCache::ConvertFloatKey(std::string_view key) { SetFloat(key, GetValue(key, {}).AsFloat()); }
void DataCache::ConvertLongKey(std::string_view key) { SetLong(key, GetValue(key, {}).AsLong()); }
void DataCache::ConvertStringKey(std::string_view key) { SetString(key, GetValue(key, {}).AsString()); }
void DataCache::ConvertBoolKey(std::string_view key) { SetBool(key, GetValue(key, {}).AsBool()); }
void DataCache::ConvertListKey(std::string_view key) { ConvertWrappedKey(key); }
void DataCache::ConvertArrayKey(std::string_view key) { ConvertWrappedKey(key); }
void DataCache::ConvertSerializableTypeKey(std::string_view key) { ConvertWrappedKey(key); }

void DataCache::ConvertWrappedKey(std::string_view key) {
  // The value leaves its record but stays in an object, without lifetime and date: [1,2] becomes
  // {"value":[1,2]}.
  SetString(key, "{\"value\":" + GetValue(key, {}).ToString() + "}");
  // Without this, a typed value held in memory from before would hide the new text.
  ForgetCached(key);
}

void DataCache::ConvertDictionaryKey(std::string_view key) {
  JsonNode object = GetJSONObject(key);
  // Accepts both forms: a dictionary stored directly as the object, and one wrapped by CacheValue.
  if (object.Has("value")) object = object["value"];
  std::string keys, values;
  for (const auto& [name, value] : object.members()) {
    // An entry adds at least a digit or a pair of quotes to `keys`, so an empty `keys` means the
    // first entry and needs no comma.
    if (!keys.empty()) keys += ",", values += ",";
    // Names that are integers become JSON numbers, others quoted strings: {"1":"a","x":2} gives
    // {"keys":[1,"x"],"values":["a",2]}. Key and value share the same position in the two arrays.
    keys += ParseLong(name) ? name : JsonNode(name).ToString();
    values += value.ToString();
  }
  SetString(key, "{\"keys\":[" + keys + "],\"values\":[" + values + "]}");
  ForgetCached(key);
}

void DataCache::ForgetCached(std::string_view key) {
  // With the entry gone, FindCached must not treat a later value under this key as the list that
  // Save put there.
  if (key == CacheKeysKey) keysListInCache = false;
  if (auto it = cache.find(key); it != cache.end()) cache.erase(it);
}

}  // namespace sdk
