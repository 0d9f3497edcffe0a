// A PKCS #12 key file with its password: the first byte is the password's
// length, the password follows, the rest is the file. What loads signs, or
// is refused with the loader's own message.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "FuzzSetup.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/Pkcs12Key.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  if (size == 0) return 0;
  size_t length = std::min<size_t>(data[0], size - 1);
  std::string_view password = fuzz::Text(data + 1, length);
  std::span<const uint8_t> file(data + 1 + length, size - 1 - length);
  try {
    platform::Pkcs12Key key = platform::Pkcs12Key::Load(file, password);
    if (key.SignSha256(file).empty()) std::abort();
  } catch (const platform::CryptoError& e) {
    // A key of another kind may load and then fail to sign: also a refusal.
    std::string_view what = e.what();
    if (!what.starts_with("the key file cannot be opened (") && !what.starts_with("signing failed (")) std::abort();
  }
  return 0;
}
