#pragma once

#include <stdexcept>

namespace platform {

// Input that a cryptographic operation refuses (a wrong length, bad padding,
// text that is not Base64) or a failure of the random source.
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
