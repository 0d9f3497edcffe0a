#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/net/NetRequest.h"
#include "engine/net/WebForm.h"
#include "platform/json/JsonNode.h"
#include "platform/promise/Promise.h"
#include "sdk/cloud/APIResponse.h"
#include "sdk/cloud/FormFile.h"

namespace sdk {

// The SDK's thin HTTP layer: one exchange of the engine's NetRequest as a
// promise. Every exchange runs as a routine on the main-thread executor's
// host, so each promise settles on the main thread; the operations return at
// once. Failures are std::runtime_error carrying the engine's error text
// (NetRequest's table). A redirect is not followed and its body is never
// taken as content: where an error status rejects, a 3xx rejects as
// "HTTP error " + status too. An answer body over 64 KiB is parsed on a
// thread of its own and the parsed node handed to the main thread, so a
// large answer holds up no frame.
class WebRequest {
 public:
  using JsonNode = platform::JsonNode;

  // Form POST: one field per member of `parameters` (null counts as an empty
  // object; an empty object sends "Fill" = "Empty"), in member order, a
  // string member as its text, any other value as its compact JSON; `file`,
  // when given, as the multipart part "file". `requestTimeout` is in whole
  // seconds (the usual 5000 is 5000 s); 0 keeps the transport's own limit.
  // A network error or an HTTP error status rejects; otherwise the promise
  // resolves with the parsed body, null when it is not JSON.
  // `parameters` that is neither null nor an object is std::invalid_argument.
  static platform::Promise<JsonNode> PostRequest(const std::string& url, const JsonNode& parameters,
                                                 int requestTimeout, std::shared_ptr<const FormFile> file = nullptr);
  // PostRequest for the backend's answer envelope: the body decoded into an
  // APIResponse (with the parse, off the main thread for a large body) and
  // handed to onAnswer to keep; a body that is not a JSON object is
  // std::invalid_argument. Failures go to onFailure. Both on the main thread.
  static void PostEnvelope(const std::string& url, const JsonNode& parameters, int requestTimeout,
                           std::shared_ptr<const FormFile> file, std::function<void(APIResponse&)> onAnswer,
                           std::function<void(std::exception_ptr)> onFailure);
  // GET; only a network error rejects (and is logged): an answer of any
  // status resolves with its parsed body. Main thread only.
  static platform::Promise<JsonNode> GetRequest(const std::string& url);
  // GET; a network error or an HTTP error status rejects.
  static platform::Promise<std::string> DownloadTextFile(const std::string& url);
  // DownloadTextFile, then parse: content that is not a JSON object rejects
  // with "Can't parse content at url : " + url.
  static platform::Promise<JsonNode> DownloadJSON(const std::string& url);

  // url + "?" (or "&" when the url already has a query) + key=value pairs
  // joined with "&", keys and values percent-encoded (a value's text as for
  // PostRequest's fields).
  static std::string BuildQueryString(const std::string& url, const JsonNode& queryStrings);

  // The text a form field or query value carries for a JSON value.
  static std::string FieldText(const JsonNode& value);
  static engine::WebForm BuildForm(const JsonNode& parameters, const FormFile* file);

 private:
  // The answer body as a node (null when it is not JSON) and, for a download,
  // its log line with the secrets masked.
  struct Digest {
    JsonNode node;
    std::string logText;
    std::optional<APIResponse> envelope;  // PostEnvelope: the node decoded
    std::exception_ptr failure;           // PostEnvelope: why it could not be
  };
  using Digester = std::function<Digest(const std::string& body)>;
  static Digest ParseBody(const std::string& body);

  // Sends the request and waits (polling once a frame); for an answer that
  // counts as content, `digest` (when given) runs on the body, off the main
  // thread when the body is large; then hands both to onDone.
  static engine::Routine Exchange(engine::NetRequest request, Digester digest, bool rejectErrorStatus,
                                  std::function<void(engine::NetRequest&, Digest&)> onDone);
  // The error() of a request that is no content for a caller rejecting error statuses, or nothing.
  static std::optional<std::string> RejectionOf(const engine::NetRequest& done);
};

}  // namespace sdk
