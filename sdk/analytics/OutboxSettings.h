#pragma once

#include <cstdint>

#include "engine/core/FieldCodec.h"

namespace sdk {

// The publisher's opt-in durable outbox (member "outbox" of its settings):
// off unless enabled; over either limit the oldest stored requests go.
struct OutboxSettings {
  bool enabled = false;
  int64_t maxMessages = 100000;
  int64_t maxBytes = 67108864;  // request bodies' bytes
};

}  // namespace sdk

namespace engine {

// An object of the three members, each optional; a limit is at least 1.
template <>
struct FieldCodec<sdk::OutboxSettings> {
  static platform::Json Write(const sdk::OutboxSettings& v, const SaveContext&) {
    return {{"enabled", v.enabled}, {"maxMessages", v.maxMessages}, {"maxBytes", v.maxBytes}};
  }
  static void Read(const platform::Json& j, sdk::OutboxSettings& v, LoadContext& c) {
    if (!j.is_object()) c.Fail("an object of enabled, maxMessages and maxBytes");
    sdk::OutboxSettings read;
    for (const auto& [name, value] : j.items()) {
      if (name == "enabled") {
        FieldCodec<bool>::Read(value, read.enabled, c);
      } else if (name == "maxMessages" || name == "maxBytes") {
        int64_t& limit = name == "maxMessages" ? read.maxMessages : read.maxBytes;
        FieldCodec<int64_t>::Read(value, limit, c);
        if (limit < 1) c.Fail(name + " of at least 1");
      } else {
        c.Fail("only enabled, maxMessages and maxBytes in outbox, not \"" + name + "\"");
      }
    }
    v = read;
  }
};

}  // namespace engine
