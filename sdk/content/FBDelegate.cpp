/*
 * Sends one Graph request from the main thread's update and settles resultPromise with the
 * outcome. A parsed JSON object resolves it; other outcomes, malformed JSON included, fall through
 * to a single rejection.
 */
#include "sdk/content/FBDelegate.h"

#include <stdexcept>

#include "sdk/services/MainThreadExecutor.h"

namespace sdk {

FBDelegate::FBDelegate(std::string graphRoute, std::map<std::string, std::string> graphParameters)
    : route(std::move(graphRoute)), parameters(std::move(graphParameters)) {}

void FBDelegate::StartCall() {
  MainThreadExecutor::ExecuteInUpdate([self = shared_from_this()] {
    platform::Facebook::Api(self->route, self->parameters,
                            [self](const platform::FacebookGraphResult& result) { self->OnResult(result); });
  });
}

void FBDelegate::OnResult(const platform::FacebookGraphResult& result) {
  // Copied so that a parsing problem can be reported through the same rejection.
  std::string error = result.error;
  if (!result.cancelled && error.empty() && result.hasResultDictionary) {
    try {
      platform::JsonNode answer = platform::JsonNode::Parse(result.rawResult);
      // Valid JSON that is not an object, such as [1], is refused too.
      if (answer.IsObject()) {
        resultPromise.Resolve(std::move(answer));
        return;
      }
      error = "the result is not a JSON object";
    } catch (const platform::JsonParseError& e) {
      error = e.what();
    }
  }
  resultPromise.Reject(std::runtime_error("Route : " + route + " Error: " + error + " result : " + result.rawResult));
}

}  // namespace sdk
