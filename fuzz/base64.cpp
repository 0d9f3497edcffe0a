// Base64 text from outside: what decodes encodes to text that decodes to the
// same bytes. Non-canonical trailing bits are accepted (other encoders write
// them), so the text itself need not come back.
#include <cstdint>
#include <cstdlib>

#include "FuzzSetup.h"
#include "platform/crypto/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto decoded = platform::Base64::Decode(fuzz::Text(data, size));
  if (!decoded) return 0;
  auto again = platform::Base64::Decode(platform::Base64::Encode(*decoded));
  if (!again || *again != *decoded) std::abort();
  return 0;
}
