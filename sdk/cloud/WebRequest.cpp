/*
 * Turns HTTP exchanges into promises. PostRequest, GetRequest and DownloadTextFile each create a
 * promise and pass a request to Exchange, run by MainThreadExecutor, whose callback settles that
 * promise. DownloadJSON builds on DownloadTextFile. BuildForm and BuildQueryString both use
 * FieldText, so a value has the same text in a form and, before encoding, in a query.
 */
#include "sdk/cloud/WebRequest.h"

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

}  // namespace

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

engine::Routine WebRequest::Exchange(engine::NetRequest request, std::function<void(engine::NetRequest&)> onDone) {
  request.Send();
  // The request is a by-value parameter and so lives in the coroutine's frame; the pointer stays
  // valid while the routine waits.
  engine::NetRequest* sent = &request;
  engine::WaitUntil done{[sent] { return sent->isDone(); }};
  co_await done;
  // Runs for failed exchanges as well; the callback must check the result and settle its promise.
  onDone(request);
}

Promise<JsonNode> WebRequest::PostRequest(const std::string& url, const JsonNode& parameters, int requestTimeout,
                                          std::shared_ptr<const FormFile> file) {
  // BuildForm throws before a promise exists, so bad parameters reach the caller as an exception
  // and not as a rejection.
  engine::NetRequest request = engine::NetRequest::Post(url, BuildForm(parameters, file.get()));
  request.SetTimeout(requestTimeout > 0 ? requestTimeout : 0);
  Promise<JsonNode> result;
  MainThreadExecutor::ExecuteRoutine(Exchange(std::move(request), [result](engine::NetRequest& done) mutable {
    if (done.result() != engine::NetRequest::Result::Success) return void(result.Reject(std::runtime_error(done.error())));
    result.Resolve(ParseOrNull(done.text()));
  }));
  return result;
}

Promise<JsonNode> WebRequest::GetRequest(const std::string& url) {
  Promise<JsonNode> result;
  MainThreadExecutor::ExecuteRoutine(Exchange(engine::NetRequest::Get(url), [result](engine::NetRequest& done) mutable {
    if (done.result() == engine::NetRequest::Result::ConnectionError) {
      ShellLog::LogError(done.error());
      return void(result.Reject(std::runtime_error(done.error())));
    }
    result.Resolve(ParseOrNull(done.text()));
  }));
  return result;
}

Promise<std::string> WebRequest::DownloadTextFile(const std::string& url) {
  Promise<std::string> result;
  MainThreadExecutor::ExecuteRoutine(Exchange(engine::NetRequest::Get(url), [result](engine::NetRequest& done) mutable {
    if (done.result() != engine::NetRequest::Result::Success) return void(result.Reject(std::runtime_error(done.error())));
    result.Resolve(done.text());
  }));
  return result;
}

Promise<JsonNode> WebRequest::DownloadJSON(const std::string& url) {
  return DownloadTextFile(url).Then([url](const std::string& content) {
    // The body is masked before it is logged, since it may hold a token; the parse below uses the
    // unmasked content.
    ShellLog::Log(LogSource::Web, "Content : " + SecretMask::MaskText(content));
    JsonNode node = ParseOrNull(content);
    // A body that is JSON but not an object is no JSON object either.
    if (!node.IsObject()) throw std::runtime_error("Can't parse content at url : " + url);
    return node;
  });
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
