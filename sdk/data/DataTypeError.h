#pragma once

#include <stdexcept>

namespace sdk {

// A value read as another type than the one it was written with. The message
// names the key.
class DataTypeError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace sdk
