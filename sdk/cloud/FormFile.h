#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Sprite.h"
#include "engine/core/Texture2D.h"

namespace sdk {

// The one file a form POST may carry, sent as the part named "file".
class FormFile {
 public:
  // Without a MIME type it follows the name's extension (see MimeTypeOf).
  FormFile(std::vector<uint8_t> bytes, std::string name, std::optional<std::string> mimeType = std::nullopt);
  // Reads the file with GetBytes; Bytes stays absent when it cannot be read.
  // Without a name, the last "/"-separated part of the path.
  FormFile(std::string path, std::optional<std::string> name);
  // The PNG encoding of the whole texture, or of the sprite's region.
  FormFile(const engine::Texture2D& texture, std::string name);
  FormFile(const engine::Sprite& sprite, std::string name);

  std::optional<std::string> Path;
  std::optional<std::vector<uint8_t>> Bytes;
  std::string Name;
  std::optional<std::string> MimeType;

  // "png" -> "image/png", "json" -> "text/json", "assetbundle" -> "text",
  // from the text after the name's last "." (the whole name without one);
  // anything else has none.
  static std::optional<std::string> MimeTypeOf(const std::string& name);
  // The whole file, or absent (the failure logged) when it cannot be read.
  static std::optional<std::vector<uint8_t>> GetBytes(const std::string& path);
};

}  // namespace sdk
