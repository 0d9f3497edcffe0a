#pragma once

#include <chrono>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "platform/promise/Promise.h"
#include "sdk/cloud/APIResponse.h"
#include "sdk/cloud/UndefinedKeyException.h"
#include "sdk/data/CacheCodec.h"

namespace sdk {

// Values of the signed-in user under string keys, held in memory as JSON
// text and mirrored into the data cache's records ("user_data_" + key, never
// expiring, dropped at logout) so they survive restarts. The whole set is
// sent as custom user data after every MAX_SET_PUSH-th write or once
// MAX_TIME_PUSH seconds have passed since the last send; in this game the
// remote data loader refuses those sends ("OFFLINE SELECTED") and the values
// stay on the device. Values are written as the data cache's codec writes
// them (a list of 64-bit integers is an array of numbers). Main thread only.
class DataSave {
 public:
  static inline const std::string CACHE_KEY = "data_save_key";
  static inline const std::string PULL_URL = "/custom_user_data/get";
  static inline const std::string PUSH_URL = "/custom_user_data/send";
  static constexpr int DEFAULT_MAX_TIME_PUSH = 30;
  static constexpr int DEFAULT_MAX_SET_PUSH = 10;

  // Applied anew when the instance is made (first use).
  static inline bool TimePushEnabled = true;
  static inline bool SetPushEnabled = true;
  static inline int MAX_TIME_PUSH = DEFAULT_MAX_TIME_PUSH;
  static inline int MAX_SET_PUSH = DEFAULT_MAX_SET_PUSH;

  template <class T>
  static T Set(const std::string& key, const T& data) {
    SetText(key, CacheCodec<T>::Write(data).dump());
    return data;
  }
  // UndefinedKeyException when neither memory nor the data cache holds it
  // (or its text is "null"); a text the codec cannot read throws its error.
  template <class T>
  static T Get(const std::string& key) {
    return CacheCodec<T>::Read(platform::ParseJson(GetText(key)));
  }
  // defaultValue also for a stored "null", which counts as absent.
  template <class T>
  static T Get(const std::string& key, const T& defaultValue) {
    if (!ExistInRam(key) && ExistInCache(key)) RetrieveFromCache(key);
    return ExistInRam(key) ? Get<T>(key) : defaultValue;
  }

  // Sends every value now (through the data loader's offline gate).
  static platform::Promise<std::shared_ptr<APIResponse>> Push();
  // Fetches the backend's values and merges them in.
  static platform::Promise<APIResponse> Pull();
  // Forgets one value (its key stays listed), then sends.
  static void Clear(const std::string& key);
  // Clears every known key, one send each.
  static void ClearCache();
  static std::string RetrieveFromCache(const std::string& key);

  static bool ExistInRam(const std::string& key);
  static bool ExistInCache(const std::string& key);
  static bool Exist(const std::string& key) { return ExistInRam(key) || ExistInCache(key); }
  static std::string DataCacheKey(const std::string& key) { return "user_data_" + key; }

  // INT_MAX switches the trigger off instead.
  static void SetMaxTimePush(int seconds);
  static void SetMaxSetPush(int count);
  static void DisableTimePush() { TimePushEnabled = false; }
  static void DisableSetPush() { SetPushEnabled = false; }

  // Writes since the last send, and when it happened (tests move it back instead of waiting).
  static int CurrentNbSet() { return Instance()._currentNbSet; }
  static std::chrono::system_clock::time_point LastPushDateTime() { return Instance()._lastPushDateTime; }
  static void SetLastPushDateTime(std::chrono::system_clock::time_point when) { Instance()._lastPushDateTime = when; }
  // No instance and the default push settings, as at launch.
  static void ResetForTests();

 private:
  DataSave();
  static DataSave& Instance();
  static void SetText(const std::string& key, const std::string& text);
  static std::string GetText(const std::string& key);
  static void CacheKeys(bool keepOnLogout);
  static void Remember(const std::string& key, bool keepOnLogout);

  std::vector<std::string> _cachedKey;
  std::map<std::string, std::string> _cachedData;
  int _currentNbSet = 0;
  std::chrono::system_clock::time_point _lastPushDateTime = std::chrono::system_clock::now();

  static inline std::unique_ptr<DataSave> _Instance;
};

}  // namespace sdk
