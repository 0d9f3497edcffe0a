/*
 * Gathers the bytes, name and MIME type of one upload from memory, a path, a texture or a sprite.
 * Whatever the source, the type comes from the name unless the caller gives one. An unreadable
 * path leaves Bytes absent, while a bad sprite throws.
 */
#include "sdk/cloud/FormFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "sdk/console/ShellLog.h"

namespace sdk {

// MimeTypeOf reads the member Name because the parameter has been moved from; this needs Name
// declared before MimeType.
FormFile::FormFile(std::vector<uint8_t> bytes, std::string name, std::optional<std::string> mimeType)
    : Bytes(std::move(bytes)), Name(std::move(name)), MimeType(mimeType ? std::move(mimeType) : MimeTypeOf(Name)) {}

// Path is declared before Bytes, so *Path is already set when GetBytes reads it.
FormFile::FormFile(std::string path, std::optional<std::string> name)
    : Path(std::move(path)), Bytes(GetBytes(*Path)) {
  Name = name ? std::move(*name) : Path->substr(Path->rfind('/') + 1);  // npos + 1 is 0: the whole path
  MimeType = MimeTypeOf(Name);
}

// The type follows the name and not the encoding: a texture named "shot" is PNG data with no MIME
// type.
FormFile::FormFile(const engine::Texture2D& texture, std::string name)
    : Bytes(texture.EncodeToPNG()), Name(std::move(name)), MimeType(MimeTypeOf(Name)) {}

namespace {

engine::Texture2D Region(const engine::Sprite& sprite) {
  if (!sprite.texture) throw std::invalid_argument("FormFile: the sprite has no texture");
  const engine::Texture2D& source = *sprite.texture;
  // Checked before copying, so GetPixel is not asked for pixels past the edge: x 60 with width 10
  // fails on a 64-wide texture.
  if (sprite.x < 0 || sprite.y < 0 || sprite.x + sprite.width > source.width() ||
      sprite.y + sprite.height > source.height()) {
    throw std::invalid_argument("FormFile: the sprite's region lies outside its texture");
  }
  engine::Texture2D region(sprite.width, sprite.height);
  for (int y = 0; y < sprite.height; ++y) {
    for (int x = 0; x < sprite.width; ++x) region.SetPixel(x, y, source.GetPixel(sprite.x + x, sprite.y + y));
  }
  return region;
}

}  // namespace

FormFile::FormFile(const engine::Sprite& sprite, std::string name) : FormFile(Region(sprite), std::move(name)) {}

std::optional<std::string> FormFile::MimeTypeOf(const std::string& name) {
  // The comparison is case-sensitive, so "icon.PNG" has no type.
  std::string extension = name.substr(name.rfind('.') + 1);
  if (extension == "png") return "image/png";
  if (extension == "json") return "text/json";
  if (extension == "assetbundle") return "text";
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> FormFile::GetBytes(const std::string& path) {
  std::error_code error;
  // The error_code overload reports a missing path as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) {
    ShellLog::LogError("Cannot read the file " + path + ": not a regular file");
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (file) {
    // Stream buffer iterators keep whitespace bytes. An empty file gives an empty vector, which
    // differs from absent.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.bad()) return bytes;
  }
  ShellLog::LogError("Cannot read the file " + path + ": " + std::strerror(errno));
  return std::nullopt;
}

}  // namespace sdk
