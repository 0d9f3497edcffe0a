#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/DragPlaneHint.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Pose.h"
#include "engine/render/RenderMesh.h"
#include "engine/render/SelectionMarker.h"

namespace engine {

class Animator;
class GpuMesh;
class MeshRenderer;
class PassTimer;
class Scene;
class ShaderProgram;
class Texture;

// Forward renderer for the scene's MeshRenderers: the built-in shapes (see
// BuiltInMeshes) and the meshes and textures a game registers, an object with
// an Animator posed by its state's registered pose, Lambert plus ambient
// light, soft blob shadows on the ground (y = 0) under solid shapes,
// see-through sheets after the solids, show-through meshes faintly where
// solids hide them, then the ground hints and the
// particles of every ParticleSystem as soft camera-facing discs.
// Needs a current OpenGL 3.3 core context for its whole life.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // A game's own meshes and textures, by the names its MeshRenderers and
  // Materials give; registering a name again replaces it. A texture's UVs
  // are scaled by `uvScale` before the material's offset is added.
  void RegisterMesh(RenderMesh mesh);
  void RegisterTexture(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba,
                       const Vector2& uvScale = {1, 1});
  // How an object with an Animator stands in the state of that name; states
  // without a pose of their own take the default pose (none: unmoved).
  void RegisterPose(const std::string& state, Pose pose);
  void SetDefaultPose(Pose pose) { _defaultPose = std::move(pose); }

  DirectionalLight& light() { return _light; }
  void SetClearColor(const Color& color) { _clearColor = color; }
  void SetSelection(std::optional<SelectionMarker> marker) { _selection = marker; }
  void SetDragHint(std::optional<DragPlaneHint> hint) { _dragHint = hint; }
  // Draws the scene at this fraction (0..1] of the viewport's width and
  // height and scales it up to the viewport; at 1 it draws straight to it.
  void SetResolutionScale(float scale);
  float resolutionScale() const { return _resolutionScale; }
  // When set, Render marks its passes on it ("clear", "solids", "sheets",
  // "ground", "particles", "upscale"); nullptr stops that.
  void SetPassTimer(PassTimer* timer) { _passTimer = timer; }

  // Clears a viewport of width × height pixels and draws every active,
  // enabled MeshRenderer and ParticleSystem of `scene` seen through `view` and
  // `projection` (Camera::viewMatrix, Camera::projectionMatrix).
  void Render(const Scene& scene, const Matrix4& view, const Matrix4& projection, int width, int height);
  // Only clears: a scene with no camera.
  void Clear(int width, int height);

  // MeshRenderers drawn by the last Render.
  int drawnRenderers() const { return _drawnRenderers; }

 private:
  struct LoadedTexture {
    std::unique_ptr<Texture> texture;
    Vector2 uvScale;
  };

  struct LoadedMesh {
    std::unique_ptr<GpuMesh> gpu;
    RenderMesh info;   // without its data
    float height = 0;  // local units, bottom to top
    float radius = 0;  // local units, the farthest vertex from the origin
  };

  // Copies of one mesh with one texture and offset, drawn in one call.
  struct Batch;
  Batch BatchOf(const MeshRenderer& renderer, const LoadedMesh& mesh);
  void DrawBatch(Batch& batch, float opacity = 1);
  void DrawShadows(const std::vector<MeshRenderer*>& renderers);
  void DrawGroundHints();
  void DrawParticles(const Scene& scene, const Matrix4& view);
  void DrawOverlay(const GpuMesh& mesh, const Matrix4& model, const Color& color, int shape);
  void MarkPass(const char* name);
  // Binds an offscreen target of this size, made or resized as needed.
  void BindTarget(int width, int height);
  void ReleaseTarget();
  const LoadedMesh* FindMesh(const std::string& name);
  Matrix4 PoseOf(const Animator& animator, float height) const;

  std::unique_ptr<ShaderProgram> _texturedShader;
  std::unique_ptr<ShaderProgram> _plainShader;
  std::unique_ptr<ShaderProgram> _overlayShader;
  std::unique_ptr<ShaderProgram> _upscaleShader;
  uint32_t _upscaleVertexArray = 0;
  std::map<std::string, LoadedMesh, std::less<>> _meshes;
  std::map<std::string, LoadedTexture, std::less<>> _textures;
  std::map<std::string, Pose, std::less<>> _poses;
  Pose _defaultPose;
  std::set<std::string, std::less<>> _reportedUnknown;  // warned once each
  DirectionalLight _light;
  Color _clearColor{0.47f, 0.69f, 0.86f};
  std::optional<SelectionMarker> _selection;
  std::optional<DragPlaneHint> _dragHint;
  Matrix4 _viewProjection;
  int _drawnRenderers = 0;
  PassTimer* _passTimer = nullptr;
  float _resolutionScale = 1;
  uint32_t _targetFramebuffer = 0, _targetColor = 0, _targetDepth = 0;
  int _targetWidth = 0, _targetHeight = 0;
};

}  // namespace engine
