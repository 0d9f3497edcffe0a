/*
 * Turns session, menu and connection state into gameplay events sent through the hub. Opening or
 * closing a menu first runs Init, which counts the session once per process. The open menu's name
 * is kept in the hub, while the time it opened is kept here, and the two are updated together in
 * OpenMenu.
 */
#include "sdk/analytics/CommonEvents.h"

#include "engine/core/Application.h"
#include "engine/core/StaticState.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/ProvidersNaming.h"
#include "sdk/data/DataCache.h"
#include "sdk/services/GameTimer.h"

namespace sdk {
namespace {

const bool g_resetRegistered = engine::StaticState::AddResetForTests(&CommonEvents::ResetForTests);

AnalyticsCenter& Hub() { return AnalyticsCenter::RequireService("CommonEvents"); }

std::string ReachabilityName(engine::NetworkReachability reachability) {
  switch (reachability) {
    case engine::NetworkReachability::NotReachable:
      return "NotReachable";
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value outside the three enumerators.
  return "NotReachable";
}

}  // namespace

void CommonEvents::Init() {
  if (_alreadyInit) return;
  _alreadyInit = true;
  // A stored count of 4 becomes 5; without one, the fallback 0 makes this session 1.
  _sessionCount = DataCache::GetJSONObject(CACHE_KEY)["sessionCount"].AsInt(0) + 1;
  // Saved before the events, which throw when there is no hub, so the count is already stored by
  // then.
  Save();
  Reachability();
  SessionCountEvent();
}

void CommonEvents::OpenMenu(const std::string& menu) {
  Init();
  AnalyticsCenter& hub = Hub();
  // Must come before the time is overwritten, since CloseMenu measures from it: a menu opened at
  // 10 s and replaced at 14.5 s reports 4.5.
  if (!hub.lastOpenedMenuName.empty()) CloseMenu(hub.lastOpenedMenuName);
  hub.lastOpenedMenuName = menu;
  _lastOpenedMenuTime = GameTimer::GetTime();
  hub.SendGamePlayEvent("open menu", 1, {{"name", menu}});
}

void CommonEvents::CloseMenu(const std::string& menu) {
  Init();
  const float open = GameTimer::GetTime() - _lastOpenedMenuTime;
  Hub().SendGamePlayEvent("close menu", open, {{"name", menu}, {"time", open}});
}

void CommonEvents::Reachability() {
  Hub().SendGamePlayEvent("reachability", 1,
                          {{"status", ReachabilityName(engine::Application::platform().internetReachability)}});
}

void CommonEvents::SessionCountEvent() {
  AnalyticsCenter& hub = Hub();
  hub.SendEvent("session count", AnalyticsCenter::GetGamePlayProviders(ProvidersNaming::AMPLITUDE),
                static_cast<float>(_sessionCount), {});
  hub.SetUserProperty("session count", _sessionCount,
                      AnalyticsCenter::GetGamePlayProviders(ProvidersNaming::AMPLITUDE));
}

void CommonEvents::SessionTimeEvent() { Hub().SendGamePlayEvent("session time", GameTimer::GetTime()); }

void CommonEvents::Save() {
  platform::JsonNode record;
  record.Set("sessionCount", _sessionCount);
  DataCache::CacheJSONObject(CACHE_KEY, record, -1, TIME_UNIT::Milliseconds, true);
}

// Clears only the values in memory; the cached record is not touched here, and the next Init reads
// it again.
void CommonEvents::ResetForTests() {
  _sessionCount = 0;
  _alreadyInit = false;
  _lastOpenedMenuTime = 0;
}

}  // namespace sdk
