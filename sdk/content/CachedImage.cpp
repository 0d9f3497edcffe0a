/*
 * Holds an image as a sprite, as Base64 PNG text, or both, and makes the other form only when
 * asked. Either can be the starting point: the constructor supplies a sprite, Load supplies text.
 */
#include "sdk/content/CachedImage.h"

#include "platform/crypto/Base64.h"

namespace sdk {

std::shared_ptr<engine::Sprite> CachedImage::GetSprite() {
  if (_sprite) return _sprite;
  std::optional<std::vector<uint8_t>> png = platform::Base64::Decode(_image64);
  // A failed decode is not remembered, so the next call tries again.
  if (!png) return nullptr;
  auto texture = std::make_shared<engine::Texture2D>(1, 1);
  if (!texture->LoadImage(*png)) return nullptr;
  _sprite = std::make_shared<engine::Sprite>(engine::Sprite::Whole(texture, {0.5f, 0.5f}));
  return _sprite;
}

const std::string& CachedImage::GetBase64() const {
  // Possible in a const method because _image64 is mutable; with no sprite or texture the text
  // stays empty.
  if (_image64.empty() && _sprite && _sprite->texture) _image64 = platform::Base64::Encode(_sprite->texture->EncodeToPNG());
  return _image64;
}

bool CachedImage::SuffixEquals(const std::optional<std::string>& suffix) const {
  bool mineEmpty = !_suffix || _suffix->empty();
  bool otherEmpty = !suffix || suffix->empty();
  if (mineEmpty) return otherEmpty;
  return !otherEmpty && *_suffix == *suffix;
}

platform::JsonNode CachedImage::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  json.Set("suffix", _suffix ? platform::JsonNode(*_suffix) : platform::JsonNode());
  json.Set("image64", GetBase64());
  return json;
}

void CachedImage::Load(const platform::JsonNode& json, const std::string&) {
  _suffix = json["suffix"].IsString() ? std::optional<std::string>(json["suffix"].AsString()) : std::nullopt;
  _image64 = json["image64"].AsString();
  // A sprite decoded from the earlier text would otherwise still be returned by GetSprite.
  _sprite.reset();
}

}  // namespace sdk
