/*
 * Answers questions about the other side of a contact by asking its collider, which must not be
 * null here.
 */
#include "engine/physics/Collision.h"

#include <stdexcept>
#include <string>

#include "engine/physics/Collider.h"

namespace engine {

GameObject& Collision::gameObject() const { return collider->gameObject(); }

Transform& Collision::transform() const { return collider->transform(); }

Rigidbody* Collision::rigidbody() const { return collider->attachedRigidbody(); }

const ContactPoint& Collision::GetContact(int index) const {
  if (index < 0 || index >= contactCount()) {
    // The message gives the index and the count, such as "contact 2 of 2".
    throw std::out_of_range("contact " + std::to_string(index) + " of " + std::to_string(contactCount()));
  }
  return contacts[static_cast<size_t>(index)];
}

}  // namespace engine
