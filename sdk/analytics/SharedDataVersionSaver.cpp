/*
 * Copies the selected application's version and build number into SharedData. AddStartHook
 * registers SaveVersion as a startup hook, and SaveVersion builds its keys from Prefix.
 */
#include "sdk/analytics/SharedDataVersionSaver.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "sdk/cloud/ApplicationController.h"
#include "sdk/console/ShellLog.h"
#include "sdk/data/SharedData.h"

namespace sdk {

void SharedDataVersionSaver::AddStartHook() {
  // The initialiser of a local static runs once, so repeated calls add no second hook.
  static const bool added = [] {
    engine::Engine::AddStartupHook(engine::StartupPhase::AfterSceneLoad, SaveVersion);
    return true;
  }();
  (void)added;
}

void SharedDataVersionSaver::SaveVersion() {
  std::shared_ptr<Application> application = ApplicationController::GetSelectedApplication();
  if (!application) {
    ShellLog::LogError("The settings select no cached application: its version is not saved");
    return;
  }
  // Slug "game" with a bundle id ending in ".ota" gives "game.ota_version" and "game.ota_build",
  // apart from the keys of the plain build.
  const std::string prefix = Prefix(application->Slug.value_or(""), engine::Application::platform().identifier);
  SharedData::SetString(prefix + "_version", application->VersionNumber);
  SharedData::SetString(prefix + "_build", std::to_string(application->BuildNumber));
}

std::string SharedDataVersionSaver::Prefix(const std::string& slug, const std::string& bundleId) {
  return bundleId.ends_with(".ota") ? slug + ".ota" : slug;
}

}  // namespace sdk
