#pragma once

#include <memory>
#include <string>

#include "platform/json/Json.h"

namespace engine {

// A described object tree (a unit, an effect) that Object::Instantiate builds
// copies of. Loaded from "Templates/<name>.json" under the resource folder.
class Template {
 public:
  Template(std::string name, std::string file, platform::Json description)
      : _name(std::move(name)), _file(std::move(file)), _description(std::move(description)) {}

  const std::string& name() const { return _name; }
  const std::string& file() const { return _file; }
  const platform::Json& description() const { return _description; }

 private:
  std::string _name;
  std::string _file;
  platform::Json _description;
};

using TemplateRef = std::shared_ptr<const Template>;

}  // namespace engine
