#pragma once

#include <stdexcept>

namespace sdk {

// Stored text that does not have the form its reader expects. The message
// names the key.
class DataFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace sdk
