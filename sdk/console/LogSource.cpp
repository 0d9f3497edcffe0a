/*
 * Gives each log source its name, spelled as in the enum; ShellLog lowercases the result to form a
 * line's tag.
 */
#include "sdk/console/LogSource.h"

namespace sdk {

std::string LogSourceName(LogSource source) {
  // Without a default label, a compiler that checks enum switches can warn when a new source has
  // no case here.
  switch (source) {
    case LogSource::ABTesting: return "ABTesting";
    case LogSource::Ads: return "Ads";
    case LogSource::Analytics: return "Analytics";
    case LogSource::ChestRoom: return "ChestRoom";
    case LogSource::CrossPromotion: return "CrossPromotion";
    case LogSource::GDPR: return "GDPR";
    case LogSource::IAP: return "IAP";
    case LogSource::Notifications: return "Notifications";
    case LogSource::PatternManager: return "PatternManager";
    case LogSource::PopupsManager: return "PopupsManager";
    case LogSource::Sequence: return "Sequence";
    case LogSource::Shell: return "Shell";
    case LogSource::Shop: return "Shop";
    case LogSource::Web: return "Web";
  }
  return std::to_string(static_cast<int32_t>(source));
}

}  // namespace sdk
