/*
 * Queues pointer events in arrival order for InputModule to take from the front.
 */
#include "engine/input/PointerSource.h"

namespace engine {

void PointerSource::Press(const Vector2& position) { _events.push_back({Kind::Press, position}); }

void PointerSource::Move(const Vector2& position) { _events.push_back({Kind::Move, position}); }

// The empty position is a placeholder that InputModule does not read.
void PointerSource::Release() { _events.push_back({Kind::Release, {}}); }

}  // namespace engine
