#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "platform/json/Json.h"
#include "sdk/console/TextForm.h"

namespace sdk {

// One parameter value of an analytics event: absent, text (an enumeration
// goes by its name), 32-bit integer, float, double or bool.
using AnalyticsValue = std::variant<std::monostate, std::string, int32_t, float, double, bool>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue>;

// The plain text form ("True", "1.5", the text itself); empty when absent.
inline std::string ToText(const AnalyticsValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) {
          return {};
        } else {
          return ToText(v);
        }
      },
      value);
}

// A JSON object of the parameters, each value as its own JSON kind; absent
// values are left out.
inline platform::Json ToJson(const AnalyticsParameters& parameters) {
  platform::Json object = platform::Json::object();
  for (const auto& parameter : parameters) {
    const auto& key = parameter.first;  // a structured binding cannot be captured by clang 14
    std::visit(
        [&object, &key](const auto& v) {
          if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) object[key] = v;
        },
        parameter.second);
  }
  return object;
}

}  // namespace sdk
