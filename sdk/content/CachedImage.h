#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Sprite.h"
#include "platform/json/JsonRecord.h"

namespace sdk {

// One image of the local media cache: {"suffix": the query of its URL,
// "image64": the image as PNG in standard Base64}.
class CachedImage : public platform::JsonRecord {
 public:
  CachedImage() = default;
  CachedImage(std::optional<std::string> suffix, std::shared_ptr<engine::Sprite> sprite)
      : _suffix(std::move(suffix)), _sprite(std::move(sprite)) {}

  // The sprite, decoded from the PNG on first use (over the whole texture,
  // pivot at its centre); null when the text is not a PNG that Texture2D
  // accepts.
  std::shared_ptr<engine::Sprite> GetSprite();
  // The Base64 PNG, encoded from the sprite's texture when not known yet.
  const std::string& GetBase64() const;
  // True when both suffixes are empty or absent; false when only this one is;
  // else the same text.
  bool SuffixEquals(const std::optional<std::string>& suffix) const;
  const std::optional<std::string>& suffix() const { return _suffix; }

  platform::JsonNode ToJSON() const override;  // "suffix", then "image64"

 protected:
  void Load(const platform::JsonNode& json, const std::string& id) override;

 private:
  std::optional<std::string> _suffix;
  mutable std::string _image64;
  std::shared_ptr<engine::Sprite> _sprite;
};

}  // namespace sdk
