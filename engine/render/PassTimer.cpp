/*
 * Times passes as gaps between successive marks, so BeginFrame must come first to drop old passes
 * and set the start.
 */
#include "engine/render/PassTimer.h"

#include "engine/render/Gl.h"

namespace engine {

void PassTimer::BeginFrame() {
  _passes.clear();
  _last = std::chrono::steady_clock::now();
}

void PassTimer::Mark(const char* name, bool finishGl) {
  if (finishGl) glFinish();
  auto now = std::chrono::steady_clock::now();
  _passes.emplace_back(name, std::chrono::duration<double>(now - _last).count());
  _last = now;
}

}  // namespace engine
