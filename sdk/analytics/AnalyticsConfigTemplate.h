#pragma once

#include <string>

#include "engine/core/Asset.h"

namespace sdk {

// Base of each provider's configuration. Subclasses set the provider name and
// the defaults of the two flags in their constructors; the designer values of
// the analytics configuration asset override those defaults.
class AnalyticsConfigTemplate : public engine::Asset {
 public:
  const std::string& Name() const { return name; }
  const std::string& LinkToMenu() const { return linkToMenu; }
  // The provider receives gameplay events and user properties.
  bool UseForGamePlay() const { return useForGamePlay; }
  // The provider receives user-acquisition events.
  bool UseForUA() const { return useForUA; }

  static void Register();

 protected:
  std::string name;
  std::string linkToMenu;  // an editor menu path, unused at run time
  bool useForGamePlay = false;
  bool useForUA = false;
};

}  // namespace sdk
