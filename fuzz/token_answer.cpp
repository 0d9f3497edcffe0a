// The OAuth token endpoint's answer as the publisher reads it.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "FuzzSetup.h"
#include "sdk/analytics/AccessTokenResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  try {
    sdk::AccessTokenResponse answer = sdk::AccessTokenResponse::Parse(fuzz::Text(data, size));
    if (answer.access_token && answer.access_token->size() > size) std::abort();
  } catch (const std::invalid_argument& e) {
    // The refusal never quotes the answer, which may hold a token.
    if (std::string(e.what()) != "the token answer is not a JSON object") std::abort();
  }
  return 0;
}
