#include "sdk/cloud/RequestHandler.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/Application.h"
#include "sdk/cloud/ApplicationController.h"
#include "sdk/cloud/MemberController.h"
#include "sdk/cloud/SDK.h"
#include "sdk/cloud/VantorError.h"
#include "sdk/cloud/WebRequest.h"
#include "sdk/cloud/WorkspaceSettings.h"
#include "sdk/console/ShellLog.h"
#include "sdk/data/DataCache.h"

namespace sdk {
namespace {

using platform::JsonNode;
using platform::Promise;

// Looks up without inserting, so a key that Init left out comes back as absent and GetURL can tell
// it from an empty slug.
std::optional<std::string> Find(const RequestContext& context, const std::string& key) {
  auto found = context.find(key);
  return found == context.end() ? std::nullopt : std::optional(found->second);
}

int TimeoutOf(const RequestContext& context) {
  std::string text = Find(context, "RequestTimeout").value_or("5000");
  int seconds = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The whole text must be consumed: "30" passes, while "30s" stops at the "s" and throws, as does
  // an empty text.
  if (error != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument("RequestTimeout is not a whole number: " + text);
  }
  return seconds;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

Promise<RequestContext> RequestHandler::Init(bool autoCreateAccount, std::optional<std::string> serverUrl, bool isAdmin,
                                             bool useOrgSlug, bool useAppSlug, std::optional<ENVIRONMENT> environment) {
  // Captures by value, because this call has returned by the time a delayed SDK start runs the
  // handler.
  return SDK::Init(autoCreateAccount, isAdmin, false).Then([=](const LoginResponse&) {
    RequestContext context;
    std::shared_ptr<WorkspaceSettings> settings = WorkspaceSettings::Get();
    context["ProdServerURL"] = serverUrl ? *serverUrl : WorkspaceSettings::GetUrl(environment);
    context["RequestTimeout"] = std::to_string(settings->RequestTimeout);
    std::shared_ptr<Application> application;
    if (useAppSlug || useOrgSlug) application = ApplicationController::GetSelectedApplication();
    // Without a selected application no slug is set, and GetURL falls back to "api".
    if (application) {
      if (useAppSlug) {
        if (application->Slug) context["AppSlug"] = *application->Slug;
        context["VersionNumber"] = application->VersionNumber;
      }
      // Set when either flag is on. Post asks for the application slug alone and still gets the
      // "org.app" prefix.
      context["OrgSlug"] = application->OrgSlug;
    }
    return context;
  });
}

Promise<APIResponse> RequestHandler::Send(const std::string& route, JsonNode parameters,
                                          std::shared_ptr<const FormFile> file, bool isAdmin,
                                          Promise<RequestContext> context, std::optional<ENVIRONMENT> environment) {
  Promise<APIResponse> result;
  context
      .Then([=](const RequestContext& values) mutable {
        JsonNode fields = parameters.IsNull() ? JsonNode::Object() : std::move(parameters);
        if (isAdmin) {
          AddAdminParameters(fields, environment);
        } else {
          if (Contains(route, "signed")) fields.Set("timestamp", DataCache::GetTimeStamp());
          AddParameters(fields, Find(values, "VersionNumber"));
        }
        std::string url = GetURL(route, Find(values, "ProdServerURL"), Find(values, "OrgSlug"), Find(values, "AppSlug"));
        WebRequest::PostEnvelope(
            url, fields, TimeoutOf(values), file,
            [=](APIResponse& response) { ResolvePromise(url, response, result, isAdmin); },
            [result](std::exception_ptr error) mutable { result.Reject(std::move(error)); });
      })
      .Catch([result](const std::exception_ptr& error) mutable { result.Reject(error); });
  return result;
}

Promise<APIResponse> RequestHandler::Post(const std::string& route, JsonNode parameters, bool needSDKInitialized,
                                          std::shared_ptr<const FormFile> file) {
  // Public routes do not need a player account: "/public/member/login" gives false even when
  // needSDKInitialized is true.
  bool autoCreateAccount = needSDKInitialized && !Contains(route, "public");
  return Send(route, std::move(parameters), std::move(file), false,
              Init(autoCreateAccount, std::nullopt, false, true, true), std::nullopt);
}

Promise<APIResponse> RequestHandler::PostAsAdmin(const std::string& route, std::optional<std::string> serverUrl,
                                                 JsonNode parameters, bool useOrgSlug, bool useAppSlug,
                                                 bool noCredentials, std::shared_ptr<const FormFile> file,
                                                 std::optional<ENVIRONMENT> environment) {
  if (!noCredentials && !MemberController::IsSessionOpen(environment)) {
    MemberController::LogOut();
    ShellLog::Log(LogSource::Web, "You are not logged in.");
    // Rejected before Init is called, so neither the SDK start nor a request happens.
    return Promise<APIResponse>::Rejected(
        std::make_exception_ptr(VantorError(ERROR_STATUS::NOT_LOGGED_IN, "You are not logged in.")));
  }
  return Send(route, std::move(parameters), std::move(file), true,
              Init(false, std::move(serverUrl), true, useOrgSlug, useAppSlug, environment), environment);
}

void RequestHandler::ResolvePromise(const std::string& url, const JsonNode& node, Promise<APIResponse> promise,
                                    bool isAdmin) {
  APIResponse response;
  try {
    response = APIResponse::FromJSON(node);
  } catch (...) {
    return void(promise.Reject(std::current_exception()));
  }
  ResolvePromise(url, response, std::move(promise), isAdmin);
}

void RequestHandler::ResolvePromise(const std::string& url, APIResponse& response, Promise<APIResponse> promise,
                                    bool isAdmin) {
  try {
    if (response.IsSuccess()) return void(promise.Resolve(std::move(response)));
    if (response.Errors.empty()) {
      return void(promise.Reject(std::runtime_error("The backend refused " + url + " without saying why")));
    }
    const VantorError& first = response.Errors.front();
    if (first.Code == ERROR_STATUS::WRONG_TOKEN && isAdmin) MemberController::LogOut();
    promise.Reject(first);
  } catch (...) {
    promise.Reject(std::current_exception());
  }
}

std::string RequestHandler::GetURL(const std::string& route, const std::optional<std::string>& prodServerURL,
                                   const std::optional<std::string>& orgSlug, const std::optional<std::string>& appSlug) {
  if (route.starts_with("http://") || route.starts_with("https://")) return route;
  // Organisation "acme" and application "game" turn "/signed/x" into base + "/acme.game/signed/x";
  // with only the organisation it is base + "/acme/signed/x". The route must bring its own leading
  // slash.
  std::string prefix = orgSlug && appSlug ? *orgSlug + "." + *appSlug : orgSlug ? *orgSlug : appSlug ? *appSlug : "api";
  return prodServerURL.value_or("") + "/" + prefix + route;
}

JsonNode& RequestHandler::AddParameters(JsonNode& parameters, const std::optional<std::string>& versionNumber) {
  // The key is sent even when the version is unknown, with an empty node as its value.
  parameters.Set("app_version", versionNumber ? JsonNode(*versionNumber) : JsonNode());
  parameters.Set("language", engine::Application::platform().systemLanguage == engine::SystemLanguage::French ? "fr" : "en");
  parameters.Set("device", "android");
  return parameters;
}

JsonNode& RequestHandler::AddAdminParameters(JsonNode& parameters, std::optional<ENVIRONMENT> environment) {
  // Held by reference, so the fields use the session as it is when the call is sent, not when it
  // was requested.
  const MemberSession& session = MemberController::SESSIONS.at(environment.value_or(WorkspaceSettings::GetEnvironment()));
  parameters.Set("device", "editor");
  parameters.Set("deviceId", session.DeviceId);
  // A closed session can get here through noCredentials, and the token is then left out.
  if (session.IsOpen()) parameters.Set("token", *session.Token);
  return parameters;
}

}  // namespace sdk
