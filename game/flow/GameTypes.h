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

// Loads the game's one scene: the loader an engine boots with.
void LoadGameScene(engine::Scene& scene);

}  // namespace game
