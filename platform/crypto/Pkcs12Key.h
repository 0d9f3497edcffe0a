#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The private key of a PKCS #12 key file, for RSASSA-PKCS1-v1_5 signatures
// with SHA-256. Files packed with the legacy encryption (RC2-40 with SHA-1,
// as service-account key files are) and with the modern default both load:
// the first load makes OpenSSL's default and legacy providers available to
// the process (the legacy one only when it is installed).
class Pkcs12Key {
 public:
  // CryptoError "the key file cannot be opened (<reason>)" for bytes that
  // are not a PKCS #12 file, a wrong password, an unsupported encryption or
  // a file without a private key. The password never appears in the text.
  static Pkcs12Key Load(std::span<const uint8_t> file, std::string_view password);

  // The signature over `data`; CryptoError when signing fails.
  std::vector<uint8_t> SignSha256(std::span<const uint8_t> data) const;

 private:
  explicit Pkcs12Key(std::shared_ptr<void> key) : _key(std::move(key)) {}

  std::shared_ptr<void> _key;  // EVP_PKEY*
};

}  // namespace platform
