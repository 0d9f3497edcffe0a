#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/json/JsonNode.h"
#include "platform/promise/Promise.h"
#include "sdk/cloud/APIResponse.h"
#include "sdk/cloud/FormFile.h"
#include "sdk/data/ENVIRONMENT.h"

namespace sdk {

// What one call needs to know: "ProdServerURL" (base URL), "RequestTimeout"
// (seconds, decimal), and "AppSlug", "VersionNumber", "OrgSlug" when known.
using RequestContext = std::map<std::string, std::string>;

// Builds one call to the studio's backend (URL and form fields), sends it as
// a form POST and turns the answer envelope into an APIResponse, or a
// rejection: the first VantorError of the envelope, or the transport's
// failure. Player calls carry the app version, language and platform;
// administrator calls carry the member's device id and session token, which
// go nowhere but into their form body. Main thread; no state of its own.
class RequestHandler {
 public:
  // Runs SDK::Init, then reads the workspace settings (and the selected
  // application when a slug is asked for).
  static platform::Promise<RequestContext> Init(bool autoCreateAccount, std::optional<std::string> serverUrl,
                                                bool isAdmin, bool useOrgSlug, bool useAppSlug,
                                                std::optional<ENVIRONMENT> environment = std::nullopt);

  // A player call. A route holding "signed" also carries "timestamp" (ms since 1970).
  static platform::Promise<APIResponse> Post(const std::string& route, platform::JsonNode parameters,
                                             bool needSDKInitialized, std::shared_ptr<const FormFile> file = nullptr);
  // An administrator call. Without an open session (unless noCredentials)
  // it fails at once with NOT_LOGGED_IN "You are not logged in." and closes
  // the PRODUCTION session; a WRONG_TOKEN answer closes it too.
  static platform::Promise<APIResponse> PostAsAdmin(const std::string& route, std::optional<std::string> serverUrl,
                                                    platform::JsonNode parameters, bool useOrgSlug, bool useAppSlug,
                                                    bool noCredentials, std::shared_ptr<const FormFile> file = nullptr,
                                                    std::optional<ENVIRONMENT> environment = std::nullopt);

  // Settles `promise` from an answer: resolved for status 1, else rejected
  // with the first error (a generic failure when there is none, or when the
  // node is not an object).
  static void ResolvePromise(const std::string& url, const platform::JsonNode& node,
                             platform::Promise<APIResponse> promise, bool isAdmin);
  // The same for an envelope already decoded (taken, not copied).
  static void ResolvePromise(const std::string& url, APIResponse& response, platform::Promise<APIResponse> promise,
                             bool isAdmin);

  // base + "/" + prefix + route, the prefix being "org.app", "org", "app" or
  // "api" by which slugs are present (an empty one counts as present); an
  // absolute http(s) route is returned as it is.
  static std::string GetURL(const std::string& route, const std::optional<std::string>& prodServerURL,
                            const std::optional<std::string>& orgSlug, const std::optional<std::string>& appSlug);

  // "app_version", "language" ("fr" for French, else "en") and "device" = "android".
  static platform::JsonNode& AddParameters(platform::JsonNode& parameters,
                                           const std::optional<std::string>& versionNumber);
  // "device" = "editor", "deviceId", and "token" when the session is open.
  static platform::JsonNode& AddAdminParameters(platform::JsonNode& parameters,
                                                std::optional<ENVIRONMENT> environment = std::nullopt);

 private:
  static platform::Promise<APIResponse> Send(const std::string& route, platform::JsonNode parameters,
                                             std::shared_ptr<const FormFile> file, bool isAdmin,
                                             platform::Promise<RequestContext> context,
                                             std::optional<ENVIRONMENT> environment);
};

}  // namespace sdk
