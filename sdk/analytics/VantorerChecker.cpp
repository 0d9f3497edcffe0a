#include "sdk/analytics/VantorerChecker.h"

#include <algorithm>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "sdk/content/LocalizedTextBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/ui/UiTypes.h"

namespace sdk {
namespace {

constexpr const char* kSettingsPath = "IsVantorer/IsVantorerSettings";

const bool g_resetRegistered = engine::StaticState::AddResetForTests(&VantorerChecker::ResetForTests);

}  // namespace

bool VantorerChecker::IsVantorer(const std::string& GameAccountId) {
  // The enum's order carries the rule: Editor (-1), Debug (0) and Test (1) lie below Store (2) and
  // pass with any account, while Store and Unknown (9999) go on to the account list. A new source
  // has to be numbered with this comparison in mind.
  if (GetInstallSource() < InstallSource::Store) return true;
  return std::find(VantorerGameAccounts.begin(), VantorerGameAccounts.end(), GameAccountId) !=
         VantorerGameAccounts.end();
}

VantorerChecker::InstallSource VantorerChecker::GetInstallSource() {
  // Enforcement is tested before the install mode, so an enforced store install reports Debug and
  // passes IsVantorer.
  if (IsEnforcedOnAndroid()) return InstallSource::Debug;
  switch (engine::Application::platform().installMode) {
    case engine::InstallMode::Store:
      return InstallSource::Store;
    case engine::InstallMode::DeveloperBuild:
      return InstallSource::Debug;
    case engine::InstallMode::Adhoc:
      return InstallSource::Test;
    case engine::InstallMode::Editor:
      return InstallSource::Editor;
    default:
      return InstallSource::Unknown;
  }
}

bool VantorerChecker::IsEnforcedOnAndroid() { return Settings()->EnforceAndroid; }

std::shared_ptr<IsVantorerSettings> VantorerChecker::Settings() {
  if (_settings) return _settings;
  IsVantorerSettings::Register();
  try {
    _settings = engine::Resources::LoadAsset<IsVantorerSettings>(kSettingsPath);
    if (!_settings) {
      engine::Debug::LogWarning("[VantorerChecker] " +
                                (engine::Resources::root() / (std::string(kSettingsPath) + ".json")).string() +
                                " is missing; using the built-in settings (not enforced) instead");
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("[VantorerChecker] ") + kSettingsPath + ": " + e.what() +
                            "; using the built-in settings (not enforced) instead");
  }
  if (!_settings) _settings = std::make_shared<IsVantorerSettings>();
  return _settings;
}

void VantorerChecker::SetSettings(std::shared_ptr<IsVantorerSettings> settings) { _settings = std::move(settings); }

void VantorerChecker::ResetForTests() {
  _settings.reset();
  // The account list is a public static that a test may have changed, so it is built anew.
  VantorerGameAccounts = StaffGameAccounts();
}

void VantorerChecker::AddStartHook() {
  static const bool added = [] {
    engine::Engine::AddStartupHook(engine::StartupPhase::BeforeSceneLoad, OnGameStart);
    return true;
  }();
  (void)added;
}

void VantorerChecker::OnGameStart() {
  if (!IsEnforcedOnAndroid()) return;
  engine::RegisterUiTypes();  // the scene loader has not registered them yet
  LocalizedTextBehaviour::Register();  // the banner's text is translated
  engine::GameObject& warning = engine::Object::Instantiate(*engine::Resources::LoadTemplate(AndroidWarningTemplate),
                                                            {}, engine::Quaternion::identity());
  engine::Engine::Current().scene().DontDestroyOnLoad(warning);
}

}  // namespace sdk
