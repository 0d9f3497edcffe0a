/*
 * Runs one HTTP exchange by handing the request to the shared client and collecting the answer by
 * polling. Send() creates an Outcome that the client's callbacks fill on the I/O thread; isDone()
 * later moves its contents into the request's own fields, which the getters read without a lock.
 * Until isDone() has returned true, those getters show an unfinished, empty result.
 */
#include "engine/net/NetRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/net/Network.h"

namespace engine {

NetRequest NetRequest::Get(std::string url) {
  platform::HttpRequest request;
  request.method = "GET";
  request.url = std::move(url);
  return NetRequest(std::move(request));
}

NetRequest NetRequest::Post(std::string url, const WebForm& form) {
  platform::HttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  form.WriteTo(request);
  return NetRequest(std::move(request));
}

// A moved-from request has no client left, so destroying it cancels nothing.
NetRequest::~NetRequest() { Abort(); }

void NetRequest::Send() {
  // _outcome also marks the request as sent, and it stays set after Abort(), so a request cannot
  // be sent twice.
  if (_outcome) return;
  _outcome = std::make_shared<Outcome>();
  _client = Network::Client();
  _request.settings = Network::Settings();
  platform::HttpClient::Call call = _client->Send(_request);
  _callId = call.id;
  // The callbacks hold the Outcome and not `this`, so the request may be moved or destroyed while
  // the transfer runs.
  call.response
      .Then([outcome = _outcome](const platform::HttpResponse& response) {
        {
          std::lock_guard guard(outcome->lock);
          outcome->response = response;
        }
        // Set last, after the answer is stored, because isDone() reads the Outcome as soon as it
        // sees this flag.
        outcome->done = true;
      })
      .Catch([outcome = _outcome](const std::exception_ptr& error) {
        // An empty text makes isDone() use ErrorText(kind). TooLarge keeps the exception's
        // message, and an exception of unknown type ends as plain "Network error".
        platform::HttpError::Kind kind = platform::HttpError::Kind::Other;
        std::string text;
        try {
          std::rethrow_exception(error);
        } catch (const platform::HttpError& e) {
          kind = e.kind();
          if (kind == platform::HttpError::Kind::TooLarge) text = e.what();
        } catch (const std::exception& e) {
          text = std::string(ErrorText(kind)) + ": " + e.what();
        } catch (...) {
        }
        {
          std::lock_guard guard(outcome->lock);
          outcome->failure = kind;
          outcome->failureText = std::move(text);
        }
        outcome->done = true;
      });
}

// This only asks for the cancel: _result changes in isDone() alone, so the caller has to go on
// polling to see the end.
void NetRequest::Abort() {
  if (_client && _result == Result::InProgress) _client->Cancel(_callId);
  _client.reset();
}

bool NetRequest::isDone() {
  if (_result != Result::InProgress) return true;
  if (!_outcome || !_outcome->done) return false;
  // Reached once per request, as _result then leaves InProgress and later calls return at the top.
  // That is why the body and headers can be moved out.
  std::lock_guard guard(_outcome->lock);
  if (_outcome->failure) {
    _result = Result::ConnectionError;
    _error = _outcome->failureText.empty() ? ErrorText(*_outcome->failure) : std::move(_outcome->failureText);
  } else {
    _responseCode = _outcome->response.status;
    _text = std::move(_outcome->response.body);
    _responseHeaders = std::move(_outcome->response.headers);
    _result = _responseCode >= 400 ? Result::ProtocolError : Result::Success;
    if (_result == Result::ProtocolError) _error = "HTTP error " + std::to_string(_responseCode);
  }
  // Nothing is left to cancel, and a client still held here would outlive Network::Shutdown().
  _client.reset();
  return true;
}

std::optional<std::string> NetRequest::GetResponseHeader(std::string_view name) const {
  auto same = [name](const std::string& other) {
    // The sizes are compared first because std::equal would otherwise read past the end of a
    // shorter `name`. The casts are needed as std::tolower is undefined for negative char values.
    return other.size() == name.size() && std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (const auto& [header, value] : _responseHeaders) {
    if (same(header)) return value;
  }
  return std::nullopt;
}

const char* NetRequest::ErrorText(platform::HttpError::Kind kind) {
  using Kind = platform::HttpError::Kind;
  switch (kind) {
    case Kind::Resolve:
      return "Cannot resolve destination host";
    case Kind::Connect:
      return "Cannot connect to destination host";
    case Kind::Timeout:
      return "Request timeout";
    case Kind::Tls:
      return "Cannot establish a secure connection";
    case Kind::Cancelled:
      return "Request aborted";
    case Kind::BadUrl:
      return "Malformed URL";
    case Kind::TooLarge:
      return "Answer too large";
    case Kind::Other:
      break;
  }
  return "Network error";
}

}  // namespace engine
