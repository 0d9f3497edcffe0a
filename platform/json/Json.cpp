#include "platform/json/Json.h"

#include <string>
#include <vector>

namespace platform {
namespace {

// Builds the tree with the library's own builder while it counts the depth
// and keeps the path of the value being read, for the error message.
class DepthLimitedBuilder {
 public:
  using Builder = nlohmann::detail::json_sax_dom_parser<Json>;

  explicit DepthLimitedBuilder(Json& root) : _builder(root, false) {}

  bool null() { return Value(_builder.null()); }
  bool boolean(bool value) { return Value(_builder.boolean(value)); }
  bool number_integer(Json::number_integer_t value) { return Value(_builder.number_integer(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Value(_builder.number_unsigned(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return Value(_builder.number_float(value, text));
  }
  bool string(Json::string_t& value) { return Value(_builder.string(value)); }
  bool binary(Json::binary_t& value) { return Value(_builder.binary(value)); }
  // Open runs first, so a container past the limit never reaches the builder.
  bool start_object(std::size_t size) { return Open(false) && _builder.start_object(size); }
  bool key(Json::string_t& name) {
    _frames.back().key = name;
    return _builder.key(name);
  }
  bool end_object() { return Close() && _builder.end_object(); }
  bool start_array(std::size_t size) { return Open(true) && _builder.start_array(size); }
  bool end_array() { return Close() && _builder.end_array(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    // The message quotes what was read last, which may be a whole long string.
    _error = CutForMessage(error.what());
    _errorPath = Path();
    return false;
  }

  // Throws for text the parse stopped on.
  void Check(bool parsed) const {
    // Tested first because stopping at the depth limit does not go through parse_error: _error is
    // still empty and would read as "not JSON".
    if (_tooDeep) {
      throw JsonParseError("JSON nests deeper than " + std::to_string(MaxJsonDepth) + " levels", "$");
    }
    if (!parsed) throw JsonParseError(_error.empty() ? "not JSON" : _error, _errorPath);
  }

 private:
  struct Frame {
    bool array;
    std::size_t index = 0;
    std::string key;
  };

  bool Value(bool ok) {
    if (!_frames.empty() && _frames.back().array) ++_frames.back().index;
    return ok;
  }
  bool Open(bool array) {
    if (_frames.size() >= static_cast<std::size_t>(MaxJsonDepth)) {
      _tooDeep = true;
      return false;
    }
    _frames.push_back({array});
    return true;
  }
  bool Close() {
    _frames.pop_back();
    return Value(true);
  }
  std::string Path() const {
    std::string path = "$";
    for (const Frame& frame : _frames) {
      path += frame.array ? "[" + std::to_string(frame.index) + "]" : "." + JsonPathName(frame.key);
    }
    return path;
  }

  Builder _builder;
  std::vector<Frame> _frames;
  bool _tooDeep = false;
  std::string _error;
  std::string _errorPath = "$";
};

}  // namespace

std::string JsonPathName(std::string_view name) {
  std::string printable;
  for (char c : CutForMessage(std::string(name), 64)) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      printable += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    printable += {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xf]};
  }
  return printable;
}

// Expects UTF-8 and steps back to the start of a character: "aé" is three bytes, and cutting at 2
// would split the é, so the result is "a...".
std::string CutForMessage(std::string text, size_t length) {
  if (text.size() <= length) return text;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;  // not inside a character
  return text.substr(0, length) + "...";
}

Json ParseJson(std::string_view text) {
  // The library's reader takes a NUL for the end of the text and would
  // ignore whatever follows it; inside a string it is refused anyway.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw JsonParseError("syntax error at byte " + std::to_string(nul + 1) + ": a NUL byte is not JSON");
  }
  Json json;
  DepthLimitedBuilder builder(json);
  bool parsed = Json::sax_parse(text, &builder);
  builder.Check(parsed);
  return json;
}

}  // namespace platform
