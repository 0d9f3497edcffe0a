#include "sdk/cloud/SecretMask.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/json/JsonRecord.h"

namespace sdk {
namespace {

constexpr std::array<std::string_view, 3> kSecretWords = {"token", "password", "secret"};

bool ContainsWord(std::string_view text) {
  for (std::string_view word : kSecretWords) {
    auto found = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    if (found != text.end()) return true;
  }
  return false;
}

bool IsFieldNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '[' || c == ']' ||
         c == '%';
}

// The closing quote of the JSON string literal opened at `open`, or the
// text's end when it is never closed.
size_t ClosingQuote(const std::string& text, size_t open) {
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i;
    }
  }
  return text.size();
}

}  // namespace

bool SecretMask::IsSecretName(std::string_view name) { return ContainsWord(name); }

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
  if (!ContainsWord(text)) return text;
  platform::JsonNode parsed;
  try {
    parsed = platform::JsonNode::Parse(text);
  } catch (const platform::JsonParseError&) {
  }
  return MaskText(text, parsed);
}

std::string SecretMask::MaskText(const std::string& text, const platform::JsonNode& parsed) {
  if (!ContainsWord(text)) return text;
  // Also over parsed text: a parse may have stopped short of a secret.
  return MaskRaw(HasSecret(parsed) ? Mask(parsed).ToString() : text);
}

std::string SecretMask::MaskRaw(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      // A quoted name: when a colon follows and the name is a secret, its value goes.
      size_t close = ClosingQuote(text, i);
      std::string_view name(text.data() + i + 1, close - i - 1);
      size_t end = std::min(close + 1, text.size());
      out.append(text, i, end - i);
      i = end;
      size_t colon = i;
      while (colon < text.size() && std::isspace(static_cast<unsigned char>(text[colon]))) ++colon;
      if (colon >= text.size() || text[colon] != ':' || !IsSecretName(name)) continue;
      size_t value = colon + 1;
      while (value < text.size() && std::isspace(static_cast<unsigned char>(text[value]))) ++value;
      size_t valueEnd = value;
      if (value < text.size() && text[value] == '"') {
        valueEnd = std::min(ClosingQuote(text, value) + 1, text.size());
      } else {
        while (valueEnd < text.size() && text[valueEnd] != ',' && text[valueEnd] != '}' && text[valueEnd] != ']' &&
               !std::isspace(static_cast<unsigned char>(text[valueEnd]))) {
          ++valueEnd;
        }
      }
      out.append(text, i, value - i);
      out += "\"***\"";
      i = valueEnd;
    } else if (IsFieldNameChar(text[i]) && (i == 0 || !IsFieldNameChar(text[i - 1]))) {
      // A form field: name=value up to the next "&", space or quote.
      size_t nameEnd = i;
      while (nameEnd < text.size() && IsFieldNameChar(text[nameEnd])) ++nameEnd;
      out.append(text, i, nameEnd - i);
      bool secret = nameEnd < text.size() && text[nameEnd] == '=' && IsSecretName({text.data() + i, nameEnd - i});
      i = nameEnd;
      if (!secret) continue;
      size_t valueEnd = nameEnd + 1;
      while (valueEnd < text.size() && text[valueEnd] != '&' && text[valueEnd] != '"' &&
             !std::isspace(static_cast<unsigned char>(text[valueEnd]))) {
        ++valueEnd;
      }
      out += "=***";
      i = valueEnd;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace sdk
