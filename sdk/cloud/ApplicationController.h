#pragma once

#include <memory>
#include <string>

#include "platform/json/JsonNode.h"
#include "platform/promise/Promise.h"
#include "sdk/cloud/Application.h"
#include "sdk/cloud/FormFile.h"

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
  // The editor tool's write-back: loads `data` into the selected application
  // (members missing from it reset as Application's loading says), caches
  // it, and sends its JSON (without "iosAppId") as an administrator call to
  // "/app-admin/application/update". Resolves with the record; rejects with
  // the call's failure, or when no application is selected.
  static platform::Promise<std::shared_ptr<sdk::Application>> UpdateApplication(
      const platform::JsonNode& data, std::shared_ptr<const FormFile> file = nullptr);
  static void RemoveAllApplications();
};

}  // namespace sdk
