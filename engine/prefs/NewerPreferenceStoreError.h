#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// The store file was written by a newer version of the game: it is left as it
// is, and the start stops rather than lose what the newer version saved.
class NewerPreferenceStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
