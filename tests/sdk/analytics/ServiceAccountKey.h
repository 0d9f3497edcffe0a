#pragma once

#include <filesystem>
#include <string>

namespace analytics_testing {

// A service account's RSA key and certificate, made once per test program,
// packed as PKCS #12 files the way the game's deployment would ship them.
class ServiceAccountKey {
 public:
  static inline const std::string EMAIL = "events@vantor-api.iam.gserviceaccount.com";
  static inline const std::string PASSWORD = "qwertyuiop";

  static const ServiceAccountKey& Get();

  std::string certificatePem;
  // The PKCS #12 bytes: legacy (RC2-40 / 3DES with SHA-1, as `openssl
  // pkcs12 -export -legacy` packs) and the modern default (AES-256).
  std::string legacyP12;
  std::string modernP12;

 private:
  ServiceAccountKey();
};

// A resource folder for a test: every entry of the repository's resources
// linked in, with packaged/PubSubGCP/vantor-api.p12 holding `keyFile` when
// given. Resources point at it while it lives.
class ResourcesWithKey {
 public:
  ResourcesWithKey(const std::filesystem::path& folder, const std::string* keyFile);
  ~ResourcesWithKey();
};

}  // namespace analytics_testing
