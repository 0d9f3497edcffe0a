/*
 * Sets up and tears down the engine, log capture and preference store around each test.
 */
#include "support/EngineTest.h"

#include "engine/prefs/PreferenceStore.h"

namespace testing_support {

EngineTest::EngineTest() : engine(std::make_unique<engine::Engine>()) {
  _listener = engine::Debug::AddListener([this](const std::string& message, const std::string&, engine::LogLevel level) {
    log.push_back({level, message});
  });
  engine::PreferenceStore::Open(dataFolder.path());
}

EngineTest::~EngineTest() {
  // The engine goes first, while the store is still open and the listener, which points into this
  // object, can still record its last messages.
  engine.reset();
  engine::PreferenceStore::Close();
  engine::Debug::RemoveListener(_listener);
}

int EngineTest::CountLog(engine::LogLevel level, const std::string& text) const {
  int count = 0;
  for (const auto& line : log) {
    if (line.level == level && line.message.find(text) != std::string::npos) ++count;
  }
  return count;
}

}  // namespace testing_support
