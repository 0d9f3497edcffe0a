/*
 * Makes a throwaway RSA key with a self-signed certificate and keeps it as PEM text and as two
 * PKCS #12 packings, then lets a test place such bytes in a temporary resource folder. Get builds
 * the key on first use and shares it; ResourcesWithKey redirects the resource root from its
 * constructor to its destructor.
 */
#include "ServiceAccountKey.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <fstream>
#include <stdexcept>

#include "engine/core/Resources.h"

namespace analytics_testing {
namespace {

std::string Pack(EVP_PKEY* key, X509* certificate, bool legacy) {
  const std::string password = ServiceAccountKey::PASSWORD;
  // Zero leaves the choice of cipher to OpenSSL; the legacy packing names the old algorithms
  // outright.
  const int keyNid = legacy ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : 0;
  const int certNid = legacy ? NID_pbe_WithSHA1And40BitRC2_CBC : 0;
  PKCS12* p12 = PKCS12_create(password.c_str(), "privatekey", key, certificate, nullptr, keyNid, certNid, 0, 0, 0);
  if (!p12) throw std::runtime_error("PKCS12_create failed");
  unsigned char* bytes = nullptr;
  // Given a null pointer, i2d_PKCS12 allocates the buffer itself, hence the OPENSSL_free. The
  // length is passed on because the bytes may contain zeros.
  int length = i2d_PKCS12(p12, &bytes);
  std::string packed(reinterpret_cast<char*>(bytes), static_cast<size_t>(length));
  OPENSSL_free(bytes);
  PKCS12_free(p12);
  return packed;
}

}  // namespace

const ServiceAccountKey& ServiceAccountKey::Get() {
  static const ServiceAccountKey key;  // RSA generation is slow: once per program
  return key;
}

ServiceAccountKey::ServiceAccountKey() {
  // Loading any provider by hand stops OpenSSL from loading the default one implicitly, so both
  // are named.
  OSSL_PROVIDER_load(nullptr, "default");
  OSSL_PROVIDER_load(nullptr, "legacy");  // RC2 packing
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* certificate = X509_new();
  // Versions count from zero: 2 means X.509 v3.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 7);
  // Valid from a minute ago, so a small clock difference does not matter, until a day ahead.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600 * 24);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(EMAIL.c_str()), -1, -1,
                             0);
  X509_set_issuer_name(certificate, name);
  // Signing comes last because the signature covers all the fields set above.
  X509_sign(certificate, key, EVP_sha256());
  BIO* pem = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(pem, certificate);
  char* data = nullptr;
  long size = BIO_get_mem_data(pem, &data);
  // The data belongs to the BIO and must be copied before BIO_free.
  certificatePem.assign(data, static_cast<size_t>(size));
  BIO_free(pem);
  legacyP12 = Pack(key, certificate, true);
  modernP12 = Pack(key, certificate, false);
  X509_free(certificate);
  EVP_PKEY_free(key);
}

ResourcesWithKey::ResourcesWithKey(const std::filesystem::path& folder, const std::string* keyFile) {
  const std::filesystem::path source = FOOTBALL_SOURCE_DIR "/resources";
  for (const auto& entry : std::filesystem::directory_iterator(source)) {
    // "packaged" is not linked: the key would otherwise be written through the link into the
    // repository. Its other contents are therefore absent from the test's folder.
    if (entry.path().filename() != "packaged") std::filesystem::create_directory_symlink(entry.path(), folder / entry.path().filename());
  }
  std::filesystem::create_directories(folder / "packaged" / "PubSubGCP");
  // With a null keyFile the folder exists but holds no key file.
  if (keyFile) {
    std::ofstream out(folder / "packaged" / "PubSubGCP" / "vantor-api.p12", std::ios::binary);
    out << *keyFile;
  }
  engine::Resources::SetRoot(folder);
}

// Goes back to the repository's resources, not to whichever root was set before.
ResourcesWithKey::~ResourcesWithKey() { engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources"); }

}  // namespace analytics_testing
