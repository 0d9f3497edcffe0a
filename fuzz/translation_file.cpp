// Translation file text: parsed, read into a table, every entry looked up.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "FuzzSetup.h"
#include "platform/json/JsonNode.h"
#include "sdk/content/LocalizedTranslate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  try {
    auto table = sdk::LocalizedTranslate::ReadTable(sdk::LocalizedTranslate::ParseFile(std::string(fuzz::Text(data, size))));
    for (const auto& [key, word] : table) {
      try {
        (void)word.TryGetTranslation("fr");
      } catch (const std::out_of_range&) {
        // An entry with neither that language nor "en" fails by contract.
        if (word.translations.contains("en") || word.translations.contains("fr")) std::abort();
      }
    }
  } catch (const platform::JsonParseError&) {
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
