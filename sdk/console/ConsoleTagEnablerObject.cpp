/*
 * Holds the on/off switches of the log sources as a list that an asset can store, and converts its
 * entries to and from JSON. EnableTag and the queries IsTagEnabled, AreCustomTagsEnabled and
 * GetTags first create the default list if there is none, while SetTag and GetTag work with what
 * is there. That is why GetTag can be const and the other queries cannot.
 */
#include "sdk/console/ConsoleTagEnablerObject.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void ConsoleTagEnablerObject::FillDefaultsIfAbsent() {
  if (!TagsEnabled) CreateDictionary();
}

void ConsoleTagEnablerObject::EnableTag(LogSource source, bool enabled) {
  FillDefaultsIfAbsent();
  SetTag(source, enabled);
}

void ConsoleTagEnablerObject::SetTag(LogSource source, bool enabled) {
  // Starts from an empty list here, not from the defaults, so CreateDictionary can build on this
  // method.
  if (!TagsEnabled) TagsEnabled.emplace();
  for (auto& tag : *TagsEnabled) {
    if (tag.source == source) {
      tag.enabled = enabled;
      return;
    }
  }
  TagsEnabled->push_back({source, enabled});
}

std::optional<TagEnabler> ConsoleTagEnablerObject::GetTag(LogSource source) const {
  if (!TagsEnabled) return std::nullopt;
  for (const auto& tag : *TagsEnabled) {
    if (tag.source == source) return tag;
  }
  return std::nullopt;
}

bool ConsoleTagEnablerObject::IsTagEnabled(LogSource source) {
  FillDefaultsIfAbsent();
  auto tag = GetTag(source);
  // A source without an entry, as a loaded list may leave it, counts as off.
  return tag && tag->enabled;
}

bool ConsoleTagEnablerObject::AreCustomTagsEnabled() {
  FillDefaultsIfAbsent();
  return CustomTagsEnabled;
}

std::map<LogSource, bool> ConsoleTagEnablerObject::GetTags() {
  FillDefaultsIfAbsent();
  std::map<LogSource, bool> tags;
  for (const auto& tag : *TagsEnabled) tags[tag.source] = tag.enabled;
  return tags;
}

void ConsoleTagEnablerObject::SetAllTags(bool enabled) {
  for (LogSource source : kAllLogSources) EnableTag(source, enabled);
}

// Calling this on a filled object resets it: the old entries go, custom tags are on and all
// fourteen sources are off.
void ConsoleTagEnablerObject::CreateDictionary() {
  TagsEnabled.emplace();
  CustomTagsEnabled = true;
  for (LogSource source : kAllLogSources) SetTag(source, false);
}

void ConsoleTagEnablerObject::Register() {
  engine::TypeRegistry::Instance()
      .Register<ConsoleTagEnablerObject, engine::Asset>("Sdk.Console.ConsoleTagEnablerObject")
      .Field("TagsEnabled", &ConsoleTagEnablerObject::TagsEnabled)
      .Field("CustomTagsEnabled", &ConsoleTagEnablerObject::CustomTagsEnabled);
}

}  // namespace sdk

namespace engine {

platform::Json FieldCodec<sdk::TagEnabler>::Write(const sdk::TagEnabler& v, const SaveContext& c) {
  return {{"source", FieldCodec<sdk::LogSource>::Write(v.source, c)}, {"enabled", v.enabled}};
}

// Members may come in any order, and one that is absent leaves its field as it was; an unknown
// name is reported through Fail.
void FieldCodec<sdk::TagEnabler>::Read(const platform::Json& j, sdk::TagEnabler& v, LoadContext& c) {
  if (!j.is_object()) c.Fail("an object with \"source\" and \"enabled\"");
  for (const auto& [name, value] : j.items()) {
    LoadContext::Member member(c, name);
    if (name == "source") {
      FieldCodec<sdk::LogSource>::Read(value, v.source, c);
    } else if (name == "enabled") {
      FieldCodec<bool>::Read(value, v.enabled, c);
    } else {
      c.Fail("\"source\" or \"enabled\"");
    }
  }
}

}  // namespace engine
