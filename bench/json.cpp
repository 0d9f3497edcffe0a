// Parsing JSON objects of many members, into the engine's Json and into the
// SDK's JsonNode: the time must grow with the member count, not its square.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/json/Json.h"
#include "platform/json/JsonNode.h"

namespace {

// About 11 bytes a member: 95,000 members make a manifest of about 1 MB.
std::string ObjectOf(int members) {
  std::string text = "{";
  for (int i = 0; i < members; ++i) text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i % 97);
  return text + "}";
}

void Json_ParseObject(benchmark::State& state) {
  const std::string text = ObjectOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(platform::ParseJson(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Json_ParseObject)->Arg(1000)->Arg(95000)->Unit(benchmark::kMillisecond);

void JsonNode_ParseObject(benchmark::State& state) {
  const std::string text = ObjectOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(platform::JsonNode::Parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(JsonNode_ParseObject)->Arg(1000)->Arg(95000)->Unit(benchmark::kMillisecond);

// Every member looked up once, after the parse.
void JsonNode_FindEveryMember(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  const platform::JsonNode node = platform::JsonNode::Parse(ObjectOf(members));
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < members; ++i) sum += node["m" + std::to_string(i)].AsLong();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * members);
}
BENCHMARK(JsonNode_FindEveryMember)->Arg(95000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
