#pragma once

#include <string>

namespace sdk {

// Provider names the SDK refers to without owning their provider.
class ProvidersNaming {
 public:
  static inline const std::string AMPLITUDE = "Amplitude";
  static inline const std::string G_QUANTIFLOW = "GoogleQuantiflow";
  // The development provider of editor runs; no provider of the app answers to it.
  static inline const std::string EDITOR = "EditorAnalytics";
};

}  // namespace sdk
