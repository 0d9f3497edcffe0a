#pragma once

#include "sdk/services/ServicesManager.h"

namespace sdk {

class IdfaManager;
class AnalyticsCenter;

// One typed getter per service that the settings asset lists. They are
// templates only so that this header needs no analytics header: a getter is
// compiled where it is called, with its service's class in view.
class ServicesManagerGettersGenerated {
 public:
  template <class T = IdfaManager>
  static T* GetIdfaManager(const ServicesManager& manager) {
    return manager.GetService<T>();
  }
  template <class T = AnalyticsCenter>
  static T* GetAnalyticsCenter(const ServicesManager& manager) {
    return manager.GetService<T>();
  }
};

}  // namespace sdk
