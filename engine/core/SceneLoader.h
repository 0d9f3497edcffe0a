#pragma once

#include <filesystem>
#include <string>

#include "platform/json/Json.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

// Builds objects from JSON descriptions. An object reads:
//
//   { "name": "Ball", "tag": "Ball", "layer": 0 or "Ball", "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//     "components": [ { "type": "Football.Ball", "enabled": true, "fields": { ... } } ],
//     "children": [ ... ] }
//
// and a scene file is { "objects": [ ... ] }. All objects of a file exist
// before any field is set, so references may point forward. A bad file throws
// LoadError naming the file, the member and what was expected, and leaves the
// scene as it was.
class SceneLoader {
 public:
  static void LoadFile(Scene& scene, const std::filesystem::path& file);
  static void Load(Scene& scene, const platform::Json& sceneJson, const std::string& fileName);

  // Builds one tree whose relative references resolve inside it. OnCreate has
  // not run yet: Object::Instantiate runs it once the tree is placed.
  static GameObject& Build(Scene& scene, const platform::Json& description, const std::string& fileName,
                           Transform* parent);

  // The description of a live tree, references inside it written relative to it.
  static platform::Json Describe(const GameObject& root);

 private:
  struct Builder;
};

}  // namespace engine
