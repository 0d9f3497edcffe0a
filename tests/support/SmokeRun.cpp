#include "support/SmokeRun.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace testing_support {

int RunLogged(const std::string& command, const std::filesystem::path& log, std::string& output) {
  // The GL driver and its compiler are not built for the sanitizers: in a
  // windowed child (the ones run under the virtual X server) their threads
  // crash the leak checker at exit and show as races. Every other child keeps
  // both reports, which fail its exit status.
  const bool windowed = command.find("xvfb-run") != std::string::npos;
  const std::string sanitizers =
      windowed ? "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" TSAN_OPTIONS=\"${TSAN_OPTIONS}:report_bugs=0\" " : "";
  int status = std::system((sanitizers + command + " > '" + log.string() + "' 2>&1").c_str());
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  output = text.str();
  return status;
}

std::optional<engine::Texture2D> ReadImage(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::Texture2D image(1, 1);
  if (bytes.empty() || !image.LoadImage(bytes)) return std::nullopt;
  return image;
}

}  // namespace testing_support
