/*
 * Appends each recorded SDK call as one JSON line to a file per SDK, in the folder named by the
 * environment variable. A set but empty variable counts as off.
 */
#include "platform/thirdparty/calls/SdkCallLog.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

namespace platform {
namespace {

std::mutex g_lock;  // one writer at a time, so lines never interleave
bool g_reported = false;

}  // namespace

bool SdkCallLog::IsOn() {
  const char* folder = std::getenv(ENVIRONMENT_VARIABLE);
  return folder && *folder;
}

void SdkCallLog::Append(std::string_view sdk, std::string_view call, const Json& args) {
  const char* folder = std::getenv(ENVIRONMENT_VARIABLE);
  if (!folder || !*folder) return;
  Json line = {{"call", std::string(call)}, {"args", args.is_null() ? Json::object() : args}};
  // Indent -1 keeps the JSON on one line, and invalid UTF-8 is replaced instead of making dump
  // throw.
  const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  std::lock_guard guard(g_lock);
  std::error_code error;
  // The error code overload does not throw on failure; a missing folder shows up as a failed write
  // below.
  std::filesystem::create_directories(folder, error);
  std::ofstream file(std::filesystem::path(folder) / (std::string(sdk) + ".jsonl"), std::ios::app | std::ios::binary);
  if (file << text && file.flush()) return;
  if (!g_reported) {
    g_reported = true;
    std::cerr << ENVIRONMENT_VARIABLE << ": cannot append to " << folder << "/" << sdk << ".jsonl\n";
  }
}

}  // namespace platform
