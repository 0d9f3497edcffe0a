/*
 * Turns media URLs into sprites, asset bundles and JSON objects handed over through promises. The
 * cache name of each kind comes from the URL without scheme, query and extension, so
 * GetSplittedURL decides which URLs count as the same file. Image downloads run one after another
 * through a shared queue, while each bundle download is a routine of its own. Static maps hold the
 * bundles, their version ids and the JSON files already read. Init has to load the version ids
 * before CacheAssetBundle writes the map back.
 */
#include "sdk/content/Media.h"

#include <openssl/evp.h>

#include <chrono>
#include <future>
#include <stdexcept>

#include "engine/core/StaticState.h"
#include "engine/net/AssetBundleCache.h"
#include "engine/net/NetRequest.h"
#include "sdk/cloud/VantorError.h"
#include "sdk/cloud/WebRequest.h"
#include "sdk/console/ShellLog.h"
#include "sdk/content/MediaSettings.h"
#include "sdk/data/DataCache.h"
#include "sdk/services/MainThreadExecutor.h"
#include "sdk/services/ShellStaticData.h"

namespace sdk {
namespace {

using platform::JsonNode;
using platform::Promise;

// The constant exists for its initializer, which registers the reset during static initialization.
const bool g_resetRegistered = engine::StaticState::AddResetForTests(&Media::ResetForTests);

template <class T>
Promise<T> Fail(const std::string& message) {
  return Promise<T>::Rejected(std::make_exception_ptr(std::runtime_error(message)));
}

std::string ReplaceFirst(const std::string& text, const std::string& from, const std::string& to) {
  // An empty `from` must not reach find: it would match at position 0 and put `to` in front of the
  // text.
  size_t at = from.empty() ? std::string::npos : text.find(from);
  return at == std::string::npos ? text : text.substr(0, at) + to + text.substr(at + from.size());
}

std::string WithoutQuotes(std::string text) {
  std::erase(text, '"');
  return text;
}

}  // namespace

void Media::Init() {
  if (_initialized) return;
  // Set before the load, so a second call cannot replace ids that CacheAssetBundle has added
  // since.
  _initialized = true;
  ASSET_BUNDLE_VERSIONS.clear();
  const JsonNode stored = DataCache::GetJSONObject(ASSET_VERSIONS_CACHE_KEY);
  for (const auto& [key, version] : stored.members()) {
    if (version.IsString()) ASSET_BUNDLE_VERSIONS[key] = version.AsString();
  }
}

std::optional<std::pair<std::string, std::string>> Media::GetSplittedURL(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return std::nullopt;
  std::string rest = url.substr(scheme + 3);
  size_t mark = rest.find('?');
  std::string path = rest.substr(0, mark);
  std::string suffix = mark == std::string::npos ? std::string() : rest.substr(mark + 1);
  size_t dot = path.rfind('.');
  return std::pair{dot == std::string::npos ? path : path.substr(0, dot), suffix};
}

std::optional<std::pair<std::string, std::string>> Media::GetAssetBundleInfos(const std::string& url) {
  auto split = GetSplittedURL(url);
  if (!split) return std::nullopt;
  size_t slash = split->first.rfind('/');
  if (slash == std::string::npos) return std::pair{std::string(), split->first};
  return std::pair{split->first.substr(0, slash), split->first.substr(slash + 1)};
}

// Swaps the first occurrence of one configured address for the other. A URL that contains neither
// comes back unchanged.
std::string Media::RewriteHost(const std::string& url, bool isEditorUsing) {
  MediaSettings::Register();
  auto settings = MediaSettings::Instance();
  return isEditorUsing ? ReplaceFirst(url, settings->MediaDomain, settings->StorageBucket)
                       : ReplaceFirst(url, settings->StorageBucket, settings->MediaDomain);
}

Promise<Media::SpritePtr> Media::GetSprite(const std::optional<std::string>& url, bool, bool isEditorUsing,
                                           const std::string& etag) {
  if (!url) return Fail<SpritePtr>("Missing url");
  // The rewrite comes before the split because the host is part of the sprite id. CacheImage and
  // RemoveImage take the id from the URL as given, so an entry is found here only when it was
  // stored under the rewritten host.
  std::string rewritten = RewriteHost(*url, isEditorUsing);
  auto split = GetSplittedURL(rewritten);
  if (!split) return Fail<SpritePtr>("Wrong url : " + rewritten);
  if (etag.empty()) {
    // A stored entry that is no longer a valid image counts as none.
    if (auto cached = LoadLocalSprite(split->first); cached && cached->GetSprite()) {
      return Promise<SpritePtr>::Resolved(cached->GetSprite());
    }
  }
  return Fail<SpritePtr>("Not allowed to download distant image: " + rewritten);
}

// Returns null for a missing id or an entry that is no JSON object. Whether the entry still yields
// a sprite is left to the caller, as GetSprite does.
std::shared_ptr<CachedImage> Media::LoadLocalSprite(const std::optional<std::string>& spriteId) {
  if (!spriteId) return nullptr;
  ShellStaticData::Register();
  JsonNode stored = ShellStaticData::Instance()->GetJSON(LocalPath(*spriteId), JsonNode());
  if (!stored.IsObject()) return nullptr;
  auto image = std::make_shared<CachedImage>();
  image->Init(stored);
  return image;
}

Media::SpritePtr Media::CacheImage(const std::string& url, SpritePtr sprite, bool noAssetsCache) {
  if (!sprite) return nullptr;
  auto split = GetSplittedURL(url);
  if (!split) return sprite;
  // The query is stored inside the entry and is not part of its key: "b.png?v=1" and "b.png?v=2"
  // share one entry, and the later call overwrites the earlier.
  CachedImage image(split->second, sprite);
  if (!noAssetsCache) ShellStaticData::Instance()->Set(LocalPath(split->first), image.ToString());
  return sprite;
}

void Media::RemoveImage(const std::string& url) {
  if (auto split = GetSplittedURL(url)) ShellStaticData::Instance()->Remove(LocalPath(split->first));
}

Promise<Media::SpritePtr> Media::DownloadInPool(const std::string& url, const std::string& etag) {
  Promise<SpritePtr> promise;
  DOWNLOAD_POOL.push_back(Job{url, etag, promise});
  // The running job stays at the front of the queue, so a size of 1 after the push means that
  // nothing was running. With a larger size, the Finally step of an earlier job starts this one.
  if (DOWNLOAD_POOL.size() == 1) StartNextDownload();
  return promise;
}

void Media::StartNextDownload() {
  if (DOWNLOAD_POOL.empty()) return;
  Job job = DOWNLOAD_POOL.front();
  // Registered before the routine starts, so that no outcome is missed. It runs on success and
  // failure alike, which keeps the queue moving. The queue can be empty here when ResetForTests
  // cleared it during the download.
  job.promise.Finally([] {
    if (!DOWNLOAD_POOL.empty()) DOWNLOAD_POOL.pop_front();
    StartNextDownload();
  });
  MainThreadExecutor::ExecuteRoutine(DownloadImage(std::move(job)));
}

// The job is taken by value: the coroutine outlives the call that started it, and a reference
// would dangle after the first suspension.
engine::Routine Media::DownloadImage(Job job) {
  engine::NetRequest request = engine::NetRequest::Get(job.url);
  request.SetMaxBodyBytes(platform::HttpClientSettings::kDownloadMaxBodyBytes);
  if (!job.etag.empty()) request.AddHeader("If-None-Match: " + job.etag);
  request.Send();
  engine::NetRequest* sent = &request;
  engine::WaitUntil done{[sent] { return sent->isDone(); }};
  co_await done;
  if (request.result() != engine::NetRequest::Result::Success) {
    job.promise.Reject(VantorError(ERROR_STATUS::UNKNOWN_ERROR, request.error()));
    co_return;
  }
  // Checked before decoding, because a 304 answer carries no body and would otherwise be reported
  // as a missing image.
  if (request.responseCode() == 304) {
    job.promise.Resolve(nullptr);
    co_return;
  }
  // Decoding takes the time of the image's size: a worker does it, the
  // frames go on.
  auto decoding = std::make_shared<std::future<std::shared_ptr<engine::Texture2D>>>(
      std::async(std::launch::async, [body = request.text()] {
        auto decoded = std::make_shared<engine::Texture2D>(1, 1);
        return decoded->LoadImage({reinterpret_cast<const uint8_t*>(body.data()), body.size()}) ? decoded : nullptr;
      }));
  // Polls with a zero timeout, so the main thread never blocks on the worker. The future is
  // move-only, hence the shared pointer that both the condition and this routine can hold.
  engine::WaitUntil decoded{
      [decoding] { return decoding->wait_for(std::chrono::seconds(0)) == std::future_status::ready; }};
  co_await decoded;
  std::shared_ptr<engine::Texture2D> texture = decoding->get();
  if (!texture) {
    job.promise.Reject(std::runtime_error("No image found at " + job.url +
                                          ", responseCode: " + std::to_string(request.responseCode())));
    co_return;
  }
  // Without the header the texture keeps its name. A weak tag such as W/"abc" becomes W/abc.
  if (auto etag = request.GetResponseHeader("ETag")) texture->SetName(WithoutQuotes(*etag));
  job.promise.Resolve(std::make_shared<engine::Sprite>(engine::Sprite::Whole(texture, {0, 0})));
}

Promise<Media::SpritePtr> Media::DownloadProfilePicture(const std::string& url) {
  return GetSprite(url, false, false);
}

Promise<Media::SpritePtr> Media::DownloadProfilePictureFacebook(const std::string& facebookId) {
  return GetSprite(FACEBOOK_GRAPH_URL + facebookId + "/picture?type=large", false, false);
}

int32_t Media::AssetBundleVersion(const std::string& assetId) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(assetId.data(), assetId.size(), digest, &length, EVP_md5(), nullptr)) {
    throw std::runtime_error("MD5 is not available");
  }
  // The bytes are put together by shifts, so the number does not depend on the machine's byte
  // order. A digest starting 01 02 03 84 gives 0x84030201, which is -2080177663 as int32_t;
  // DownloadAssetBundle casts it back to 2214789633. Another formula would no longer find the
  // bundles already cached.
  uint32_t value = uint32_t(digest[0]) | uint32_t(digest[1]) << 8 | uint32_t(digest[2]) << 16 | uint32_t(digest[3]) << 24;
  return static_cast<int32_t>(value);
}

Promise<Media::BundlePtr> Media::DownloadAssetBundle(const std::string& url, const std::string& assetId) {
  auto infos = GetAssetBundleInfos(url);
  if (!infos || infos->second.empty()) return Fail<BundlePtr>("Wrong url : " + url);
  Promise<BundlePtr> promise;
  MainThreadExecutor::ExecuteRoutine(
      LoadAssetBundle(url, infos->second, static_cast<uint32_t>(AssetBundleVersion(assetId)), promise));
  return promise;
}

engine::Routine Media::LoadAssetBundle(std::string url, std::string name, uint32_t version,
                                       Promise<BundlePtr> promise) {
  // Looks again every 10 ms until the bundle cache is ready; the version lookup below relies on
  // it.
  while (!engine::AssetBundleCache::ready()) {
    engine::WaitForSeconds pause{0.01f};
    co_await pause;
  }
  // A cached copy that loads ends the routine without a request. One that throws is dropped, and
  // control falls through to the download.
  if (engine::AssetBundleCache::IsVersionCached(name, version)) {
    try {
      promise.Resolve(engine::AssetBundle::LoadFromFile(engine::AssetBundleCache::PathFor(name, version)));
      co_return;
    } catch (const std::exception& e) {
      ShellLog::LogWarning(std::string("dropping a damaged cached asset bundle: ") + e.what());
      engine::AssetBundleCache::ClearAllCachedVersions(name);
    }
  }
  engine::NetRequest request = engine::NetRequest::Get(url);
  request.SetMaxBodyBytes(platform::HttpClientSettings::kDownloadMaxBodyBytes);
  request.Send();
  engine::NetRequest* sent = &request;
  engine::WaitUntil done{[sent] { return sent->isDone(); }};
  co_await done;
  if (request.result() != engine::NetRequest::Result::Success) {
    promise.Reject(std::runtime_error(request.error()));
    co_return;
  }
  try {
    // Loading comes before storing, so a body that is no bundle throws first and never enters the
    // cache. A failure to store also rejects the promise.
    BundlePtr bundle = engine::AssetBundle::LoadFromMemory(request.text());
    engine::AssetBundleCache::Store(name, version, request.text());
    promise.Resolve(bundle);
  } catch (const std::exception& e) {
    promise.Reject(std::runtime_error(e.what()));
  }
}

void Media::CacheAssetBundle(const std::string& assetKey, const std::string& assetId, BundlePtr bundle) {
  ASSET_BUNDLES[assetKey] = std::move(bundle);
  ASSET_BUNDLE_VERSIONS[assetKey] = assetId;
  JsonNode versions = JsonNode::Object();
  for (const auto& [key, id] : ASSET_BUNDLE_VERSIONS) versions.Set(key, id);
  // Writes the whole map each time, so ids that Init has not loaded would be lost from the store.
  // The lifetime of -1 never expires, and the final false lists the entry for removal at logout.
  DataCache::CacheJSONObject(ASSET_VERSIONS_CACHE_KEY, versions, -1, TIME_UNIT::Milliseconds, false);
}

// The key serves both as the map key and as the name in the bundle cache. The cached versions are
// cleared even when no bundle is held in memory.
void Media::RemoveAssetBundleVersionName(const std::string& assetKey) {
  if (auto held = ASSET_BUNDLES.find(assetKey); held != ASSET_BUNDLES.end()) {
    if (held->second) held->second->Unload(true);
    ASSET_BUNDLES.erase(held);
  }
  engine::AssetBundleCache::ClearAllCachedVersions(assetKey);
}

Promise<JsonNode> Media::GetJSONFile(const std::string& url) {
  // Remembered by the full URL, query included, while the stored entry ignores the query. A
  // downloaded file is not remembered here; the next call reads it from storage and remembers it
  // then.
  if (auto known = JSON_FILES.find(url); known != JSON_FILES.end()) return Promise<JsonNode>::Resolved(known->second);
  auto infos = GetAssetBundleInfos(url);
  if (!infos) return Fail<JsonNode>("Wrong url : " + url);
  JsonNode stored = ShellStaticData::Instance()->GetJSON(PATH_TO_CACHED_MEDIAS + "/" + infos->first + "/" + infos->second + ".json", JsonNode());
  if (stored.IsObject()) {
    JSON_FILES[url] = stored;
    return Promise<JsonNode>::Resolved(stored);
  }
  return DownloadJSONFileFromInternet(url);
}

Promise<JsonNode> Media::DownloadJSONFileFromInternet(const std::string& url) {
  auto infos = GetAssetBundleInfos(url);
  if (!infos) return Fail<JsonNode>("Wrong url : " + url);
  std::string path = PATH_TO_CACHED_MEDIAS + "/" + infos->first + "/" + infos->second + ".json";
  return WebRequest::DownloadTextFile(url).Then([path](const std::string& text) {
    JsonNode object;
    try {
      object = JsonNode::Parse(text);
    } catch (const platform::JsonParseError&) {
    }
    // A parse error leaves `object` null, so broken JSON and valid JSON that is no object, such as
    // "[1]", end in the same error. Throwing inside Then rejects the returned promise, and nothing
    // is stored.
    if (!object.IsObject()) throw std::runtime_error("Fail decode text to JSONObject format.");
    ShellStaticData::Instance()->Set(path, object.ToString());
    return object;
  });
}

void Media::ResetForTests() {
  ASSET_BUNDLES.clear();
  ASSET_BUNDLE_VERSIONS.clear();
  JSON_FILES.clear();
  // Drops the waiting jobs without settling their promises. A running download has its own Job and
  // is not stopped.
  DOWNLOAD_POOL.clear();
  _initialized = false;
}

}  // namespace sdk
