/*
 * Talks to the publisher-account service and keeps the account list in memory. Calls go through
 * Call, which puts ServiceUrl before the path. Init fetches the first list and shares one promise
 * among its callers; GetAll answers from _smurves or fetches again. The calls for one application
 * build their path with AppPath, and SmurfOf turns an answer into a record. They leave _smurves
 * untouched, so a forced GetAll is what renews the list.
 */
#include "sdk/cloud/SmurfController.h"

#include <algorithm>
#include <cctype>

#include "engine/core/StaticState.h"
#include "platform/http/HttpClient.h"
#include "sdk/cloud/GetAllSmurvesData.h"
#include "sdk/cloud/RequestHandler.h"

namespace sdk {
namespace {

using platform::JsonNode;
using platform::Promise;
using List = std::vector<std::shared_ptr<Smurf>>;

const bool g_resetRegistered = engine::StaticState::AddResetForTests(&SmurfController::ResetForTests);

}  // namespace

void SmurfController::ResetForTests() {
  _smurves.clear();
  _isInitialized = _isInitializing = false;
  _initPromise.reset();
  ServiceUrl = "https://smurves.vantor.studio";
}

std::string SmurfController::PlatformParameter(Smurf::PLATFORM platform) {
  std::string name = Smurf::PlatformName(platform);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

namespace {
// The slug is outside input placed in a URL path: escaped, so it cannot change the path or add a query.
std::string AppPath(const std::string& appSlug, const std::string& action) {
  // Slug "demo" with action "get" gives "/vantor.demo/app-admin/app_version/get/smurf".
  return "/vantor." + platform::HttpClient::PercentEncode(appSlug) + "/app-admin/app_version/" + action + "/smurf";
}
}  // namespace

Promise<APIResponse> SmurfController::Call(const std::string& path, JsonNode parameters) {
  return RequestHandler::PostAsAdmin(ServiceUrl + path, std::nullopt, std::move(parameters), true, true, false);
}

Promise<void> SmurfController::Init() {
  if (_isInitialized) return Promise<void>::Resolved();
  _isInitializing = true;
  // Callers that arrive while the first request runs share its promise, so no second request is
  // sent.
  if (_initPromise) return *_initPromise;
  Promise<void> init;
  _initPromise = init;
  Call("/vantor/org-admin/smurves/get/all", JsonNode::Object())
      .Then([init](const APIResponse& response) mutable {
        GetAllSmurvesData data;
        data.Init(response.Data.value_or(JsonNode::Object()));
        _smurves = data.Smurves;
        _isInitializing = false;
        // Set before the promise resolves, so that a GetAll continued from Init finds the list
        // ready and does not go back to Init.
        _isInitialized = true;
        init.Resolve();
      })
      .Catch([init](const std::exception_ptr& error) mutable { init.Reject(error); });
  return init;
}

Promise<List> SmurfController::GetAll(bool force) {
  if (!_isInitialized && !_isInitializing) {
    // With force on first use there are two requests: Init fetches the list, then the second
    // GetAll passes both checks below and fetches it again. A forced call made while the first
    // list is under way gets that list without a further request.
    return Init().Then([force] { return GetAll(force); });
  }
  if (_isInitialized && !force) return Promise<List>::Resolved(_smurves);
  if (!_isInitialized) return Init().Then([] { return _smurves; });  // the first list is on its way
  return Call("/vantor/org-admin/smurves/get/all", JsonNode::Object()).Then([](const APIResponse& response) {
    GetAllSmurvesData data;
    data.Init(response.Data.value_or(JsonNode::Object()));
    // Replaced on success; after a failed refresh the earlier list stays.
    _smurves = data.Smurves;
    return _smurves;
  });
}

Promise<std::shared_ptr<Smurf>> SmurfController::SmurfOf(Promise<APIResponse> call) {
  return call.Then([](const APIResponse& response) -> std::shared_ptr<Smurf> {
    // An answer without data gives a null node, which the next check turns into a null account.
    // The reference keeps the temporary node alive to the end of the lambda.
    const JsonNode& smurf = response.Data ? (*response.Data)["smurf"] : JsonNode();
    if (!smurf.IsObject()) return nullptr;
    auto record = std::make_shared<Smurf>();
    record->Init(smurf);
    return record;
  });
}

Promise<std::shared_ptr<Smurf>> SmurfController::GetAppSmurf(const std::string& appSlug, Smurf::PLATFORM platform) {
  JsonNode parameters = JsonNode::Object();
  parameters.Set("platform", PlatformParameter(platform));
  parameters.Set("entityId", appSlug);
  return SmurfOf(Call(AppPath(appSlug, "get"), std::move(parameters)));
}

Promise<APIResponse> SmurfController::Set(const std::string& smurfId, const std::string& appSlug,
                                          Smurf::PLATFORM platform) {
  JsonNode parameters = JsonNode::Object();
  parameters.Set("smurf_id", smurfId);
  parameters.Set("platform", PlatformParameter(platform));
  return Call(AppPath(appSlug, "set"), std::move(parameters));
}

Promise<std::shared_ptr<Smurf>> SmurfController::Choose(const std::string& appSlug, Smurf::PLATFORM platform) {
  JsonNode parameters = JsonNode::Object();
  parameters.Set("platform", PlatformParameter(platform));
  return SmurfOf(Call(AppPath(appSlug, "choose"), std::move(parameters)));
}

}  // namespace sdk
