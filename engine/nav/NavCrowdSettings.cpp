#include "engine/nav/NavCrowdSettings.h"

#include <recastnavigation/DetourCrowd.h>

#include "engine/nav/NavAgent.h"

namespace engine {

void NavCrowdSettings::FillAgentParams(NavAgent& agent, dtCrowdAgentParams& p) {
  p = {};
  p.radius = agent.radius();
  p.height = agent.height();
  p.maxAcceleration = agent.acceleration();
  p.maxSpeed = agent.speed();
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  // Agents steer around each other (obstacle avoidance) but are not pushed
  // apart: the crowd's separation acts over the whole query range and would
  // keep two agents heading for the same point (a ball) from reaching it.
  p.separationWeight = 0;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  p.userData = &agent;
}

void NavCrowdSettings::ConfigureAvoidance(dtCrowd& crowd) {
  dtObstacleAvoidanceParams avoidance = *crowd.getObstacleAvoidanceParams(0);
  avoidance.adaptiveDivs = 7;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 3;
  crowd.setObstacleAvoidanceParams(0, &avoidance);
}

}  // namespace engine
