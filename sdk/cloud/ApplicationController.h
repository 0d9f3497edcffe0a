#pragma once

#include <memory>
#include <string>

#include "platform/json/JsonNode.h"
#include "sdk/cloud/Application.h"

namespace sdk {

// Which application of the catalogue this game is, over ApplicationSettings.
// Main thread only.
class ApplicationController {
 public:
  // The current record: absent until selected.
  static inline std::shared_ptr<sdk::Application> Application;

  // Reads the selected application (and discards it).
  static void Init(bool isAdmin);
  static std::shared_ptr<sdk::Application> GetSelectedApplication();
  static std::shared_ptr<sdk::Application> GetOne(const std::string& slug);
  // The cached application `slug` becomes the current and selected one;
  // absent when it is not cached.
  static std::shared_ptr<sdk::Application> SelectApplication(const std::string& slug);
  // Stores the application under its slug with the key store password
  // emptied; `selected` also selects it. Saving the asset is the editor's
  // business: at run time `save` changes nothing.
  static void CacheApp(const sdk::Application& application, bool selected, bool save);
  static void CacheApp(const platform::JsonNode& json, bool selected, bool save);
  static void DeselectApplication();
  static void RemoveAllApplications();
};

}  // namespace sdk
