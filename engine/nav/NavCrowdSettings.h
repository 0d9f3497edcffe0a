#pragma once

class dtCrowd;
struct dtCrowdAgentParams;

namespace engine {

class NavAgent;

// How NavWorld sets up its Detour crowd and each agent on it, in one place so
// that what measures the crowd against bare Detour sets up the same one.
class NavCrowdSettings {
 public:
  static constexpr int kInitialCapacity = 64;
  // Sizes the crowd's neighbour grid; larger agents still work, a little slower.
  static constexpr float kMaxAgentRadius = 2.0f;
  static constexpr int kMaxQueryNodes = 2048;
  // How far from the mesh a placed agent or a destination may be.
  static constexpr float kPlacementExtents[3] = {2.0f, 4.0f, 2.0f};

  // The crowd's parameters for this agent (its userData is the agent).
  static void FillAgentParams(NavAgent& agent, dtCrowdAgentParams& params);
  // The obstacle avoidance every agent uses.
  static void ConfigureAvoidance(dtCrowd& crowd);
};

}  // namespace engine
