#pragma once

#include <cstdint>
#include <string>

namespace sdk {

// The subsystem that writes a tagged line; its tag is its name in lower case.
enum class LogSource : int32_t {
  ABTesting = 0,
  Ads = 1,
  Analytics = 2,
  ChestRoom = 3,
  CrossPromotion = 4,
  GDPR = 5,
  IAP = 6,
  Notifications = 7,
  PatternManager = 8,
  PopupsManager = 9,
  Sequence = 10,
  Shell = 11,
  Shop = 12,
  Web = 13,
};

inline constexpr LogSource kAllLogSources[] = {
    LogSource::ABTesting, LogSource::Ads,           LogSource::Analytics,      LogSource::ChestRoom,
    LogSource::CrossPromotion, LogSource::GDPR,     LogSource::IAP,            LogSource::Notifications,
    LogSource::PatternManager, LogSource::PopupsManager, LogSource::Sequence,  LogSource::Shell,
    LogSource::Shop,      LogSource::Web,
};

// "ABTesting" for LogSource::ABTesting; the number for a value outside the list.
std::string LogSourceName(LogSource source);

}  // namespace sdk
