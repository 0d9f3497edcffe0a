#pragma once

#include <string>
#include <string_view>

#include "engine/core/LoadError.h"
#include "platform/json/Json.h"

namespace engine {

class GameObject;
class Scene;

// Where designer values are being read from, and how references in them are
// resolved. A path that starts with "/" names a scene object from the scene
// root; any other path is relative to `root` ("." is the root itself), or to
// the scene root when there is none.
struct LoadContext {
  std::string file = "<memory>";
  std::string jsonPath = "$";
  Scene* scene = nullptr;
  GameObject* root = nullptr;

  [[noreturn]] void Fail(const std::string& expected) const { throw LoadError(file, jsonPath, expected); }
  GameObject* ResolveObject(std::string_view path) const;

  // Appends a member or an index to jsonPath for the lifetime of the guard.
  class Member {
   public:
    Member(LoadContext& context, std::string_view name) : _context(context), _size(context.jsonPath.size()) {
      context.jsonPath += ".";
      context.jsonPath += platform::JsonPathName(name);
    }
    Member(LoadContext& context, size_t index) : _context(context), _size(context.jsonPath.size()) {
      context.jsonPath += "[" + std::to_string(index) + "]";
    }
    ~Member() { _context.jsonPath.resize(_size); }
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;

   private:
    LoadContext& _context;
    size_t _size;
  };
};

// How references are written out: objects inside `root`'s tree relative to it,
// others from the scene root.
struct SaveContext {
  const GameObject* root = nullptr;
  std::string PathOf(const GameObject& object) const;
};

}  // namespace engine
