/*
 * Selects, caches and updates applications on top of ApplicationSettings. The selection is held
 * twice, as the object in the Application member and as the slug in the settings, and
 * SelectApplication and DeselectApplication change both. UpdateApplication changes the cached
 * record first and then posts it to the backend.
 */
#include "sdk/cloud/ApplicationController.h"

#include <stdexcept>

#include "sdk/cloud/ApplicationSettings.h"
#include "sdk/cloud/RequestHandler.h"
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
  // The sdk:: prefix is needed because the member named Application hides the class in here.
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
  // The settings receive JSON text, so later changes to the object reach them only when it is
  // cached again.
  settings->Set(slug, json.ToString());
  // False leaves the current selection alone; it does not clear it.
  if (selected) settings->selectedApplication = slug;
}

void ApplicationController::DeselectApplication() {
  Application.reset();
  ApplicationSettings::Get()->selectedApplication.reset();
}

void ApplicationController::RemoveAllApplications() { ApplicationSettings::Get()->RemoveAllApplications(); }

platform::Promise<std::shared_ptr<Application>> ApplicationController::UpdateApplication(
    const platform::JsonNode& data, std::shared_ptr<const FormFile> file) {
  using Result = platform::Promise<std::shared_ptr<sdk::Application>>;
  Application = GetSelectedApplication();
  if (!Application) {
    return Result::Rejected(std::make_exception_ptr(std::logic_error("UpdateApplication: no application is selected")));
  }
  // The callback keeps this object even if another selection replaces the member before the answer
  // arrives.
  std::shared_ptr<sdk::Application> application = Application;
  // Loading resets fields that data leaves out, except the version and build numbers, so data has
  // to be a full record.
  application->Init(data);
  CacheApp(*application, false, true);
  platform::JsonNode json = application->ToJSON();
  json.Remove("iosAppId");
  return RequestHandler::PostAsAdmin("/app-admin/application/update", std::nullopt, json, true, true, false, file)
      .Then([application](const APIResponse&) { return application; });
}

}  // namespace sdk
