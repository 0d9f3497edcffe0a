// Stand-in for the raw store access that DataCache shares with its typed
// values, until the preference store (engine/prefs) is in this branch: the
// same operations over an in-process table, which lasts for the run only.
#include <chrono>
#include <map>
#include <mutex>

#include "sdk/data/DataCache.h"

namespace sdk {
namespace {

struct StandInStore {
  std::mutex lock;  // guards values
  std::map<std::string, std::string> values;
};

StandInStore& Store() {
  static StandInStore store;
  return store;
}

}  // namespace

std::string DataCache::GetCacheKey(const std::string& key, Environment environment) {
  ENVIRONMENT env = environment.value_or(ENVIRONMENT::PRODUCTION);
  if (env == ENVIRONMENT::PRODUCTION || key == "WORKSPACE_SETTINGS" || key == "SYMBOLS") return key;
  return "LOCAL_" + key;
}

bool DataCache::HasDataKey(const std::string& key, Environment environment) {
  std::lock_guard guard(Store().lock);
  return Store().values.contains(GetCacheKey(key, environment));
}

std::string DataCache::GetData(const std::string& key, Environment environment) {
  std::lock_guard guard(Store().lock);
  auto it = Store().values.find(GetCacheKey(key, environment));
  return it == Store().values.end() ? std::string() : it->second;
}

void DataCache::StoreData(const std::string& key, const std::string& text, Environment environment) {
  std::lock_guard guard(Store().lock);
  Store().values[GetCacheKey(key, environment)] = text;
}

void DataCache::DeleteData(const std::string& key, Environment environment) {
  std::lock_guard guard(Store().lock);
  Store().values.erase(GetCacheKey(key, environment));
}

int64_t DataCache::GetTimeStamp() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace sdk
