/*
 * Turns JSON descriptions into game objects in a scene, and a live tree back into such a
 * description. Load and Build share a two-pass Builder: Create walks the description, makes
 * objects and components and queues the components' field values, then ApplyPending writes the
 * queue once every object exists. Templates go through the same walk, with the file and path for
 * error messages switched while inside them. If either pass throws, Discard removes the trees
 * started so far and the error travels on. Load then runs the creation hooks; Build leaves them to
 * its caller.
 */
#include "engine/core/SceneLoader.h"

#include <string>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

// A component waiting for its field values until every object of the file exists.
struct PendingFields {
  Component* component;
  const TypeInfo* type;
  // Points into the description instead of copying it, so that Json has to stay alive until
  // ApplyPending has run.
  const platform::Json* fields;
  // Path and file are kept per entry because the context has moved on by the time the fields are
  // read, and an error must still name the right place.
  std::string jsonPath;
  std::string file;
  GameObject* root = nullptr;  // what relative references start from
  // Set by the innermost template around the component. While it is false, ApplyPending uses the
  // context's root: null in Load, the built object in Build.
  bool rootSet = false;
};

}  // namespace

// Nested in SceneLoader, so it may drive the scene's lifecycle as the loader does.
struct SceneLoader::Builder {
  Scene& scene;
  LoadContext context;
  std::vector<PendingFields> pending;
  // Also ends a template that leads back to itself: if the description of "A" is {"template":
  // "A"}, no object is ever made and neither object cap would be reached.
  static constexpr int kMaxTemplateDepth = 16;
  // A file may nest objects deeper than the stack allows, and templates of
  // templates multiply: both are capped, across templates.
  static constexpr int kMaxObjectDepth = 64;
  static constexpr size_t kMaxObjects = 100000;
  int depth = 0;
  int objectDepth = 0;
  size_t objectCount = 0;
  Transform* topParent = nullptr;   // where the trees of this build hang
  std::vector<GameObject*> roots;  // every tree started, so a failure can take it away

  // Destroys the started trees at once instead of at the end of the frame, so none of them remain
  // when the caller sees the error.
  void Discard() {
    for (GameObject* root : roots) scene.MarkForDestroy(*root);
    scene.ProcessDestroys();
  }

  const platform::Json* Member(const platform::Json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
  }

  // The fallback doubles as the target the codec writes into, so a missing member and a read one
  // leave through the same variable.
  template <class T>
  T Read(const platform::Json& object, const char* name, T fallback) {
    const platform::Json* value = Member(object, name);
    if (!value) return fallback;
    LoadContext::Member member(context, name);
    FieldCodec<T>::Read(*value, fallback, context);
    return fallback;
  }

  // Accepts a layer by name or by number; a missing member means layer 0.
  int ReadLayer(const platform::Json& object) {
    const platform::Json* value = Member(object, "layer");
    if (!value) return 0;
    LoadContext::Member member(context, "layer");
    if (value->is_string()) {
      int layer = LayerMask::NameToLayer(value->get<std::string>());
      if (layer < 0) context.Fail("a layer name from the project's layers (\"" + value->get<std::string>() + "\")");
      return layer;
    }
    // The range is checked as int64_t before narrowing to int: 4294967296 is refused here, where a
    // direct conversion could wrap it to 0.
    if (!value->is_number_integer() || value->get<int64_t>() < 0 || value->get<int64_t>() > 31) {
      context.Fail("a layer name or a layer number in 0..31");
    }
    return value->get<int>();
  }

  // Makes the object, its components and, by recursion, its children, and returns the top one.
  // Members it does not know are ignored, unlike beside a template. The code after each Fail
  // relies on Fail not returning.
  GameObject& Create(const platform::Json& description, Transform* parent) {
    if (!description.is_object()) context.Fail("an object description");
    // Comes before the depth and count checks because a template reference makes no object itself;
    // CreateFromTemplate calls back into Create, which counts the real one.
    if (const platform::Json* name = Member(description, "template")) return CreateFromTemplate(*name, description, parent);
    // Top objects have depth 0, so 64 levels pass and an object at depth 64 is refused.
    if (objectDepth >= kMaxObjectDepth) context.Fail("objects nested less than " + std::to_string(kMaxObjectDepth) + " deep");
    if (++objectCount > kMaxObjects) context.Fail("at most " + std::to_string(kMaxObjects) + " objects in one load");
    GameObject& go = scene.CreateGameObject("GameObject", parent);
    // Recorded before any other member is read, so a failure in the very next line can already
    // take the object away. Children have a different parent and are not listed; they belong to a
    // listed tree.
    if (parent == topParent) roots.push_back(&go);
    go.SetName(Read<std::string>(description, "name", "GameObject"));
    go.SetTag(Read<std::string>(description, "tag", "Untagged"));
    go.SetLayer(ReadLayer(description));
    go.transform().SetLocalPosition(Read<Vector3>(description, "position", Vector3::zero()));
    go.transform().SetLocalRotation(Read<Quaternion>(description, "rotation", Quaternion::identity()));
    go.transform().SetLocalScale(Read<Vector3>(description, "scale", Vector3::one()));
    go.SetActive(Read<bool>(description, "active", true));

    if (const platform::Json* components = Member(description, "components")) {
      LoadContext::Member member(context, "components");
      if (!components->is_array()) context.Fail("an array of components");
      for (size_t i = 0; i < components->size(); ++i) {
        LoadContext::Member item(context, i);
        AddComponent(go, (*components)[i]);
      }
    }
    if (const platform::Json* children = Member(description, "children")) {
      LoadContext::Member member(context, "children");
      if (!children->is_array()) context.Fail("an array of child objects");
      // Not reset inside a template, so a child that comes from a template continues the count of
      // the tree around it. A throw skips the decrement, which does no harm as the Builder is then
      // given up.
      ++objectDepth;
      for (size_t i = 0; i < children->size(); ++i) {
        LoadContext::Member item(context, i);
        Create((*children)[i], &go.transform());
      }
      --objectDepth;
    }
    return go;
  }

  // {"template": "EnemyNormal", "name": ..., "position": ..., "rotation": ..., "active": ...}:
  // a copy of the template, placed where the description says.
  GameObject& CreateFromTemplate(const platform::Json& name, const platform::Json& description, Transform* parent) {
    TemplateRef source;
    {
      LoadContext::Member member(context, "template");
      source = codec_detail::ReadTemplate(name, context);
      if (!source) context.Fail("a template name");
    }
    // The "template" member guard has closed by now, so the path saved below is that of the
    // description itself.
    if (depth >= kMaxTemplateDepth) context.Fail("templates nested less than 16 deep");
    std::string outerFile = context.file;
    std::string outerPath = context.jsonPath;
    // Errors inside the template should name the template's file and a path from its own top, not
    // the place that refers to it.
    context.file = source->file();
    context.jsonPath = "$";
    ++depth;
    // Entries from this index on are the ones queued by this copy.
    size_t firstPending = pending.size();
    GameObject& go = Create(source->description(), parent);
    --depth;
    // Restored before the overrides are read, since they stand in the outer file and their errors
    // must point there.
    context.file = outerFile;
    context.jsonPath = outerPath;
    // References inside the template are relative to its own copy.
    for (size_t i = firstPending; i < pending.size(); ++i) {
      // Inner templates finish first and have claimed their entries already. If template A has a
      // child made from template B, B's components keep B's copy as root and only the rest get
      // A's.
      if (!pending[i].rootSet) {
        pending[i].root = &go;
        pending[i].rootSet = true;
      }
    }
    // Applied after the copy is built, so these values replace the template's own, and with
    // templates of templates the outermost wins. Any other key, such as "scale", is an error
    // instead of being silently dropped.
    for (const auto& [key, value] : description.items()) {
      if (key == "template") continue;
      if (key == "name") {
        go.SetName(Read<std::string>(description, "name", go.name()));
      } else if (key == "position") {
        go.transform().SetLocalPosition(Read<Vector3>(description, "position", Vector3::zero()));
      } else if (key == "rotation") {
        go.transform().SetLocalRotation(Read<Quaternion>(description, "rotation", Quaternion::identity()));
      } else if (key == "active") {
        go.SetActive(Read<bool>(description, "active", true));
      } else {
        LoadContext::Member member(context, key);
        context.Fail("\"name\", \"position\", \"rotation\" or \"active\" beside a template");
      }
    }
    return go;
  }

  // Makes a component by its registered name and attaches it, but only queues its fields, since
  // they may refer to objects that do not exist yet.
  void AddComponent(GameObject& go, const platform::Json& description) {
    if (!description.is_object()) context.Fail("a component description");
    std::string typeName;
    {
      const platform::Json* type = Member(description, "type");
      LoadContext::Member member(context, "type");
      if (!type || !type->is_string()) context.Fail("the registered class name of a component");
      typeName = type->get<std::string>();
    }
    const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
    const TypeInfo* componentBase = TypeRegistry::Instance().Find<Component>();
    // The IsA test is what makes the static_cast below valid: the factory returns a plain Object,
    // and a registered type need not be a component.
    if (!info || !componentBase || !info->IsA(*componentBase) || !info->factory) {
      LoadContext::Member member(context, "type");
      context.Fail("the registered class name of a component (\"" + typeName + "\" is not one)");
    }
    std::unique_ptr<Object> made = info->factory();
    auto component = std::unique_ptr<Component>(static_cast<Component*>(made.release()));
    // Set while the component is still unattached, so it joins its object with the final state.
    component->SetEnabled(Read<bool>(description, "enabled", true));
    // The component has been moved from here on; only the returned reference may be used.
    Component& attached = go.AddComponent(std::move(component), false);
    if (const platform::Json* fields = Member(description, "fields")) {
      // The path gets ".fields" by hand because no member guard is open for it.
      pending.push_back({&attached, info, fields, context.jsonPath + ".fields", context.file});
    }
  }

  // Second pass: writes the queued fields in creation order, giving the context each entry's own
  // place and root, and puts the context back afterwards.
  void ApplyPending() {
    GameObject* topRoot = context.root;
    std::string topFile = context.file;
    for (const auto& p : pending) {
      context.jsonPath = p.jsonPath;
      context.file = p.file;
      context.root = p.rootSet ? p.root : topRoot;
      TypeRegistry::Instance().ApplyFields(*p.component, *p.type, *p.fields, context);
    }
    context.jsonPath = "$";
    context.file = topFile;
    context.root = topRoot;
  }
};

// The file is parsed before the scene is touched, so a parse error has nothing to undo.
void SceneLoader::LoadFile(Scene& scene, const std::filesystem::path& file) {
  Load(scene, Resources::ParseFile(file), file.string());
}

void SceneLoader::Load(Scene& scene, const platform::Json& sceneJson, const std::string& fileName) {
  Builder builder{scene, LoadContext{fileName, "$", &scene, nullptr}};
  try {
    if (!sceneJson.is_object()) builder.context.Fail("a scene object with an \"objects\" array");
    auto objects = sceneJson.find("objects");
    {
      // Opened before the check so that the error for a missing array names "objects" too.
      LoadContext::Member member(builder.context, "objects");
      if (objects == sceneJson.end() || !objects->is_array()) builder.context.Fail("an array of objects");
      for (size_t i = 0; i < objects->size(); ++i) {
        LoadContext::Member item(builder.context, i);
        builder.Create((*objects)[i], nullptr);
      }
    }
    builder.ApplyPending();
  } catch (...) {
    builder.Discard();
    throw;
  }
  // Runs only after every object has its fields, so a creation hook can rely on the whole file
  // being loaded. It is outside the try block: an exception from a hook does not discard the
  // objects.
  for (GameObject* root : builder.roots) scene.RunCreate(*root);
}

GameObject& SceneLoader::Build(Scene& scene, const platform::Json& description, const std::string& fileName,
                               Transform* parent) {
  Builder builder{scene, LoadContext{fileName, "$", &scene, nullptr}};
  // Must be set before Create, which compares parents with it to find the tree's top. Without it,
  // a tree built under a parent would not be in roots and a failure would leave it behind.
  builder.topParent = parent;
  GameObject* root = nullptr;
  try {
    root = &builder.Create(description, parent);
    // Fields outside any template resolve relative references from here, so this has to precede
    // ApplyPending.
    builder.context.root = root;
    builder.ApplyPending();
  } catch (...) {
    builder.Discard();
    throw;
  }
  return *root;
}

// Writes the same member names that Create reads. The root is described even if it is pending
// destruction; only components and children are filtered.
platform::Json SceneLoader::Describe(const GameObject& root) {
  SaveContext context{&root};
  std::function<platform::Json(const GameObject&)> describe = [&](const GameObject& go) {
    const Transform& t = go.transform();
    platform::Json d = platform::Json::object();
    d["name"] = go.name();
    d["tag"] = go.tag();
    d["layer"] = go.layer();
    // The object's own flag, not the one in the hierarchy, so an inactive parent does not turn its
    // children inactive in the description.
    d["active"] = go.activeSelf();
    d["position"] = FieldCodec<Vector3>::Write(t.localPosition(), context);
    // Written as the four quaternion components, not as Euler degrees.
    d["rotation"] = {t.localRotation().x, t.localRotation().y, t.localRotation().z, t.localRotation().w};
    d["scale"] = FieldCodec<Vector3>::Write(t.localScale(), context);
    platform::Json components = platform::Json::array();
    for (const auto& c : go.components()) {
      if (c->isDestroyPending()) continue;
      const TypeInfo* info = TypeRegistry::Instance().Find(typeid(*c));
      // Fails instead of skipping the component, since a copy would otherwise lack it without
      // notice.
      if (!info) throw std::logic_error("cannot copy an unregistered component of '" + go.name() + "'");
      components.push_back({{"type", info->fullName},
                            {"enabled", c->enabled()},
                            {"fields", TypeRegistry::Instance().DescribeFields(*c, *info, context)}});
    }
    d["components"] = std::move(components);
    platform::Json children = platform::Json::array();
    for (const Transform* child : t.children()) {
      if (!child->gameObject().isDestroyPending()) children.push_back(describe(child->gameObject()));
    }
    d["children"] = std::move(children);
    return d;
  };
  return describe(root);
}

}  // namespace engine
