#include "support/EngineTest.h"

namespace testing_support {

EngineTest::EngineTest() : engine(std::make_unique<engine::Engine>()) {
  _listener = engine::Debug::AddListener([this](const std::string& message, const std::string&, engine::LogLevel level) {
    log.push_back({level, message});
  });
}

EngineTest::~EngineTest() {
  engine.reset();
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
