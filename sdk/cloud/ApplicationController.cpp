#include "sdk/cloud/ApplicationController.h"

#include "sdk/cloud/ApplicationSettings.h"
#include "sdk/cloud/WorkspaceSettings.h"

namespace sdk {

void ApplicationController::Init(bool) { GetSelectedApplication(); }

std::shared_ptr<Application> ApplicationController::GetSelectedApplication() {
  return ApplicationSettings::Get()->GetSelectedApplication();
}

std::shared_ptr<Application> ApplicationController::GetOne(const std::string& slug) {
  return ApplicationSettings::Get()->GetApplication(slug, nullptr);
}

std::shared_ptr<Application> ApplicationController::SelectApplication(const std::string& slug) {
  std::shared_ptr<sdk::Application> found = GetOne(slug);
  if (!found) return nullptr;
  Application = found;
  CacheApp(*found, true, true);
  WorkspaceSettings::Get();
  return found;
}

void ApplicationController::CacheApp(const sdk::Application& application, bool selected, bool save) {
  CacheApp(application.ToJSON(), selected, save);
}

void ApplicationController::CacheApp(const platform::JsonNode& json, bool selected, bool) {
  const std::string slug = json["slug"].AsString();
  std::shared_ptr<ApplicationSettings> settings = ApplicationSettings::Get();
  settings->Set(slug, json.ToString());
  if (selected) settings->selectedApplication = slug;
}

void ApplicationController::DeselectApplication() {
  Application.reset();
  ApplicationSettings::Get()->selectedApplication.reset();
}

void ApplicationController::RemoveAllApplications() { ApplicationSettings::Get()->RemoveAllApplications(); }

}  // namespace sdk
