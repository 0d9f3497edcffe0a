#include "platform/crypto/Pkcs12Key.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <mutex>

#include "platform/crypto/CryptoError.h"

namespace platform {
namespace {

// Loading one provider by hand turns off the automatic default, which RSA
// signing and TLS need, so both are loaded. They stay for the process's
// life, held here so that a leak checker sees them in use.
OSSL_PROVIDER* g_defaultProvider = nullptr;
OSSL_PROVIDER* g_legacyProvider = nullptr;

void LoadProviders() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_defaultProvider = OSSL_PROVIDER_load(nullptr, "default");
    g_legacyProvider = OSSL_PROVIDER_load(nullptr, "legacy");  // absent: modern key files still load
    ERR_clear_error();
  });
}

// Takes the newest entry of the thread's error queue and empties the queue, so a later failure
// cannot report this one.
std::string LastError() {
  unsigned long code = ERR_peek_last_error();
  char text[256] = "unknown error";
  if (code != 0) ERR_error_string_n(code, text, sizeof(text));
  ERR_clear_error();
  return text;
}

}  // namespace

Pkcs12Key Pkcs12Key::Load(std::span<const uint8_t> file, std::string_view password) {
  LoadProviders();
  const unsigned char* cursor = file.data();
  PKCS12* p12 = d2i_PKCS12(nullptr, &cursor, static_cast<long>(file.size()));
  if (!p12) throw CryptoError("the key file cannot be opened (" + LastError() + ")");
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  // PKCS12_parse wants a zero-terminated password, which a string_view does not promise.
  const std::string pass(password);
  const int parsed = PKCS12_parse(p12, pass.c_str(), &key, &certificate, nullptr);
  PKCS12_free(p12);
  X509_free(certificate);
  // A file can parse and still hold no private key, so both are tested.
  if (!parsed || !key) {
    EVP_PKEY_free(key);
    throw CryptoError("the key file cannot be opened (" + LastError() + ")");
  }
  // Copies of the object share the one key, freed with the last of them.
  return Pkcs12Key(std::shared_ptr<void>(key, [](void* k) { EVP_PKEY_free(static_cast<EVP_PKEY*>(k)); }));
}

std::vector<uint8_t> Pkcs12Key::SignSha256(std::span<const uint8_t> data) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  size_t length = 0;
  std::vector<uint8_t> signature;
  // With no buffer, EVP_DigestSign only reports the largest size the signature can take; the
  // second call writes it and sets the true length.
  bool ok = context && EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, static_cast<EVP_PKEY*>(_key.get())) == 1 &&
            EVP_DigestSign(context, nullptr, &length, data.data(), data.size()) == 1;
  if (ok) {
    signature.resize(length);
    ok = EVP_DigestSign(context, signature.data(), &length, data.data(), data.size()) == 1;
    signature.resize(length);
  }
  EVP_MD_CTX_free(context);
  if (!ok) throw CryptoError("signing failed (" + LastError() + ")");
  return signature;
}

}  // namespace platform
