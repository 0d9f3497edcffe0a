#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "support/MathPrinters.h"
#include "support/TempDir.h"

namespace testing_support {

// A fresh engine per test, stepped headless at 60 frames a second, with the
// engine log captured and the preference store on a temporary data folder.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  engine::Scene& scene() { return engine->scene(); }
  void Step(int frames = 1) { engine::HeadlessRunner(*engine).Run(frames); }
  // Lines logged at `level` that contain `text`.
  int CountLog(engine::LogLevel level, const std::string& text) const;

  struct Line {
    engine::LogLevel level;
    std::string message;
  };
  std::vector<Line> log;
  TempDir dataFolder;
  std::unique_ptr<engine::Engine> engine;

 private:
  int _listener;
};

}  // namespace testing_support
