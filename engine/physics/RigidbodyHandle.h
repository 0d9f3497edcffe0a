#pragma once

// The Bullet body behind a Rigidbody, for the physics sources only: the
// component's header names the handle, never a Bullet type.

#include <btBulletDynamicsCommon.h>

namespace engine {

struct RigidbodyHandle final : btRigidBody {
  using btRigidBody::btRigidBody;
};

}  // namespace engine
