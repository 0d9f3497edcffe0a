/*
 * Declares the SDK's console commands, sets the console up on a scene and hides its floating
 * widgets on request. Install registers first, so the commands are already declared when SetUp
 * runs.
 */
#include "sdk/console/ingame/InGameConsoleAutoSetup.h"

#include "engine/console/Console.h"
#include "engine/console/ConsoleLogButton.h"
#include "engine/console/FrameRateCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "sdk/console/ingame/ConsoleDisplayer.h"
#include "sdk/console/ingame/EraseDataConsoleCommand.h"
#include "sdk/console/ingame/HideConsoleConsoleCommand.h"
#include "sdk/console/ingame/VantorSearchObjectCommand.h"
#include "sdk/services/MainThreadExecutor.h"

namespace sdk {

void InGameConsoleAutoSetup::Register() {
  ConsoleDisplayer::Register();
  EraseDataConsoleCommand::Register();
  HideConsoleConsoleCommand::Register();
  VantorSearchObjectCommand::Register();
}

void InGameConsoleAutoSetup::Install(engine::Scene& scene) {
  Register();
  engine::Console::Instance().SetUp(scene);
}

void InGameConsoleAutoSetup::HideAllConsoleRelatedStuff() {
  MainThreadExecutor::ExecuteInUpdate([] {
    // The engine is checked inside the queued action, not before queueing, because it may be gone
    // by the time the action runs.
    if (!engine::Engine::HasCurrent()) return;
    engine::Scene& scene = engine::Engine::Current().scene();
    if (auto* button = scene.FindObjectOfType<engine::ConsoleLogButton>()) button->gameObject().SetActive(false);
    if (auto* counter = scene.FindObjectOfType<engine::FrameRateCounter>()) counter->gameObject().SetActive(false);
  });
}

}  // namespace sdk
