// The save encryption's cost: Rijndael-256-CBC against OpenSSL's AES-256-CBC
// on the same buffer, and Encrypt of a short text against the one key
// derivation inside it. The ratios follow the table.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/crypto/Pbkdf2.h"
#include "platform/crypto/Rijndael256.h"
#include "sdk/data/VantorEncryption.h"

namespace {

constexpr size_t kBufferBytes = 1 << 20;

// Both cipher benchmarks read this one buffer, filled on the first call and kept for the process,
// so their throughputs compare the same input.
const std::vector<uint8_t>& Buffer() {
  static const std::vector<uint8_t> buffer(kBufferBytes, 0x5A);
  return buffer;
}

void Rijndael256CbcEncrypt(benchmark::State& state) {
  // The key goes in before the loop, so each iteration times EncryptCbc alone.
  platform::Rijndael256 cipher(platform::Rijndael256::Key{1, 2, 3});
  const platform::Rijndael256::Block iv{4, 5, 6};
  for (auto _ : state) benchmark::DoNotOptimize(cipher.EncryptCbc(iv, Buffer()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(Rijndael256CbcEncrypt)->Unit(benchmark::kMicrosecond);

void OpenSslAes256CbcEncrypt(benchmark::State& state) {
  const unsigned char key[32] = {1, 2, 3}, iv[16] = {4, 5, 6};
  // The buffer is a whole number of 16-byte AES blocks, so OpenSSL's default padding adds one more
  // full block: 1,048,576 bytes in give 1,048,592 out.
  std::vector<unsigned char> out(kBufferBytes + 16);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    int written = 0, last = 0;
    // EVP_EncryptFinal_ex ends a message, so the context is set up again before the next one; that
    // set-up is part of the measured time.
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key, iv);
    EVP_EncryptUpdate(context, out.data(), &written, Buffer().data(), static_cast<int>(kBufferBytes));
    EVP_EncryptFinal_ex(context, out.data() + written, &last);
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(context);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(OpenSslAes256CbcEncrypt)->Unit(benchmark::kMicrosecond);

void Encrypt100ByteText(benchmark::State& state) {
  const std::string text(100, 'c');
  for (auto _ : state) benchmark::DoNotOptimize(sdk::VantorEncryption::Encrypt(text));
}
BENCHMARK(Encrypt100ByteText)->Unit(benchmark::kMicrosecond);

void Pbkdf2HmacSha1Derivation(benchmark::State& state) {
  const std::vector<uint8_t> salt(32, 7);
  for (auto _ : state) {
    // A 32-byte key needs two 20-byte SHA-1 blocks, so PBKDF2 runs the whole iteration count
    // twice.
    benchmark::DoNotOptimize(platform::Pbkdf2::HmacSha1("Xq7#vT2!mP9@kL4$wR6%nB8^cF3&zH5*", salt,
                                                        sdk::VantorEncryption::DerivationIterations, 32));
  }
}
BENCHMARK(Pbkdf2HmacSha1Derivation)->Unit(benchmark::kMicrosecond);

// The console table, then the two ratios from the same runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Aggregate rows such as mean and median are skipped. Times come in each benchmark's own
      // unit, microseconds for the four here, and a repeated run overwrites the one before.
      if (run.run_type == Run::RT_Iteration) _microseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // A benchmark left out by a filter gives 0, which makes the checks below drop its ratio rather
    // than divide by zero.
    auto time = [&](const char* name) { return _microseconds.count(name) ? _microseconds[name] : 0.0; };
    const double rijndael = time("Rijndael256CbcEncrypt"), aes = time("OpenSslAes256CbcEncrypt");
    const double encrypt = time("Encrypt100ByteText"), derive = time("Pbkdf2HmacSha1Derivation");
    if (rijndael > 0 && aes > 0) {
      // Bytes per microsecond equal MB/s: 1,048,576 bytes in 2,000 us are 524.3 MB/s. Throughput
      // is the inverse of time, so Rijndael/AES is the AES time over the Rijndael time: 500 us
      // over 2,000 us gives 0.250.
      std::printf("cipher: Rijndael-256-CBC %.1f MB/s, AES-256-CBC %.1f MB/s, Rijndael/AES throughput %.3f"
                  " (no target)\n",
                  kBufferBytes / rijndael, kBufferBytes / aes, aes / rijndael);
    }
    if (encrypt > 0 && derive > 0) {
      std::printf("Encrypt(100 bytes) %.1f us, PBKDF2-HMAC-SHA1 %.1f us, ratio %.3f (target <= 1.2)\n", encrypt,
                  derive, encrypt / derive);
    }
  }

 private:
  std::map<std::string, double> _microseconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
