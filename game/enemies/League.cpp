/*
 * Converts matches and leagues between JSON and their structs, each as an object with a single
 * member. A league hands its list to the vector codec, and both readers share one strict helper
 * that rejects unexpected members.
 */
#include "game/enemies/League.h"

namespace engine {
namespace {
// Reads the one member a plain record has, refusing any other.
template <class T>
void ReadOnlyMember(const platform::Json& j, const char* member, T& value, LoadContext& c) {
  // An empty object is accepted and leaves value as it was, since the loop looks only at members
  // that are present.
  if (!j.is_object()) c.Fail(std::string("an object with \"") + member + "\"");
  for (const auto& [name, item] : j.items()) {
    LoadContext::Member guard(c, name);
    if (name != member) c.Fail(std::string("only \"") + member + "\"");
    FieldCodec<T>::Read(item, value, c);
  }
}
}  // namespace

platform::Json FieldCodec<game::Match>::Write(const game::Match& v, const SaveContext& c) {
  return {{"EnemyPatterns", FieldCodec<TemplateRef>::Write(v.EnemyPatterns, c)}};
}

void FieldCodec<game::Match>::Read(const platform::Json& j, game::Match& v, LoadContext& c) {
  ReadOnlyMember(j, "EnemyPatterns", v.EnemyPatterns, c);
}

platform::Json FieldCodec<game::League>::Write(const game::League& v, const SaveContext& c) {
  return {{"Matches", FieldCodec<std::vector<game::Match>>::Write(v.Matches, c)}};
}

void FieldCodec<game::League>::Read(const platform::Json& j, game::League& v, LoadContext& c) {
  ReadOnlyMember(j, "Matches", v.Matches, c);
}

}  // namespace engine
