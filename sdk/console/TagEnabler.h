#pragma once

#include "engine/core/FieldCodec.h"
#include "sdk/console/LogSource.h"

namespace sdk {

// One switch of the tagged logger: whether plain lines of `source` pass.
struct TagEnabler {
  LogSource source = LogSource::ABTesting;
  bool enabled = false;
};

}  // namespace sdk

namespace engine {
// In settings assets: {"source": 2, "enabled": true}.
template <>
struct FieldCodec<sdk::TagEnabler> {
  static constexpr const char* name = "TagEnabler";
  static platform::Json Write(const sdk::TagEnabler& v, const SaveContext& c);
  static void Read(const platform::Json& j, sdk::TagEnabler& v, LoadContext& c);
};
}  // namespace engine
