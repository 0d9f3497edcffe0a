#pragma once

namespace engine {
class Scene;
}

namespace game {

// Registers every game class and the engine classes the game's scene and
// templates name. Safe to call more than once.
void RegisterGameTypes();

// Loads the game's one scene ("Scenes/Pitch" in the resource folder): the
// loader an engine boots with.
void LoadGameScene(engine::Scene& scene);

}  // namespace game
