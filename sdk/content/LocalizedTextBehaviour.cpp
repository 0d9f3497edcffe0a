/*
 * Fills a Text component with the translation of a key, optionally with a value inserted, in the
 * chosen letter case. OnStart finds the Text, and UpdateText rebuilds the whole label each time:
 * look up, format, change case, set. The case change decodes, maps and encodes one UTF-8 character
 * at a time; it covers ASCII, Latin-1 and Latin Extended-A letters, and other characters pass
 * unchanged.
 */
#include "sdk/content/LocalizedTextBehaviour.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "sdk/content/LocalizedTranslate.h"

namespace sdk {
namespace {

// One character of UTF-8 text at `at` (advanced past it); a byte that starts
// no valid sequence is returned as itself.
char32_t Decode(const std::string& text, size_t& at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char first = byte(at);
  // The leading bits of the first byte give the length; 0 marks a byte that cannot start a
  // character, such as a continuation byte.
  int length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
  if (length <= 1 || at + length > text.size()) return (++at, first);
  // Keeps the payload bits of the first byte. For C3 A9 the length is 2, so C3 & 1F = 3, and the
  // loop appends 29 hex to give U+00E9.
  char32_t code = first & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return (++at, first);
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  at += length;
  return code;
}

// Writes the shortest UTF-8 form; U+00C9 becomes C3 89.
void Encode(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Latin Extended-A pairs its letters upper then lower, except in the runs
// U+0139..U+0148 and U+0179..U+017E, which start with a lower-case letter's
// upper partner one place later.
bool OddIsUpper(char32_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }

// Characters with no rule here are returned as they are. U+00F7 is the division sign in the middle
// of the Latin-1 letters, and U+00FF and U+0131 have capitals outside the regular offsets, so they
// get their own lines.
char32_t Upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return 'I';
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x178 && c != 0x17F) {
    // U+0101 is odd and lower, giving U+0100; in the odd-is-upper runs U+013A is even and lower,
    // giving U+0139.
    bool lower = OddIsUpper(c) ? c % 2 == 0 : c % 2 == 1;
    return lower ? c - 1 : c;
  }
  return c;
}

// Not a strict inverse of Upper: U+0131 goes up to "I", which comes down as "i".
char32_t Lower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c == 0x130) return 'i';
  if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    bool upper = OddIsUpper(c) ? c % 2 == 1 : c % 2 == 0;
    return upper ? c + 1 : c;
  }
  return c;
}

}  // namespace

std::string LocalizedTextBehaviour::ChangeCase(const std::string& text, TEXTCASE_TYPE caseType) {
  if (caseType == TEXTCASE_TYPE::ORIGINAL_CASE) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    size_t start = at;
    char32_t code = Decode(text, at);
    // A single byte of 0x80 or more means Decode found no sequence; encoding its value would turn
    // it into two bytes.
    if (at - start == 1 && static_cast<unsigned char>(text[start]) >= 0x80) {
      out += text[start];  // not UTF-8: kept byte for byte
      continue;
    }
    Encode(caseType == TEXTCASE_TYPE::UPPER_CASE ? Upper(code) : Lower(code), out);
  }
  return out;
}

std::string LocalizedTextBehaviour::Format(const std::string& format, const std::string& value) {
  std::string out;
  for (size_t at = 0; at < format.size();) {
    size_t mark = format.find("{0}", at);
    out.append(format, at, mark == std::string::npos ? std::string::npos : mark - at);
    if (mark == std::string::npos) break;
    out += value;
    // Continues after the mark in the format, so a "{0}" inside the value is not expanded again.
    at = mark + 3;
  }
  return out;
}

void LocalizedTextBehaviour::OnStart() {
  _text = gameObject().GetComponent<engine::Text>();
  if (!_text) throw std::logic_error("LocalizedText need a Text or TextMesh component !");
  _endedValue = DefaultValue;
  UpdateText();
}

void LocalizedTextBehaviour::SetEndedValue(std::string value) {
  _endedValue = std::move(value);
  UpdateText();
}

void LocalizedTextBehaviour::UpdateText() {
  // Until both are there the call does nothing, so the label needs another UpdateText once the
  // translations are initialised.
  if (!LocalizedTranslate::IsInitialized() || !_text) return;
  std::string text = LocalizedTranslate::GetLocalized(LocalizedKey);
  if (UsesEndedValue) text = Format(text, _endedValue);
  // The case change comes last, so it also applies to the inserted value.
  _text->SetText(ChangeCase(text, CaseType));
}

void LocalizedTextBehaviour::Register() {
  engine::TypeRegistry::Instance()
      .Register<LocalizedTextBehaviour, engine::Component>("Sdk.Content.LocalizedTextBehaviour")
      .Field("LocalizedKey", &LocalizedTextBehaviour::LocalizedKey)
      .Field("CaseType", &LocalizedTextBehaviour::CaseType)
      .Field("UsesEndedValue", &LocalizedTextBehaviour::UsesEndedValue)
      .Field("DefaultValue", &LocalizedTextBehaviour::DefaultValue)
      .Field("TextMeshSortingLayer", &LocalizedTextBehaviour::TextMeshSortingLayer)
      .Method("UpdateText", &LocalizedTextBehaviour::UpdateText);
}

}  // namespace sdk
