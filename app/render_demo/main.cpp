// A window with a pitch, two goals, a few units of both teams, the ball and a
// screen panel: the renderer's own check, by eye or by screenshot.
//   render_demo [--size WxH] [--frames N] [--screenshot FILE] [--league 0|1]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include <imgui.h>

#include "app/football/look/FootballLook.h"
#include "app/football/look/PitchTexture.h"
#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Material.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/render/WindowedRunner.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr Color kAllyColor{0.16f, 0.42f, 0.95f};
constexpr Color kEnemyColor{0.93f, 0.24f, 0.20f};
// The goal mouths stand at x = -13.6 and 13.6, which is 0.9 inside the painted end lines at 14.5.
constexpr float kGoalLine = PitchTexture::kLength / 2 - 1.4f;

struct Options {
  int width = 540;
  int height = 960;
  // 0 means that --frames was not given; main replaces it when a screenshot is wanted.
  int frames = 0;
  std::string screenshot;
  int league = 0;  // the pitch's look
};

enum class UnitKind { Normal, Heavy, Light };

// Kicks up a puff of dust around the ball twice a second.
class DustPuff : public engine::Component {
 public:
  // Sets the particle fields by name through the type registry. The result of Find is dereferenced
  // at once, so the particle type must be registered before this runs; main does that first.
  void OnStart() override {
    auto& dust = gameObject().AddComponent<engine::ParticleSystem>();
    const engine::TypeInfo& type = *engine::TypeRegistry::Instance().Find<engine::ParticleSystem>();
    engine::LoadContext context;
    engine::TypeRegistry::Instance().ApplyFields(dust, type,
                                                 {{"burstCount", 12}, {"lifetime", 0.9f}, {"speed", 1.6f},
                                                  {"spreadAngle", 180}, {"size", 0.45f}, {"gravity", 0.05f},
                                                  {"color", {0.96f, 0.93f, 0.82f, 0.6f}}},
                                                 context);
    _dust = &dust;
  }
  void OnUpdate() override {
    // The countdown starts at 0, so the first update already plays a puff. It is then reset to 0.5
    // rather than increased by it, so a late frame delays the following puffs instead of bunching
    // them up.
    _untilNext -= engine::Time::deltaTime();
    if (_untilNext > 0) return;
    _dust->Play();
    _untilNext = 0.5f;
  }

 private:
  // Not owned: it points at the component that OnStart added to the same object, and OnUpdate
  // relies on it being set.
  engine::ParticleSystem* _dust = nullptr;
  float _untilNext = 0;
};

// The mesh is given by the name it has in the renderer. The reference returned lets a caller go on
// to set more, as the pitch does with its material.
engine::MeshRenderer& AddLook(GameObject& go, std::string mesh, Color color, bool castShadows = true) {
  auto& look = go.AddComponent<engine::MeshRenderer>();
  look.mesh = std::move(mesh);
  look.color = color;
  look.castShadows = castShadows;
  return look;
}

void AddUnit(engine::Scene& scene, UnitKind kind, bool ally, float x, float z) {
  // The game's unit meshes are built for these root scales.
  float scale = kind == UnitKind::Heavy ? 0.7f : kind == UnitKind::Light ? 0.4f : 0.5f;
  // Must follow the same choice as the scale: the heavy mesh is stored 2.0 / 0.7 = 2.86 high, and
  // only a scale of 0.7 brings it back to 2.0.
  const char* mesh = kind == UnitKind::Heavy ? "UnitHeavy" : kind == UnitKind::Light ? "UnitLight" : "UnitNormal";
  GameObject& unit = scene.CreateGameObject(ally ? "Ally" : "Enemy");
  unit.transform().SetPosition({x, 0, z});
  unit.transform().SetLocalScale({scale, scale, scale});
  // Unit meshes face +z, so a yaw of 90 turns the allies toward +x, where the enemy goal is, and
  // -90 turns the enemies toward them.
  unit.transform().SetEulerAngles({0, ally ? 90.0f : -90.0f, 0});
  AddLook(unit, mesh, ally ? kAllyColor : kEnemyColor);
}

void BuildScene(engine::Scene& scene, engine::Renderer& renderer, int league) {
  GameObject& camera = scene.CreateGameObject("Camera");
  camera.SetTag(engine::Camera::kMainCameraTag);
  // Behind the ally goal, looking down the pitch at about 43 degrees. The position has to be set
  // first, since LookAt aims from wherever the camera stands.
  camera.transform().SetPosition({-24, 18, 0});
  camera.transform().LookAt({-4.5f, 0, 0});
  camera.AddComponent<engine::Camera>();


  GameObject& surround = scene.CreateGameObject("Surround");
  // Slightly below the pitch, because two planes at the same height would flicker through each
  // other.
  surround.transform().SetPosition({0, -0.02f, 0});
  surround.transform().SetLocalScale({120, 1, 120});
  AddLook(surround, "Plane", {0.24f, 0.45f, 0.22f});

  GameObject& pitch = scene.CreateGameObject("Pitch");
  pitch.transform().SetLocalScale({PitchTexture::kLength, 1, PitchTexture::kWidth});
  auto& pitchLook = AddLook(pitch, "Plane", Color::white());
  pitchLook.material = std::make_shared<engine::Material>();
  // Found by name, so FootballLook::Register must have run before drawing. The offset of 0.5
  // selects the right half of the texture; a league other than 1 gets the left half.
  pitchLook.material->texture = PitchTexture::kName;
  pitchLook.material->mainTextureOffset = {league == 1 ? 0.5f : 0.0f, 0};  // as the game shows a league

  for (float side : {-1.0f, 1.0f}) {
    GameObject& goal = scene.CreateGameObject(side < 0 ? "AllyGoal" : "EnemyGoal");
    goal.transform().SetPosition({side * kGoalLine, 0, 0});
    goal.transform().SetLocalScale({5, 5, 5});
    // The mesh has its net toward +z. A yaw of 90 turns that to +x and -90 to -x, so both nets
    // point away from the centre.
    goal.transform().SetEulerAngles({0, side * 90.0f, 0});  // the net behind the goal line
    AddLook(goal, "GoalFrame", {0.97f, 0.97f, 0.97f});
  }

  AddUnit(scene, UnitKind::Heavy, true, -9.5f, 0);
  AddUnit(scene, UnitKind::Normal, true, -6.5f, -3.2f);
  AddUnit(scene, UnitKind::Normal, true, -6.0f, 3.0f);
  AddUnit(scene, UnitKind::Light, true, -3.2f, 0.8f);
  AddUnit(scene, UnitKind::Heavy, false, 9.5f, 0.5f);
  AddUnit(scene, UnitKind::Normal, false, 6.0f, -3.5f);
  AddUnit(scene, UnitKind::Normal, false, 6.5f, 3.2f);
  AddUnit(scene, UnitKind::Light, false, 3.5f, -1.0f);

  GameObject& ball = scene.CreateGameObject("Ball");
  // Half of the ball's 0.6 diameter, so that it rests on the ground.
  ball.transform().SetPosition({0, 0.3f, 0});
  ball.transform().SetLocalScale({0.6f, 0.6f, 0.6f});
  AddLook(ball, "Sphere", {0.98f, 0.98f, 0.98f});
  ball.AddComponent<DustPuff>();

  // Same place as the ally unit added at (-6, 3); move both together, since nothing links them.
  renderer.SetSelection(engine::SelectionMarker{{-6.0f, 0, 3.0f}, 0.85f});
  // Works out to x = -7 with a size of 12.8 by 16.6. Taken as centre and size, that spans x from
  // -13.4 to -0.6, the allies' half from just inside the goal to just short of the centre line.
  renderer.SetDragHint(engine::DragPlaneHint{{-kGoalLine / 2 - 0.2f, 0, 0},
                                             {kGoalLine - 0.8f, PitchTexture::kWidth - 3.4f},
                                             {0.55f, 0.8f, 1.0f, 0.14f},
                                             {0.6f, 0.85f, 1.0f, 0.65f}});
}

// A home screen as the game will show it: coins and league progress on top,
// the start and buy buttons below.
void DrawPanel() {
  // The contents are fixed samples and the results of the buttons are ignored, so clicking changes
  // nothing. ImGui keeps no widgets between frames, so all of this is issued again for each one.
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 size = viewport->WorkSize;
  const float pad = ImGui::GetStyle().WindowPadding.x;
  // NoSavedSettings keeps ImGui from storing these windows in its settings file, so an earlier run
  // cannot affect the layout.
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;

  ImGui::SetNextWindowPos({pad, pad});
  ImGui::SetNextWindowBgAlpha(0.6f);
  ImGui::Begin("Progress", nullptr, kFlags);
  ImGui::Text("Coins  120");
  ImGui::SameLine(0, pad * 2);
  ImGui::Text("League 1");
  for (int match = 0; match < 10; ++match) {
    // Three green, the fourth yellow and the other six grey, to show each tint at once.
    ImVec4 tint = match < 3 ? ImVec4(0.3f, 0.8f, 0.35f, 1) : match == 3 ? ImVec4(1, 0.85f, 0.2f, 1) : ImVec4(0.5f, 0.5f, 0.55f, 1);
    ImGui::PushStyleColor(ImGuiCol_Button, tint);
    // ImGui tells buttons in a window apart by label, so the numbers must differ. The fixed width
    // keeps 10 as wide as 1.
    ImGui::Button(std::to_string(match + 1).c_str(), {ImGui::GetFontSize() * 1.5f, 0});
    ImGui::PopStyleColor();
    if (match < 9) ImGui::SameLine();
  }
  ImGui::End();

  // The pivot (0.5, 1) pins the window by the middle of its bottom edge, so it stays centred and
  // grows upward when its contents change size.
  ImGui::SetNextWindowPos({size.x / 2, size.y - pad}, ImGuiCond_Always, {0.5f, 1});
  ImGui::SetNextWindowBgAlpha(0.6f);
  ImGui::Begin("Shop", nullptr, kFlags);
  const float button = ImGui::GetFontSize() * 5;
  ImGui::Button("Normal\n10", {button, button * 0.6f});
  ImGui::SameLine();
  ImGui::Button("Heavy\n20", {button, button * 0.6f});
  ImGui::SameLine();
  ImGui::BeginDisabled();
  ImGui::Button("Fast\nlocked", {button, button * 0.6f});
  ImGui::EndDisabled();
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.15f, 0.65f, 0.25f, 1));
  // As wide as the three buttons above plus the two gaps between them, so both rows line up:
  // buttons of 65 with gaps of 8 give 211.
  ImGui::Button("START", {button * 3 + ImGui::GetStyle().ItemSpacing.x * 2, button * 0.5f});
  ImGui::PopStyleColor();
  ImGui::End();
}

bool ParseSize(std::string_view text, Options& options) {
  int w = 0, h = 0;
  // Copied into a string because sscanf needs a terminating zero, which a string_view does not
  // promise. The options are written only after both numbers pass, so a bad size leaves them as
  // they were.
  if (std::sscanf(std::string(text).c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return false;
  options.width = w;
  options.height = h;
  return true;
}

// Returns the exit code for a bad command line, so that main can print and leave in one statement.
int Usage() {
  std::fprintf(stderr, "usage: render_demo [--size WxH] [--frames N] [--screenshot FILE] [--league 0|1]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A flag that comes last without its value matches none of the branches below and ends in
    // Usage.
    bool hasValue = i + 1 < argc;
    if (arg == "--size" && hasValue) {
      if (!ParseSize(argv[++i], options)) return Usage();
    } else if (arg == "--frames" && hasValue) {
      options.frames = std::atoi(argv[++i]);
      // atoi gives 0 for text that is not a number, so this check turns that away as well.
      if (options.frames <= 0) return Usage();
    } else if (arg == "--league" && hasValue) {
      options.league = std::atoi(argv[++i]);
    } else if (arg == "--screenshot" && hasValue) {
      options.screenshot = argv[++i];
    } else {
      return Usage();
    }
  }
  // Without a count the capture below would never happen, since frame + 1 is never 0.
  if (!options.screenshot.empty() && options.frames == 0) options.frames = 30;

  try {
    // The order matters from here on: types are registered before the scene needs them, and the
    // window exists before the layer and the runner that use it. Leaving the block destroys these
    // objects in reverse, so the runner goes before what it was given.
    engine::RegisterFxTypes();
    engine::Engine engine;
    engine::Window window({"Football render demo", options.width, options.height, true});
    window.onFocusChanged = [](bool focused) { engine::Application::NotifyFocus(focused); };
    window.onCloseRequested = [] { engine::Application::Quit(); };
    engine::Renderer renderer;
    FootballLook::Register(renderer);
    engine::ImGuiLayer ui(window);
    window.AddEventListener([&ui](const SDL_Event& event) { ui.ProcessEvent(event); });
    BuildScene(engine.scene(), renderer, options.league);
    engine::Application::SetTargetFrameRate(60);

    engine::WindowedRunner runner(engine, window, renderer, ui);
    // Each frame advances exactly 1/60 s, so a screenshot after 30 frames shows the scene at half
    // a second however slowly the machine draws.
    if (!options.screenshot.empty()) runner.SetFixedDelta(1.0f / 60.0f);
    runner.onDrawUi = DrawPanel;
    runner.onFrameDrawn = [&](int frame) {
      // Frames count from 0, so with 30 frames the capture happens at frame 29, the last one.
      if (!options.screenshot.empty() && frame + 1 == options.frames) {
        engine::Screenshot::Capture(window.drawableWidth(), window.drawableHeight(), options.screenshot);
        std::printf("screenshot %s (%dx%d) after %d frames\n", options.screenshot.c_str(), window.drawableWidth(),
                    window.drawableHeight(), options.frames);
      }
    };
    runner.Run(options.frames);
  } catch (const std::exception& e) {
    // Failures while setting up or running exit with 1, apart from the 2 that Usage returns.
    std::fprintf(stderr, "render_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
