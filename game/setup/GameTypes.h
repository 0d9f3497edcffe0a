#pragma once

namespace engine {
class Scene;
}

namespace game {

// Registers every game class and the engine classes the game's scene and
// templates name. Safe to call more than once.
void RegisterGameTypes();

// The game's one scene, relative to the resource folder.
inline constexpr const char* GameScenePath = "Scenes/Pitch.json";

// The ShellStaticData entry that holds the screens' translation file.
inline constexpr const char* GameTranslationsPath = "Localization/GameTexts";

// Loads the game's one scene: the loader an engine boots with.
void LoadGameScene(engine::Scene& scene);

// Loads the scene and builds every template it reaches (units, formations,
// effects, with their stats, animators and nested templates) in a scratch
// engine of its own, so that a missing or bad resource throws its LoadError
// before the saved progress is opened or touched. Needs no engine; leaves
// none current.
void CheckGameResources();

}  // namespace game
