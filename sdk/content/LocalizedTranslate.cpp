/*
 * Keeps one translation table in a single instance and answers lookups from it. Init fills it from
 * stored text through ParseFile, ReadTable and Fill; LoadBack fetches a replacement, which goes
 * through ReadTable as well. Both build a complete new table before assigning it, so bad data
 * leaves the old one in place. Two flags link LoadBack with GetLocalized: _backfailed makes a
 * lookup start another request, and _backLoading holds that back while one is running.
 */
#include "sdk/content/LocalizedTranslate.h"

#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/core/StaticState.h"
#include "platform/json/Json.h"
#include "sdk/cloud/APIResponse.h"
#include "sdk/cloud/WebRequest.h"
#include "sdk/console/ShellLog.h"
#include "sdk/content/LanguageConverter.h"
#include "sdk/services/ShellStaticData.h"

namespace sdk {
namespace {

using platform::JsonNode;

// The variable exists for its initialiser, which registers the reset during static initialisation.
const bool g_resetRegistered = engine::StaticState::AddResetForTests(&LocalizedTranslate::ResetForTests);

constexpr int kBackTimeoutSeconds = 5000;

// Only the first member decides: {"en": "PLAY"} is an entry because its first value is a string.
// An empty object counts as an entry too.
bool IsGroup(const JsonNode& value) {
  return value.IsObject() && value.Count() > 0 && value.members().front().second.IsObject();
}

void Fill(LocalizedTranslate::Table& table, const JsonNode& object, const std::string& prefix) {
  for (const auto& [name, value] : object.members()) {
    if (IsGroup(value)) {
      // Passes the bare name, not the prefix so far: for {"a": {"b": {"c": {"en": "x"}}}} the key
      // is "b_c".
      Fill(table, value, name);
      continue;
    }
    if (!value.IsObject()) throw std::invalid_argument("the translation \"" + name + "\" is not an object");
    std::string key = prefix.empty() ? name : prefix + "_" + name;
    WordTranslation word;
    word.Init(value);
    // Different paths can build the same key: a top-level "menu_play" collides with "play" inside
    // "menu". emplace copies the key, so it is still intact for the message.
    if (!table.emplace(key, std::move(word)).second) {
      throw std::invalid_argument("the translation key \"" + key + "\" is given twice");
    }
  }
}

// The first member name given twice in one object, over the text's events.
struct RepeatedNameFinder {
  using Json = platform::Json;
  // A stack with one set for each object still open; a key is checked against the innermost. The
  // same name in two sibling objects is therefore no repeat, as the first set is popped before the
  // second is pushed.
  std::vector<std::set<std::string, std::less<>>> names;
  std::optional<std::string> repeated;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(Json::number_integer_t) { return true; }
  bool number_unsigned(Json::number_unsigned_t) { return true; }
  bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
  bool string(Json::string_t&) { return true; }
  bool binary(Json::binary_t&) { return true; }
  bool start_object(std::size_t) {
    names.emplace_back();
    return true;
  }
  bool key(Json::string_t& name) {
    if (!names.back().insert(name).second) repeated = name;
    return !repeated;  // the first one is enough
  }
  bool end_object() {
    names.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

}  // namespace

LocalizedTranslate::Table LocalizedTranslate::ReadTable(const JsonNode& file) {
  if (!file.IsObject()) throw std::invalid_argument("the translation file is not a JSON object");
  Table table;
  Fill(table, file, "");
  return table;
}

JsonNode LocalizedTranslate::ParseFile(const std::string& text) {
  JsonNode parsed = JsonNode::Parse(text);  // checks the text and its depth first
  // The tree keeps one member per name: look for repeats while reading the
  // text again, building nothing.
  RepeatedNameFinder finder;
  platform::Json::sax_parse(text, &finder);
  // The result of sax_parse isn't needed: the text has already parsed once, and a stop caused by a
  // repeat shows in finder.repeated.
  if (finder.repeated) throw std::invalid_argument("the member \"" + *finder.repeated + "\" is given twice");
  return parsed;
}

LocalizedTranslate* LocalizedTranslate::Init(const std::optional<std::string>& route,
                                             const std::optional<std::string>& path) {
  if (_instance) return _instance.get();
  if (!route && !path) return nullptr;
  _instance.reset(new LocalizedTranslate());
  _instance->_routeToBack = route;
  try {
    // A failed load is logged but the instance stays, with an empty table, so lookups return their
    // keys instead of throwing. The route is only stored here; no request is sent.
    _instance->LoadLocalFile(path.value_or(""));
  } catch (const std::exception& e) {
    ShellLog::LogError("Cannot load the translation file \"" + path.value_or("") + "\": " + e.what());
  }
  return _instance.get();
}

void LocalizedTranslate::LoadLocalFile(const std::string& path) {
  ShellStaticData::Register();
  auto staticData = ShellStaticData::Instance();
  // Checked before Get, so that missing content is reported as such and not as a parse error of
  // the "" default.
  if (path.empty() || !staticData->hasKey(path)) throw std::runtime_error("Invalid Content.");
  _translates = ReadTable(ParseFile(staticData->Get(path, "")));
}

std::string LocalizedTranslate::GetLocalized(const std::string& key, const std::optional<std::string>& language) {
  if (!_instance) throw std::logic_error("LocalizedTranslate not initialized.");
  // Starts the retry without waiting for it. It uses the route given to Init, whatever route the
  // failed LoadBack had; with none stored, LoadBack returns at once.
  if (_instance->_backfailed && !_instance->_backLoading) LoadBack(_instance->_routeToBack);
  auto found = _instance->_translates.find(key);
  if (found == _instance->_translates.end()) return key;
  return found->second.TryGetTranslation(language ? *language : LanguageConverter::GetSystemLanguageFormated());
}

platform::Promise<bool> LocalizedTranslate::LoadBack(const std::optional<std::string>& route) {
  if (!route) return platform::Promise<bool>::Resolved(false);
  if (!_instance) return platform::Promise<bool>::Rejected(std::make_exception_ptr(std::logic_error("LocalizedTranslate not initialized.")));
  // Set before the request goes out, so lookups made meanwhile don't start a second one; both
  // outcomes below clear it.
  _instance->_backLoading = true;
  LocalizedTranslate* table = _instance.get();
  return WebRequest::PostRequest(*route, JsonNode(), kBackTimeoutSeconds)
      .Then([](const JsonNode& answer) {
        APIResponse envelope = APIResponse::FromJSON(answer);
        if (!envelope.IsSuccess()) {
          if (!envelope.Errors.empty()) throw envelope.Errors.front();
          throw std::runtime_error("the translation table could not be loaded");
        }
        // A successful answer without data yields an empty table, which then replaces the current
        // one.
        return ReadTable(envelope.Data.value_or(JsonNode::Object()));
      })
      .Then([table](const Table& loaded) {
        // The captured pointer may dangle after a reset, so it is compared with the current
        // instance before being used.
        if (_instance.get() != table) return false;  // a reset meanwhile
        table->_backLoading = false;
        table->_backfailed = false;
        table->_translates = loaded;
        return true;
      })
      .Catch([table](std::exception_ptr) {
        if (_instance.get() != table) return;
        table->_backLoading = false;
        // Leaves _translates alone and makes the next GetLocalized ask again.
        table->_backfailed = true;
      });
}

}  // namespace sdk
