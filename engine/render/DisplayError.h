#pragma once

#include <stdexcept>

namespace engine {

// No window can be opened: no display to connect to, or no OpenGL 3.3 core
// context on it. The game then runs headless.
class DisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
