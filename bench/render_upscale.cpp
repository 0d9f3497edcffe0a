// The cost of drawing a scaled 3D scene onto a 1080 x 1920 window: the
// renderer with an empty scene (its target's clear and its upscale) against a
// bare clear and glBlitFramebuffer of the same sizes, each finished with
// glFinish. Needs a display: run under
//   xvfb-run -a -s '-screen 0 1080x1920x24' build/release/bench/bench_render_upscale
#include <benchmark/benchmark.h>

#ifdef FOOTBALL_HAS_WINDOW
#include <cmath>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/render/Gl.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

struct Display {
  engine::Engine engine;
  engine::Window window{{"upscale bench", kWidth, kHeight, false}};
  engine::Renderer renderer;
};

// One window for the whole program: SDL does not come back to the display
// once its video has been shut down.
Display* Open(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("needs a display (xvfb-run)");
    return nullptr;
  }
  static Display opened;
  return &opened;
}

float ScaleOf(const benchmark::State& state) { return static_cast<float>(state.range(0)) / 100; }

void BM_RendererUpscale(benchmark::State& state) {
  auto display = Open(state);
  if (!display) return;
  display->renderer.SetResolutionScale(ScaleOf(state));
  const engine::Matrix4 identity = engine::Matrix4::Identity();
  for (auto _ : state) {
    display->renderer.Render(display->engine.scene(), identity, identity, kWidth, kHeight);
    glFinish();
  }
}
BENCHMARK(BM_RendererUpscale)->ArgName("scale_pct")->Arg(50)->Arg(75)->Unit(benchmark::kMillisecond);

void BM_BareClearAndBlit(benchmark::State& state) {
  auto display = Open(state);
  if (!display) return;
  const int width = static_cast<int>(std::lround(kWidth * ScaleOf(state)));
  const int height = static_cast<int>(std::lround(kHeight * ScaleOf(state)));
  GLuint framebuffer = 0, color = 0, depth = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glFinish();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteRenderbuffers(1, &color);
  glDeleteRenderbuffers(1, &depth);
}
BENCHMARK(BM_BareClearAndBlit)->ArgName("scale_pct")->Arg(50)->Arg(75)->Unit(benchmark::kMillisecond);

}  // namespace
#endif

BENCHMARK_MAIN();
