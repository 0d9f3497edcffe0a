#include "sdk/cloud/WebRequest.h"

#include <chrono>
#include <future>
#include <stdexcept>

#include "platform/http/HttpClient.h"
#include "sdk/cloud/SecretMask.h"
#include "sdk/console/ShellLog.h"
#include "sdk/services/MainThreadExecutor.h"

namespace sdk {
namespace {

using platform::JsonNode;
using platform::Promise;

// "Whatever node the parse gives": text that is not JSON gives null.
JsonNode ParseOrNull(const std::string& text) {
  try {
    return JsonNode::Parse(text);
  } catch (const platform::JsonParseError&) {
    return JsonNode();
  }
}

// Larger bodies are parsed on a thread of their own: some 64 KiB of JSON is
// about what a frame can spare.
constexpr size_t kMainThreadParseBytes = 64 * 1024;

}  // namespace

WebRequest::Digest WebRequest::ParseBody(const std::string& body) { return {ParseOrNull(body), {}}; }

// ToString on a string would add JSON quotes, so a string gives its bare text; true gives "true".
std::string WebRequest::FieldText(const JsonNode& value) { return value.IsString() ? value.AsString() : value.ToString(); }

engine::WebForm WebRequest::BuildForm(const JsonNode& parameters, const FormFile* file) {
  if (!parameters.IsNull() && !parameters.IsObject()) {
    throw std::invalid_argument("WebRequest: the parameters must be a JSON object");
  }
  engine::WebForm form;
  if (file) {
    // A file without bytes is sent as an empty part. The reference keeps the temporary vector
    // alive until the part is added.
    const std::vector<uint8_t>& bytes = file->Bytes ? *file->Bytes : std::vector<uint8_t>{};
    form.AddBinaryData("file", std::string(bytes.begin(), bytes.end()), file->Name, file->MimeType.value_or(""));
  }
  // Counts the parameters and not the file, so a file sent alone still comes with this field.
  if (parameters.Count() == 0) {
    form.AddField("Fill", "Empty");  // a form is never empty
  }
  for (const auto& [name, value] : parameters.members()) form.AddField(name, FieldText(value));
  return form;
}

std::optional<std::string> WebRequest::RejectionOf(const engine::NetRequest& done) {
  if (done.result() != engine::NetRequest::Result::Success) return done.error();
  if (done.responseCode() >= 300) return "HTTP error " + std::to_string(done.responseCode());
  return std::nullopt;
}

engine::Routine WebRequest::Exchange(engine::NetRequest request, Digester digest, bool rejectErrorStatus,
                                     std::function<void(engine::NetRequest&, Digest&)> onDone) {
  request.Send();
  engine::NetRequest* sent = &request;
  engine::WaitUntil done{[sent] { return sent->isDone(); }};
  co_await done;
  Digest digested;
  bool content = request.result() != engine::NetRequest::Result::ConnectionError &&
                 !(rejectErrorStatus && RejectionOf(request));
  if (digest && content) {
    if (request.text().size() <= kMainThreadParseBytes) {
      digested = digest(request.text());
    } else {
      // The body stays in this routine's request until the parse is over (a
      // routine destroyed first waits for it in the future's destructor).
      std::future<Digest> parsing = std::async(std::launch::async, digest, std::cref(request.text()));
      std::future<Digest>* pending = &parsing;
      engine::WaitUntil parsed{[pending] { return pending->wait_for(std::chrono::seconds(0)) == std::future_status::ready; }};
      co_await parsed;
      digested = parsing.get();
    }
  }
  onDone(request, digested);
}

Promise<JsonNode> WebRequest::PostRequest(const std::string& url, const JsonNode& parameters, int requestTimeout,
                                          std::shared_ptr<const FormFile> file) {
  engine::NetRequest request = engine::NetRequest::Post(url, BuildForm(parameters, file.get()));
  request.SetTimeout(requestTimeout > 0 ? requestTimeout : 0);
  Promise<JsonNode> result;
  MainThreadExecutor::ExecuteRoutine(
      Exchange(std::move(request), ParseBody, true, [result](engine::NetRequest& done, Digest& digest) mutable {
        if (auto rejection = RejectionOf(done)) return void(result.Reject(std::runtime_error(*rejection)));
        result.Resolve(std::move(digest.node));
      }));
  return result;
}

void WebRequest::PostEnvelope(const std::string& url, const JsonNode& parameters, int requestTimeout,
                              std::shared_ptr<const FormFile> file, std::function<void(APIResponse&)> onAnswer,
                              std::function<void(std::exception_ptr)> onFailure) {
  engine::NetRequest request = engine::NetRequest::Post(url, BuildForm(parameters, file.get()));
  request.SetTimeout(requestTimeout > 0 ? requestTimeout : 0);
  auto decode = [](const std::string& body) {
    Digest digested;
    try {
      digested.envelope = APIResponse::FromJSON(ParseOrNull(body));
    } catch (...) {
      digested.failure = std::current_exception();
    }
    return digested;
  };
  MainThreadExecutor::ExecuteRoutine(Exchange(std::move(request), decode, true,
                                              [onAnswer, onFailure](engine::NetRequest& done, Digest& digest) {
                                                if (auto rejection = RejectionOf(done)) {
                                                  return onFailure(std::make_exception_ptr(std::runtime_error(*rejection)));
                                                }
                                                if (digest.failure) return onFailure(digest.failure);
                                                onAnswer(*digest.envelope);
                                              }));
}

Promise<JsonNode> WebRequest::GetRequest(const std::string& url) {
  Promise<JsonNode> result;
  MainThreadExecutor::ExecuteRoutine(
      Exchange(engine::NetRequest::Get(url), ParseBody, false, [result](engine::NetRequest& done, Digest& digest) mutable {
        if (done.result() == engine::NetRequest::Result::ConnectionError) {
          ShellLog::LogError(done.error());
          return void(result.Reject(std::runtime_error(done.error())));
        }
        result.Resolve(std::move(digest.node));
      }));
  return result;
}

Promise<std::string> WebRequest::DownloadTextFile(const std::string& url) {
  Promise<std::string> result;
  MainThreadExecutor::ExecuteRoutine(
      Exchange(engine::NetRequest::Get(url), nullptr, true, [result](engine::NetRequest& done, Digest&) mutable {
        if (auto rejection = RejectionOf(done)) return void(result.Reject(std::runtime_error(*rejection)));
        result.Resolve(done.text());
      }));
  return result;
}

Promise<JsonNode> WebRequest::DownloadJSON(const std::string& url) {
  auto digest = [](const std::string& body) {
    Digest digested = ParseBody(body);
    digested.logText = "Content : " + SecretMask::MaskText(body, digested.node);
    return digested;
  };
  Promise<JsonNode> result;
  MainThreadExecutor::ExecuteRoutine(
      Exchange(engine::NetRequest::Get(url), digest, true, [result, url](engine::NetRequest& done, Digest& digested) mutable {
        if (auto rejection = RejectionOf(done)) return void(result.Reject(std::runtime_error(*rejection)));
        ShellLog::Log(LogSource::Web, digested.logText);
        // A body that is JSON but not an object is no JSON object either.
        if (!digested.node.IsObject()) return void(result.Reject(std::runtime_error("Can't parse content at url : " + url)));
        result.Resolve(std::move(digested.node));
      }));
  return result;
}

std::string WebRequest::BuildQueryString(const std::string& url, const JsonNode& queryStrings) {
  std::string query;
  for (const auto& [key, value] : queryStrings.members()) {
    if (!query.empty()) query += '&';
    // Encoding keeps an "&" or "=" inside a key or value from being read as a separator.
    query += platform::HttpClient::PercentEncode(key);
    query += '=';
    query += platform::HttpClient::PercentEncode(FieldText(value));
  }
  size_t mark = url.find('?');
  size_t fragment = url.find('#');
  // For "p?a=1" the mark is 1 and the size 5; 2 < 5, so the pairs follow "&". Plain "p" has no
  // mark and gets "?". A "?" after "#" belongs to the fragment and does not count as a query.
  bool hasQuery = mark != std::string::npos && mark + 1 < std::min(fragment, url.size()) && mark < fragment;
  return url + (hasQuery ? "&" : "?") + query;
}

}  // namespace sdk
