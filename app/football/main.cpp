// The football executable. Until the match is playable it runs a headless
// demo scene and prints what it did.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace {

class Orbiter : public engine::Component {
 public:
  void OnUpdate() override {
    _angle += 90.0f * engine::Time::deltaTime();
    transform().SetLocalEulerAngles({0, _angle, 0});
  }

 private:
  float _angle = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  uint32_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--help") {
      std::printf("usage: football [--frames N] [--seed S]\n");
      return 0;
    }
  }
  engine::Random::InitState(seed);
  engine::Engine engine;
  for (int i = 0; i < 10; ++i) {
    auto& go = engine.scene().CreateGameObject("Orbiter " + std::to_string(i));
    go.transform().SetPosition({engine::Random::Range(-5.0f, 5.0f), 0, engine::Random::Range(-5.0f, 5.0f)});
    go.AddComponent<Orbiter>();
  }
  engine::HeadlessRunner(engine).Run(frames);
  std::printf("demo scene: %zu objects, %lld frames, %.2f s of game time\n", engine.scene().objectCount(),
              static_cast<long long>(engine::Time::frameCount()), static_cast<double>(engine::Time::time()));
  return 0;
}
