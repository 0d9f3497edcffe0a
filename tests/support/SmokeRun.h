#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Texture2D.h"

// For tests that run a program of the build as a child process and read the
// screenshot it leaves.
namespace testing_support {

// Runs `command` in the shell with its output going to `log`; returns the
// exit status and puts the output in `output`.
int RunLogged(const std::string& command, const std::filesystem::path& log, std::string& output);

// The image in `file`; absent when the file is missing or not an image.
std::optional<engine::Texture2D> ReadImage(const std::filesystem::path& file);

}  // namespace testing_support
