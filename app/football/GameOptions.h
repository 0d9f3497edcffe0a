#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/SystemLanguage.h"

// The football executable's command line.
struct GameOptions {
  bool headless = false;
  bool autoplay = false;
  int matches = 10;
  uint32_t seed = 1;
  std::filesystem::path dataDir;  // empty: the default data folder
  std::filesystem::path resources;
  int windowWidth = 540;
  int windowHeight = 960;
  std::filesystem::path screenshot;
  int frames = 0;
  bool atResult = false;
  bool frameTimes = false;
  engine::InstallMode installMode = engine::BuildInstallMode();
  std::optional<engine::SystemLanguage> language;  // none: the desktop's own
  std::vector<std::string> consoleCommands;  // name paths, in the order given
  engine::LogLevel logLevel = engine::LogLevel::Warning;  // the lowest level shown on stderr
  bool withSdk = true;  // benchmarks compare the game without the SDK's start hooks and services
  bool help = false;

  // Throws std::invalid_argument naming the bad flag or value.
  static GameOptions Parse(const std::vector<std::string>& args);
  static const char* Usage();
};
