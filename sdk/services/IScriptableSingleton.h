#pragma once

namespace sdk {

// A settings-asset singleton: OnInit runs once, when the instance is loaded.
class IScriptableSingleton {
 public:
  virtual ~IScriptableSingleton() = default;
  virtual void OnInit() = 0;
};

}  // namespace sdk
