#pragma once

namespace engine {
class Renderer;
}

// The game's look, registered with the renderer: the "PitchStripes" texture
// (see PitchTexture), the unit poses (see UnitPose) and the meshes the scene
// and the unit templates name, sized so that an object at the content's scale
// matches its collider: "Pitch" (the ground of a 30 × 20 pitch, unscaled),
// "PitchSurround" (plain grass around it out to the horizon), "Ball" (a
// sphere one unit across), "GoalNet" (a see-through box of net), "GoalFrame"
// (a goal one unit wide, mouth facing -z, net behind it) and the units
// "UnitNormal", "UnitHeavy" and "UnitLight": bodies with a head, feet at the
// origin, facing +z, built for their root's scale (0.5, 0.7, 0.4).
class FootballLook {
 public:
  static void Register(engine::Renderer& renderer);
};
