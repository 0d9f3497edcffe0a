#pragma once

#include <optional>

#include "platform/http/HttpClient.h"
#include "platform/promise/Promise.h"

namespace sdk {

// One request waiting in the HTTP queue. Task settles on the main thread
// when the request has had its turn: with the response whatever its status,
// or with the transport's failure.
struct QueueModel {
  platform::HttpRequest RequestMessage;
  std::optional<platform::HttpResponse> ResponseMessage;
  platform::Promise<platform::HttpResponse> Task;
};

}  // namespace sdk
