/*
 * Draws a scene in passes that share GL state, looking up meshes, textures and poses by name.
 * Render turns the scene's MeshRenderers into batches, draws the solids with depth writes, then
 * blends sheets, show-through copies, shadows, ground hints and particles against that depth.
 * Below a resolution scale of 1 all this goes to an offscreen target, which a last step stretches
 * over framebuffer 0. The order of the passes matters, as later ones rely on the depth, blend and
 * shader state that earlier ones leave. A GL context must be current from construction to
 * destruction.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <string>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/BuiltInMeshes.h"
#include "engine/render/Gl.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/PassTimer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Lit per vertex: the shapes are smooth enough, and a software rasteriser
// spends its time per pixel. Untextured meshes (most of the scene, the large
// ground around the pitch among them) take their whole colour from the
// vertices, so that a pixel costs one interpolated colour.
constexpr const char* kLitVertexHead = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aPaint;
layout(location = 4) in mat4 aModel;         // per instance
layout(location = 8) in mat3 aNormalMatrix;  // per instance, once an object on the CPU
layout(location = 11) in vec4 aColor;        // per instance
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec4 uLightColor;
uniform vec4 uSkyAmbient;
uniform vec4 uGroundAmbient;
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
uniform float uOpacity;
vec3 Light() {
  vec3 n = normalize(aNormalMatrix * aNormal);
  float diffuse = max(dot(n, uToLight), 0.0);
  vec3 ambient = mix(uGroundAmbient.rgb, uSkyAmbient.rgb, n.y * 0.5 + 0.5);
  return ambient + uLightColor.rgb * diffuse;
}
)";

// Completes kLitVertexHead for textured meshes. Light and paint travel to the fragment shader
// separately, since the paint has to cover the texel before the light multiplies the result.
// vColor is flat because all vertices of an instance have the same colour.
constexpr const char* kTexturedVertex = R"(
out vec3 vLight;
out vec2 vUv;
out vec4 vPaint;
flat out vec4 vColor;
void main() {
  vLight = Light();
  vUv = aUv * uUvScale + uUvOffset;
  vPaint = aPaint;
  vColor = aColor;
  gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));  // two matrix-vector products, no matrix product
}
)";

// The order counts: tint times texel, then paint, then light. Where the paint's alpha is 1 the
// texel's colour drops out, but its alpha still reaches the result.
constexpr const char* kTexturedFragment = R"(#version 330 core
in vec3 vLight;
in vec2 vUv;
in vec4 vPaint;
flat in vec4 vColor;
uniform float uOpacity;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 base = vColor * texture(uTexture, vUv);
  base.rgb = mix(base.rgb, vPaint.rgb, vPaint.a);  // painted parts keep their colour under any tint
  fragColor = vec4(base.rgb * vLight, base.a * uOpacity);
}
)";

// With no texel to wait for, paint, tint, light and opacity are all settled per vertex, and the
// fragment shader only passes the colour on.
constexpr const char* kPlainVertex = R"(
out vec4 vColor;
void main() {
  vec3 base = mix(aColor.rgb, aPaint.rgb, aPaint.a);  // painted parts keep their colour under any tint
  vColor = vec4(base * Light(), aColor.a * uOpacity);
  gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

constexpr const char* kPlainFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Flat, unlit shapes: solid (0), a soft disc (1: shadows, particles) or a
// rectangle with a border (2). Billboards face the camera.
constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform int uBillboard;
uniform vec3 uCenter;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform float uSize;
out vec2 vUv;
void main() {
  vUv = aUv;
  vec3 world = uBillboard == 1 ? uCenter + (uCameraRight * aPosition.x + uCameraUp * aPosition.z) * uSize
                               : (uModel * vec4(aPosition, 1.0)).xyz;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The disc is full out to a quarter of its radius and then fades: at r = 0.5 about 74 % of the
// alpha is left. For the rectangle, uv times uWorldSize gives the distance to the nearest edge in
// world units, so the border is equally wide on all sides: at u = 0.01 of a 10 wide hint it is
// 0.1, inside a border of 0.12.
constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
uniform vec4 uColor;
uniform vec4 uBorderColor;
uniform int uShape;
uniform vec2 uWorldSize;
uniform float uBorder;
out vec4 fragColor;
void main() {
  vec4 color = uColor;
  if (uShape == 1) {
    float r = length(vUv * 2.0 - 1.0);
    if (r >= 1.0) discard;
    color.a *= 1.0 - smoothstep(0.25, 1.0, r);
  } else if (uShape == 2) {
    vec2 edge = min(vUv, 1.0 - vUv) * uWorldSize;
    if (min(edge.x, edge.y) < uBorder) color = uBorderColor;
  }
  fragColor = color;
}
)";

// The scene's smaller picture stretched over the window, nearest texel: one
// triangle covering the window, no vertex buffer.
constexpr const char* kUpscaleVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUpscaleFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
)";

// How strongly a show-through mesh shows over what hides it.
constexpr float kShowThroughOpacity = 0.55f;

// Blob shadows lie just above the ground and fade as the object rises.
constexpr float kShadowLift = 0.02f;
// Alpha at the centre of a shadow whose object touches the ground.
constexpr float kShadowStrength = 0.5f;
constexpr float kShadowFadeHeight = 5.0f;

}  // namespace

// Copies that one instanced draw can cover. Mesh, texture and uv offset hold for the whole draw,
// while matrices and colour differ per instance. The pointers refer to entries of _meshes and
// _textures, so those must not change while a Batch is in use.
struct Renderer::Batch {
  const LoadedMesh* mesh = nullptr;
  const LoadedTexture* texture = nullptr;
  Vector2 uvOffset;
  std::vector<GpuMesh::Instance> instances;
  float extent = 0;  // world units, the largest copy's radius

  // Colour is left out because each instance carries its own. Offsets are compared exactly, so
  // copies whose textures are shifted by different amounts go into separate draws.
  bool SameLook(const Batch& other) const {
    return mesh == other.mesh && texture == other.texture && uvOffset.x == other.uvOffset.x &&
           uvOffset.y == other.uvOffset.y;
  }
};

// Both lit programs join the common head, which holds the #version line, with a main of their own.
// The built-in meshes are registered here because the shadow, hint and particle passes fetch
// "Plane" and "Ring" with at(), which throws for a missing name.
Renderer::Renderer()
    : _texturedShader(std::make_unique<ShaderProgram>(std::string(kLitVertexHead) + kTexturedVertex, kTexturedFragment)),
      _plainShader(std::make_unique<ShaderProgram>(std::string(kLitVertexHead) + kPlainVertex, kPlainFragment)),
      _overlayShader(std::make_unique<ShaderProgram>(kOverlayVertex, kOverlayFragment)),
      _upscaleShader(std::make_unique<ShaderProgram>(kUpscaleVertex, kUpscaleFragment)) {
  // The core profile refuses a draw without a bound vertex array, even one that reads no
  // attributes, so the upscale triangle gets this empty one.
  glGenVertexArrays(1, &_upscaleVertexArray);
  for (RenderMesh& mesh : BuiltInMeshes::All()) RegisterMesh(std::move(mesh));
}

// The GpuMesh objects in _meshes are destroyed after this body has run, so the context has to
// outlive the whole Renderer.
Renderer::~Renderer() {
  ReleaseTarget();
  glDeleteVertexArrays(1, &_upscaleVertexArray);
}

void Renderer::SetResolutionScale(float scale) {
  // Testing for the valid range and negating it also rejects NaN, which fails every ordered
  // comparison.
  if (!(scale > 0 && scale <= 1)) throw std::invalid_argument("render: the resolution scale lies in (0, 1]");
  _resolutionScale = scale;
  if (scale == 1) ReleaseTarget();
}

// Makes the offscreen target current. It is rebuilt only when there is none or the size has
// changed, so an ordinary frame costs one bind.
void Renderer::BindTarget(int width, int height) {
  if (_targetFramebuffer == 0 || width != _targetWidth || height != _targetHeight) {
    ReleaseTarget();
    glGenFramebuffers(1, &_targetFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _targetFramebuffer);
    glGenTextures(1, &_targetColor);
    glBindTexture(GL_TEXTURE_2D, _targetColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; this texture has none and would count as
    // incomplete without this setting.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _targetColor, 0);
    glGenRenderbuffers(1, &_targetDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _targetDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _targetDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    _targetWidth = width;
    _targetHeight = height;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Dropping the rejected target first makes the next call build again instead of taking it
      // for a finished one, and leaves framebuffer 0 bound.
      ReleaseTarget();
      throw std::runtime_error("render: no offscreen target of " + std::to_string(width) + "x" +
                               std::to_string(height));
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, _targetFramebuffer);
}

void Renderer::ReleaseTarget() {
  // A zero name stands for "no target", so repeated calls do nothing.
  if (_targetFramebuffer == 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &_targetFramebuffer);
  glDeleteTextures(1, &_targetColor);
  glDeleteRenderbuffers(1, &_targetDepth);
  _targetFramebuffer = _targetColor = _targetDepth = 0;
  _targetWidth = _targetHeight = 0;
}

// Measures the mesh, uploads it and keeps only its settings on the CPU; a name already in use gets
// the new mesh. The capsule, reaching from y = -1 to 1, has height 2 for its poses and radius 1
// for the drawing order.
void Renderer::RegisterMesh(RenderMesh mesh) {
  float low = 0, high = 0, radius = 0;
  for (const MeshVertex& v : mesh.data.vertices) {
    low = std::min(low, v.position[1]);
    high = std::max(high, v.position[1]);
    radius = std::max(radius, std::hypot(v.position[0], v.position[1], v.position[2]));
  }
  // Braced initialisers are evaluated left to right, so the upload reads mesh.data before the move
  // empties it.
  LoadedMesh loaded{std::make_unique<GpuMesh>(mesh.data), std::move(mesh), high - low, radius};
  loaded.info.data = {};  // on the GPU now
  // Copied out first, because `loaded`, which owns the name, is moved away in the same call that
  // needs the key.
  std::string name = loaded.info.name;
  _meshes.insert_or_assign(std::move(name), std::move(loaded));
}

void Renderer::RegisterTexture(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba,
                               const Vector2& uvScale) {
  _textures.insert_or_assign(name, LoadedTexture{std::make_unique<Texture>(width, height, rgba), uvScale});
}

void Renderer::RegisterPose(const std::string& state, Pose pose) { _poses.insert_or_assign(state, std::move(pose)); }

// Picks the pose registered for the animator's current state, else _defaultPose. Without a
// controller or any pose the mesh stays as its transform puts it.
Matrix4 Renderer::PoseOf(const Animator& animator, float height) const {
  const AnimatorController* controller = animator.controller();
  if (!controller) return Matrix4::Identity();
  std::string state = animator.currentStateName();
  auto it = _poses.find(state);
  const Pose& pose = it != _poses.end() ? it->second : _defaultPose;
  // Calling an empty std::function would throw.
  if (!pose) return Matrix4::Identity();
  int index = controller->FindState(state);
  // A state the controller does not know counts as one second long.
  float length = index >= 0 ? controller->states()[static_cast<size_t>(index)].length : 1;
  // 0.5 s into a 2 s state is phase 0.25; a length of 0 gives phase 0 instead of a division by
  // zero.
  float phase = length > 0 ? animator.stateTime() / length : 0;
  return pose({phase, animator.stateTime(), height});
}

const Renderer::LoadedMesh* Renderer::FindMesh(const std::string& name) {
  auto it = _meshes.find(name);
  if (it != _meshes.end()) return &it->second;
  // insert() reports true only for a new entry, so a missing mesh is logged once and not every
  // frame. The prefix keeps a mesh and a texture of the same name apart.
  if (_reportedUnknown.insert("mesh " + name).second) Debug::LogWarning("render: no mesh \"" + name + "\"");
  return nullptr;
}

void Renderer::MarkPass(const char* name) {
  if (_passTimer) _passTimer->Mark(name);
}

void Renderer::Clear(int width, int height) {
  glViewport(0, 0, width, height);
  // glClear obeys the depth mask: with writes off, the old depth would survive the clear.
  glDepthMask(GL_TRUE);
  glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::Render(const Scene& scene, const Matrix4& view, const Matrix4& projection, int width, int height) {
  _viewProjection = projection * view;
  const bool scaled = _resolutionScale < 1;
  // A width of 540 at scale 0.5 draws 270 pixels; the lower bound of 1 keeps a tiny window from
  // asking for an empty target.
  const int drawWidth = scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * _resolutionScale))) : width;
  const int drawHeight =
      scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * _resolutionScale))) : height;
  if (scaled) BindTarget(drawWidth, drawHeight);
  Clear(drawWidth, drawHeight);
  MarkPass("clear");
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);  // the view's handedness flip reverses winding; closed meshes need no culling here
  glDisable(GL_BLEND);  // solids first: blending reads back every pixel it writes
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  std::vector<MeshRenderer*> renderers = scene.FindObjectsOfType<MeshRenderer>();
  // Uniforms belong to a program, so both lit shaders need the frame's camera and light. The
  // textured one comes last and is therefore still in use for the uTexture line after the loop.
  for (ShaderProgram* shader : {_plainShader.get(), _texturedShader.get()}) {
    shader->Use();
    shader->Set("uViewProjection", _viewProjection);
    shader->Set("uToLight", (-_light.direction).normalized());
    shader->Set("uLightColor", _light.color);
    shader->Set("uSkyAmbient", _light.skyAmbient);
    shader->Set("uGroundAmbient", _light.groundAmbient);
  }
  _texturedShader->Set("uTexture", 0);
  _drawnRenderers = 0;
  // Solids first; see-through sheets after them, without hiding what lies behind.
  // Every copy of a solid mesh in one draw; sheets one by one, in order, as they blend.
  std::vector<Batch> solids, sheets, hidden;
  for (const MeshRenderer* renderer : renderers) {
    const LoadedMesh* mesh = FindMesh(renderer->mesh);
    if (!mesh) continue;
    Batch batch = BatchOf(*renderer, *mesh);
    // Copied, not moved: the same batch still goes on to the sheets or solids, and the
    // show-through pass draws it a second time.
    if (mesh->info.showThrough) hidden.push_back(batch);
    if (mesh->info.translucent || renderer->EffectiveColor().a < 1) {
      sheets.push_back(std::move(batch));
      continue;
    }
    // Looks are searched one after another; a match only adds its instance, so 20 like posts
    // become one draw of 20 copies.
    auto same = std::find_if(solids.begin(), solids.end(), [&](const Batch& b) { return b.SameLook(batch); });
    if (same == solids.end()) {
      solids.push_back(std::move(batch));
    } else {
      same->instances.push_back(batch.instances.front());
      // The largest copy decides the batch's place in the sort, so one big copy moves all of them
      // back.
      same->extent = std::max(same->extent, batch.extent);
    }
  }
  // Small things before large ones (the ground last): what stands on the
  // ground hides it, and the hidden pixels fail the depth test unshaded.
  std::stable_sort(solids.begin(), solids.end(), [](const Batch& a, const Batch& b) { return a.extent < b.extent; });
  for (Batch& batch : solids) DrawBatch(batch);
  MarkPass("solids");
  glDepthMask(GL_FALSE);  // from here on nothing writes depth: sheets, then overlays that hide behind solids
  glEnable(GL_BLEND);
  for (Batch& batch : sheets) DrawBatch(batch);
  // Only where something nearer stands: the parts already drawn fail this test.
  // Its own back faces would pass too: only its front faces, wound clockwise as the world sees them.
  glDepthFunc(GL_GREATER);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  for (Batch& batch : hidden) DrawBatch(batch, kShowThroughOpacity);
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  MarkPass("sheets");

  // Shadows and hints lie almost on the ground. The negative offset pulls their depth toward the
  // eye, so that ground at nearly the same depth does not break through them.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -1);
  _overlayShader->Use();
  _overlayShader->Set("uViewProjection", _viewProjection);
  _overlayShader->Set("uBillboard", 0);
  DrawShadows(renderers);
  DrawGroundHints();
  glDisable(GL_POLYGON_OFFSET_FILL);
  MarkPass("ground");
  DrawParticles(scene, view);
  MarkPass("particles");
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
  if (scaled) {
    // A drawn triangle, not a framebuffer blit: the software driver's blit
    // does more work a pixel for the same picture.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Clear set the viewport to the smaller picture; the triangle has to fill the window.
    glViewport(0, 0, width, height);
    // The window's own depth buffer was not cleared this frame, as Clear worked on the target, so
    // it must not decide which pixels pass.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    _upscaleShader->Use();
    _upscaleShader->Set("uScene", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _targetColor);
    glBindVertexArray(_upscaleVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    MarkPass("upscale");
  }
}

// Builds a batch of exactly one instance; Render relies on that when it merges the front instance
// into an earlier batch of the same look.
Renderer::Batch Renderer::BatchOf(const MeshRenderer& renderer, const LoadedMesh& mesh) {
  const Transform& t = renderer.gameObject().transform();
  Matrix4 model = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
  if (const auto* animator = renderer.gameObject().GetComponent<Animator>()) {
    // The pose is the right-hand factor, so vertices move in mesh space first and the object's
    // scale, rotation and position apply afterwards.
    model = model * PoseOf(*animator, mesh.height);
  }
  Batch batch{&mesh, nullptr, {}, {GpuMesh::Instance{}}};
  GpuMesh::Instance& instance = batch.instances.front();
  std::copy(std::begin(model.m), std::end(model.m), instance.model);
  const Matrix4 normal = model.NormalMatrix();
  for (int column = 0; column < 3; ++column) {
    // Packed column by column, the way the three vec3 attributes of aNormalMatrix are laid out.
    for (int row = 0; row < 3; ++row) instance.normal[column * 3 + row] = normal.at(row, column);
  }
  const Vector3 scale = t.lossyScale();
  // The largest axis scale bounds the copy's size: a box, radius about 0.87, scaled by (10, 1,
  // 100) gets about 87. A pose is not counted, as the value only orders the solids.
  batch.extent = mesh.radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  const Color color = renderer.EffectiveColor();
  instance.color[0] = color.r, instance.color[1] = color.g, instance.color[2] = color.b, instance.color[3] = color.a;
  // An unknown texture leaves batch.texture null, so DrawBatch takes the plain shader and the
  // object still shows in its tint.
  if (renderer.material && !renderer.material->texture.empty()) {
    auto it = _textures.find(renderer.material->texture);
    if (it != _textures.end()) {
      batch.texture = &it->second;
      batch.uvOffset = renderer.material->mainTextureOffset;
    } else if (_reportedUnknown.insert("texture " + renderer.material->texture).second) {
      Debug::LogWarning("render: no texture \"" + renderer.material->texture + "\"");
    }
  }
  return batch;
}

void Renderer::DrawBatch(Batch& batch, float opacity) {
  const int copies = static_cast<int>(batch.instances.size());
  // The buffer belongs to the mesh and batches of different looks can share it, so it is filled
  // right before this batch's draws.
  batch.mesh->gpu->SetInstances(batch.instances);
  ShaderProgram& shader = batch.texture ? *_texturedShader : *_plainShader;
  shader.Use();
  if (batch.texture) {
    batch.texture->texture->Bind(0);
    shader.Set("uUvScale", batch.texture->uvScale.x, batch.texture->uvScale.y);
    shader.Set("uUvOffset", batch.uvOffset.x, batch.uvOffset.y);
  }
  // The mesh's own opacity applies to its triangles only. With 0.4 in the show-through pass they
  // get 0.4 × 0.55 = 0.22, while the lines below get 0.55.
  shader.Set("uOpacity", batch.mesh->info.opacity * opacity);
  batch.mesh->gpu->DrawTriangles(copies);
  shader.Set("uOpacity", opacity);
  batch.mesh->gpu->DrawLines(copies);
  _drawnRenderers += copies;
}

// Draws one copy with the other overlay uniforms as last set: _overlayShader must be in use, and
// the caller sets border or billboard values beforehand.
void Renderer::DrawOverlay(const GpuMesh& mesh, const Matrix4& model, const Color& color, int shape) {
  _overlayShader->Set("uModel", model);
  _overlayShader->Set("uColor", color);
  _overlayShader->Set("uShape", shape);
  mesh.Draw();
}

void Renderer::DrawShadows(const std::vector<MeshRenderer*>& renderers) {
  const GpuMesh& plane = *_meshes.at("Plane").gpu;
  for (const MeshRenderer* renderer : renderers) {
    const LoadedMesh* mesh = renderer->castShadows ? FindMesh(renderer->mesh) : nullptr;
    if (!mesh || !mesh->info.castsShadow) continue;
    const Transform& t = renderer->gameObject().transform();
    Vector3 position = t.position();
    Vector3 scale = t.lossyScale();
    // World height of the mesh's lowest point; one below the ground counts as touching it.
    float lift = std::max(0.0f, t.TransformPoint({0, mesh->info.shadowBottom, 0}).y);
    float fade = std::clamp(1.0f - lift / kShadowFadeHeight, 0.0f, 1.0f);
    if (fade <= 0) continue;
    // A sphere of scale 1 gets a disc 0.5 × 2.4 = 1.2 across, wider than the sphere because the
    // rim fades to nothing. The lean is then 0.24 times the light's x and z.
    float diameter = std::max(std::abs(scale.x), std::abs(scale.z)) * mesh->info.shadowRadius * 2.4f;
    // Leaning a little away from the sun reads as a cast shadow, not a stain.
    Vector3 lean = Vector3(_light.direction.x, 0, _light.direction.z) * (diameter * 0.2f);
    Matrix4 model = Matrix4::TRS({position.x + lean.x, kShadowLift, position.z + lean.z}, Quaternion::identity(),
                                 {diameter, 1, diameter});
    DrawOverlay(plane, model, {0, 0, 0, kShadowStrength * fade}, 1);
  }
}

void Renderer::DrawGroundHints() {
  if (_dragHint) {
    const DragPlaneHint& hint = *_dragHint;
    _overlayShader->Set("uBorderColor", hint.borderColor);
    _overlayShader->Set("uWorldSize", hint.size.x, hint.size.y);
    _overlayShader->Set("uBorder", 0.12f);
    Matrix4 model = Matrix4::TRS({hint.center.x, kShadowLift, hint.center.z}, Quaternion::identity(),
                                 {hint.size.x, 1, hint.size.y});
    DrawOverlay(*_meshes.at("Plane").gpu, model, hint.color, 2);
  }
  if (_selection) {
    const SelectionMarker& marker = *_selection;
    float diameter = marker.radius * 2;
    // The ring mesh has an outer radius of 0.5, so scaling by the diameter gives marker.radius.
    // Twice the lift keeps it above a drag hint at the same place.
    Matrix4 model = Matrix4::TRS({marker.position.x, kShadowLift * 2, marker.position.z}, Quaternion::identity(),
                                 {diameter, 1, diameter});
    DrawOverlay(*_meshes.at("Ring").gpu, model, marker.color, 0);
  }
}

void Renderer::DrawParticles(const Scene& scene, const Matrix4& view) {
  std::vector<const Particle*> order;
  for (const ParticleSystem* system : scene.FindObjectsOfType<ParticleSystem>()) {
    for (const Particle& p : system->particles()) order.push_back(&p);
  }
  if (order.empty()) return;
  // The view's first two rows are the camera's right and up axes in the world.
  Vector3 right(view.at(0, 0), view.at(0, 1), view.at(0, 2));
  Vector3 up(view.at(1, 0), view.at(1, 1), view.at(1, 2));
  // The view looks along its negative z, so the third row points back at the camera and a larger
  // dot product means nearer; ascending order is far to near.
  Vector3 back(view.at(2, 0), view.at(2, 1), view.at(2, 2));
  // Far ones first, so that near ones blend over them.
  std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
    return Vector3::Dot(a->position, back) < Vector3::Dot(b->position, back);
  });
  _overlayShader->Set("uBillboard", 1);
  _overlayShader->Set("uCameraRight", right);
  _overlayShader->Set("uCameraUp", up);
  const GpuMesh& plane = *_meshes.at("Plane").gpu;
  for (const Particle* p : order) {
    _overlayShader->Set("uCenter", p->position);
    _overlayShader->Set("uSize", p->size);
    Color color = p->color;
    // At age 1.5 of a lifetime of 2 a quarter of the alpha is left. A lifetime of 0 skips the
    // division and the fade.
    if (p->lifetime > 0) color.a *= std::clamp(1 - p->age / p->lifetime, 0.0f, 1.0f);  // fades out as it dies
    // The identity is only a filler: with uBillboard at 1 the shader places the plane by uCenter,
    // uSize and the camera axes.
    DrawOverlay(plane, Matrix4::Identity(), color, 1);
  }
  _overlayShader->Set("uBillboard", 0);
}

}  // namespace engine
