#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/json/JsonNode.h"
#include "platform/promise/Promise.h"
#include "platform/thirdparty/facebook/Facebook.h"

namespace sdk {

// One Facebook Graph API GET, answered as a JSON object. Make it with
// std::make_shared: the call keeps itself alive until it is answered.
class FBDelegate : public std::enable_shared_from_this<FBDelegate> {
 public:
  explicit FBDelegate(std::string graphRoute, std::map<std::string, std::string> graphParameters = {});

  // Queues the request for the next frame update on the main thread.
  void StartCall();
  // Resolves with the answer's JSON; rejects with "Route : <route> Error:
  // <error> result : <raw answer>" when the request was cancelled, failed
  // or gave no result.
  platform::Promise<platform::JsonNode> ResultPromise() const { return resultPromise; }

 private:
  void OnResult(const platform::FacebookGraphResult& result);

  std::string route;
  std::map<std::string, std::string> parameters;
  platform::Promise<platform::JsonNode> resultPromise;
};

}  // namespace sdk
