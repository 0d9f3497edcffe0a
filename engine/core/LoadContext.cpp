/*
 * Turns the references in designer data into live objects and back into paths. ResolveObject and
 * PathOf are the two directions of the path format, and the codec_detail readers build on them, on
 * the type registry and on Resources. In those readers null is a valid empty reference, while a
 * name that leads nowhere fails with a LoadError.
 */
#include "engine/core/LoadContext.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

GameObject* LoadContext::ResolveObject(std::string_view path) const {
  if (path.empty()) return nullptr;
  // Without a root, even a path with no leading slash is looked up from the scene. Without a scene
  // the result is null, which ReadObject reports as not found.
  if (path.front() == '/' || !root) return scene ? scene->Find(path) : nullptr;
  if (path == ".") return root;
  if (path.starts_with("./")) path.remove_prefix(2);
  Transform* t = root->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// With root at Robot, the object Robot/Arm/Hand is written as "Arm/Hand", Robot itself as ".", and
// an object outside the tree as "/Table/Cup". The leading slash is what sends ResolveObject to the
// scene instead of the root.
std::string SaveContext::PathOf(const GameObject& object) const {
  if (root) {
    if (&object == root) return ".";
    if (object.transform().IsChildOf(root->transform())) {
      std::string result = object.name();
      // Stops below root, so the root's own name stays out of the path and the tree can be renamed
      // or instantiated elsewhere.
      for (const Transform* t = object.transform().parent(); t && &t->gameObject() != root; t = t->parent()) {
        result = t->gameObject().name() + "/" + result;
      }
      return result;
    }
  }
  return "/" + object.path();
}

platform::Json FieldCodec<Ref<GameObject>>::Write(const Ref<GameObject>& v, const SaveContext& c) {
  return codec_detail::WriteObject(v.Get(), c);
}

void FieldCodec<Ref<GameObject>>::Read(const platform::Json& j, Ref<GameObject>& v, LoadContext& c) {
  v = codec_detail::ReadObject(j, c);
}

namespace codec_detail {

GameObject* ReadObject(const platform::Json& json, LoadContext& context) {
  if (json.is_null()) return nullptr;
  if (!json.is_string()) context.Fail("null or an object path");
  GameObject* found = context.ResolveObject(json.get<std::string>());
  if (!found) context.Fail("the path of an existing object (\"" + json.get<std::string>() + "\" was not found)");
  return found;
}

platform::Json WriteObject(const GameObject* object, const SaveContext& context) {
  return object ? platform::Json(context.PathOf(*object)) : platform::Json(nullptr);
}

Component* ReadComponent(const platform::Json& json, LoadContext& context, const std::type_info& type,
                         Component* (*cast)(GameObject&)) {
  GameObject* object = ReadObject(json, context);
  if (!object) return nullptr;
  Component* found = cast(*object);
  if (!found) {
    // The registered name is preferred for the message; an unregistered class falls back to the
    // implementation's type name.
    const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(type));
    context.Fail("an object with a " + (info ? info->fullName : std::string(type.name())) + " component");
  }
  return found;
}

TemplateRef ReadTemplate(const platform::Json& json, LoadContext& context) {
  if (json.is_null()) return nullptr;
  if (!json.is_string()) context.Fail("null or a template name");
  try {
    return Resources::LoadTemplate(json.get<std::string>());
  } catch (const LoadError& e) {
    // The error is raised again through this context, so it points at the field that names the
    // template and carries the template's own problem as detail.
    context.Fail("an existing, valid template (" + std::string(e.what()) + ")");
  }
}

std::shared_ptr<Object> ReadAsset(const platform::Json& json, LoadContext& context, const std::type_info& type) {
  if (json.is_null()) return nullptr;
  if (!json.is_string()) context.Fail("null or an asset path");
  const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(type));
  if (!info) context.Fail("an asset of a registered class");
  auto asset = Resources::LoadAsset(json.get<std::string>(), *info);
  if (!asset) context.Fail("the path of an existing " + info->fullName + " asset");
  return asset;
}

std::vector<float> ReadFloats(const platform::Json& json, LoadContext& context, size_t minCount, size_t maxCount,
                              const char* what) {
  // A wrong count and a non-numeric element give the same message, as what describes the whole
  // expected array.
  if (!json.is_array() || json.size() < minCount || json.size() > maxCount) context.Fail(what);
  std::vector<float> values;
  for (const auto& v : json) {
    if (!v.is_number()) context.Fail(what);
    values.push_back(v.get<float>());
  }
  return values;
}

}  // namespace codec_detail
}  // namespace engine
