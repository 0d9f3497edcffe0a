#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Debug.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticState.h"
#include "sdk/services/IScriptableSingleton.h"
#include "sdk/services/TypesGetter.h"

namespace sdk {

// One settings asset T (registered in the type registry, deriving from
// AssetSingleton<T>), loaded on first use from the resource named after T's
// simple class name, else from "ShellData/" + that name, else made empty.
// OnInit runs once on the loaded instance. Main thread only.
template <class T>
class AssetSingleton : public engine::Asset, public IScriptableSingleton {
 public:
  static std::shared_ptr<T> Instance() {
    if (!_instance) CreateCurrentInstance();
    return _instance;
  }
  static void SetInstance(std::shared_ptr<T> instance) {
    RegisterReset();
    _instance = std::move(instance);
  }

  // T's simple class name followed by ".asset".
  static std::string GetFilename() { return TypesGetter::GetSimpleName(TypesGetter::FullName<T>()) + ".asset"; }

  static void CreateCurrentInstance() {
    std::string file = GetFilename();
    std::string name = file.substr(0, file.find('.'));
    std::shared_ptr<T> instance = Load(name, "ShellData/" + name + ".json, else the built-in defaults");
    if (!instance) instance = Load("ShellData/" + name, "the built-in defaults");
    if (!instance) {
      const std::filesystem::path root = engine::Resources::root();
      engine::Debug::LogWarning("[AssetSingleton] " + (root / "ShellData" / (name + ".json")).string() + " and " +
                                (root / (name + ".json")).string() + " are missing; using the built-in defaults instead");
      instance = std::make_shared<T>();
    }
    RegisterReset();
    _instance = instance;
    instance->OnInit();
  }

 private:
  static void RegisterReset() {
    static const bool registered = engine::StaticState::AddResetForTests([] { _instance.reset(); });
    (void)registered;
  }
  // A file that is not a valid T is reported, with what takes its place, and skipped, not fatal.
  static std::shared_ptr<T> Load(const std::string& path, const std::string& instead) {
    try {
      return engine::Resources::LoadAsset<T>(path);
    } catch (const std::exception& e) {
      engine::Debug::LogError("[AssetSingleton] " + path + ": " + e.what() + "; using " + instead + " instead");
      return nullptr;
    }
  }

  static inline std::shared_ptr<T> _instance;
};

}  // namespace sdk
