#include "platform/crypto/Base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace platform {

namespace {

// OpenSSL takes int lengths, so long inputs go through in whole groups.
constexpr size_t ChunkGroups = 1 << 20;

bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
  const size_t groups = (bytes.size() + 2) / 3;
  std::string text;
  text.reserve(groups * 4);
  std::vector<unsigned char> block(std::min(groups, ChunkGroups) * 4 + 1);
  for (size_t start = 0; start < bytes.size(); start += ChunkGroups * 3) {
    const size_t length = std::min(ChunkGroups * 3, bytes.size() - start);
    const int written = EVP_EncodeBlock(block.data(), bytes.data() + start, static_cast<int>(length));
    text.append(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(written));
  }
  return text;
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text) {
  // EVP_DecodeBlock reads "=" as zero bits wherever it stands and skips
  // surrounding blanks, so the shape is checked here.
  if (text.size() % 4 != 0) return std::nullopt;
  const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  if (!std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding), IsAlphabet)) return std::nullopt;

  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::vector<unsigned char> block(std::min(text.size() / 4, ChunkGroups) * 3);
  for (size_t start = 0; start < text.size(); start += ChunkGroups * 4) {
    const size_t length = std::min(ChunkGroups * 4, text.size() - start);
    const int written = EVP_DecodeBlock(block.data(), reinterpret_cast<const unsigned char*>(text.data() + start),
                                        static_cast<int>(length));
    if (written < 0) return std::nullopt;
    bytes.insert(bytes.end(), block.begin(), block.begin() + written);
  }
  // The decoder writes a zero byte for each "=".
  bytes.resize(bytes.size() - padding);
  return bytes;
}

}  // namespace platform
