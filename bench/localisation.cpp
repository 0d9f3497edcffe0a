// The game's translation table: lookups of its keys, and loading its file
// (parse, duplicate check, table) from the shipped ShellStaticData.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "game/setup/GameTypes.h"
#include "sdk/content/LocalizedTranslate.h"
#include "sdk/services/ShellStaticData.h"

namespace {

void UseShippedResources() {
  engine::Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources");
  sdk::ShellStaticData::Register();
}

// Every key of the game's file in turn, each in the device's language (French).
void LocalizedTranslate_GetLocalized(benchmark::State& state) {
  UseShippedResources();
  engine::Application::platform().systemLanguage = engine::SystemLanguage::French;
  sdk::LocalizedTranslate::Init(std::nullopt, std::string(game::GameTranslationsPath));
  std::vector<std::string> keys;
  for (const auto& [key, word] : sdk::LocalizedTranslate::Init(std::nullopt, std::nullopt)->translates()) {
    keys.push_back(key);
  }
  size_t at = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sdk::LocalizedTranslate::GetLocalized(keys[at]));
    at = at + 1 == keys.size() ? 0 : at + 1;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(LocalizedTranslate_GetLocalized);

void LocalizedTranslate_LoadGameFile(benchmark::State& state) {
  UseShippedResources();
  std::string text = sdk::ShellStaticData::Instance()->Get(game::GameTranslationsPath, "");
  for (auto _ : state) {
    benchmark::DoNotOptimize(sdk::LocalizedTranslate::ReadTable(sdk::LocalizedTranslate::ParseFile(text)));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(LocalizedTranslate_LoadGameFile)->Unit(benchmark::kMicrosecond);

// A file of N keys, half of them entries at the top, half in groups of 100:
// loading must stay linear in N.
void LocalizedTranslate_LoadFileOfKeys(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  std::string text = "{";
  for (int i = 0; i < keys / 2; ++i) text += "\"key" + std::to_string(i) + "\":{\"en\":\"Text\",\"fr\":\"Texte\"},";
  for (int group = 0; group < keys / 200; ++group) {
    text += "\"group" + std::to_string(group) + "\":{";
    for (int i = 0; i < 100; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":{\"en\":\"Text\"}";
    text += "},";
  }
  text.back() = '}';
  size_t loaded = 0;
  for (auto _ : state) {
    loaded = sdk::LocalizedTranslate::ReadTable(sdk::LocalizedTranslate::ParseFile(text)).size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["keys"] = static_cast<double>(loaded);
}
BENCHMARK(LocalizedTranslate_LoadFileOfKeys)->Arg(10000)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
