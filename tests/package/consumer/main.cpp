// Runs one frame of the engine with an action queued through the SDK.
#include <iostream>

#include "engine/core/Engine.h"
#include "sdk/services/MainThreadExecutor.h"

int main() {
  engine::Engine engine;
  sdk::MainThreadExecutor::Register();
  bool ran = false;
  sdk::MainThreadExecutor::ExecuteInUpdate([&] { ran = true; });
  engine.Step(1.0f / 60.0f);
  if (!ran) {
    std::cerr << "the queued action did not run\n";
    return 1;
  }
  std::cout << "consumer ran a frame\n";
  return 0;
}
