/*
 * Sends recorded SDK calls to a temporary folder through an environment variable and reads them
 * back, one JSON value per line. Both Calls() forms build on Text().
 */
#include "support/SdkCalls.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/thirdparty/calls/SdkCallLog.h"

namespace testing_support {

SdkCalls::SdkCalls() { setenv(platform::SdkCallLog::ENVIRONMENT_VARIABLE, _folder.path().c_str(), 1); }

SdkCalls::~SdkCalls() { unsetenv(platform::SdkCallLog::ENVIRONMENT_VARIABLE); }

std::vector<platform::Json> SdkCalls::Calls(const std::string& sdk) const {
  std::vector<platform::Json> calls;
  std::istringstream lines(Text(sdk));
  for (std::string line; std::getline(lines, line);) calls.push_back(platform::Json::parse(line));
  return calls;
}

std::vector<platform::Json> SdkCalls::Calls(const std::string& sdk, const std::string& call) const {
  std::vector<platform::Json> named;
  // The temporary list lives as long as the loop, so matching lines can be moved out of it.
  for (platform::Json& line : Calls(sdk)) {
    if (line["call"] == call) named.push_back(std::move(line));
  }
  return named;
}

// A file that does not exist gives an empty string, and so an empty list of calls.
std::string SdkCalls::Text(const std::string& sdk) const {
  std::ifstream file(_folder.path() / (sdk + ".jsonl"), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace testing_support
