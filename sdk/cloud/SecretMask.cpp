/*
 * Hides secret members by rebuilding the JSON tree with their values replaced. MaskText parses the
 * text, asks HasSecret, and calls Mask when there is something to hide, so other text keeps its
 * own spacing.
 */
#include "sdk/cloud/SecretMask.h"

#include "platform/json/JsonRecord.h"

namespace sdk {
namespace {

bool IsSecretName(const std::string& name) { return name == "token" || name == "password"; }

}  // namespace

platform::JsonNode SecretMask::Mask(const platform::JsonNode& node) {
  // A record is turned into plain JSON first, so that its members are checked by name too.
  if (node.IsRecord()) return Mask(node.AsRecord()->ToJSON());
  if (node.IsArray()) {
    platform::JsonNode masked = platform::JsonNode::Array();
    for (const auto& element : node.elements()) masked.Add(Mask(element));
    return masked;
  }
  if (!node.IsObject()) return node;
  platform::JsonNode masked = platform::JsonNode::Object();
  // The whole value goes, whatever its type: {"token":{"a":1}} becomes {"token":"***"}. Other
  // values are searched further down.
  for (const auto& [name, value] : node.members()) masked.Set(name, IsSecretName(name) ? platform::JsonNode("***") : Mask(value));
  return masked;
}

bool SecretMask::HasSecret(const platform::JsonNode& node) {
  if (node.IsRecord()) return HasSecret(node.AsRecord()->ToJSON());
  for (const auto& element : node.elements()) {
    if (HasSecret(element)) return true;
  }
  for (const auto& [name, value] : node.members()) {
    if (IsSecretName(name) || HasSecret(value)) return true;
  }
  return false;
}

std::string SecretMask::MaskText(const std::string& text) {
  try {
    platform::JsonNode parsed = platform::JsonNode::Parse(text);
    if (HasSecret(parsed)) return Mask(parsed).ToString();
  } catch (const platform::JsonParseError&) {
  }
  return text;
}

}  // namespace sdk
