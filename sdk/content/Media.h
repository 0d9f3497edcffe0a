#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Routine.h"
#include "engine/core/Sprite.h"
#include "engine/net/AssetBundle.h"
#include "platform/json/JsonNode.h"
#include "platform/promise/Promise.h"
#include "sdk/content/CachedImage.h"

namespace sdk {

// Images (as sprites), asset bundles and JSON files at URLs of the studio's
// media storage, each with a local cache: images and JSON files are entries
// of ShellStaticData under "medias/", asset bundles files of the engine's
// versioned cache (AssetBundleCache) with their version ids in the data cache
// under "ASSET_VERSIONS_CACHE_KEY". This game downloads no remote image: an
// image is served only from the local cache (DownloadInPool still downloads).
// Every failure rejects the promise; nothing throws to the caller. Main thread.
class Media {
 public:
  using SpritePtr = std::shared_ptr<engine::Sprite>;
  using BundlePtr = std::shared_ptr<engine::AssetBundle>;

  static inline const std::string PATH_TO_CACHED_MEDIAS = "medias";
  static inline const std::string ASSET_VERSIONS_CACHE_KEY = "ASSET_VERSIONS_CACHE_KEY";
  static inline const std::string FACEBOOK_GRAPH_URL = "https://graph.facebook.com/";

  // Once a run: reads the version ids stored under ASSET_VERSIONS_CACHE_KEY.
  static void Init();

  // The cached image of the URL (after the host rewrite) when etag is empty;
  // else, or when none is cached, "Not allowed to download distant image: " + url.
  static platform::Promise<SpritePtr> GetSprite(const std::optional<std::string>& url, bool noStreamingAssetsCache,
                                                bool isEditorUsing, const std::string& etag = {});
  static std::shared_ptr<CachedImage> LoadLocalSprite(const std::optional<std::string>& spriteId);
  // Keeps the sprite as the URL's cached image unless noAssetsCache; returns it.
  static SpritePtr CacheImage(const std::string& url, SpritePtr sprite, bool noAssetsCache);
  static void RemoveImage(const std::string& url);

  // Downloads one image at a time, in call order; a failed download does not
  // stop the queue. With an etag the request carries "If-None-Match" and a 304
  // resolves with null (the cached copy is current). A texture is named after
  // the answer's "ETag" without its quotes, its sprite's pivot at (0, 0). A
  // body that is no image Texture2D decodes rejects with
  // "No image found at {url}, responseCode: {status}"; a network or HTTP
  // error with VantorError(UNKNOWN_ERROR, the engine's error text).
  static platform::Promise<SpritePtr> DownloadInPool(const std::string& url, const std::string& etag = {});
  static platform::Promise<SpritePtr> DownloadProfilePicture(const std::string& url);
  static platform::Promise<SpritePtr> DownloadProfilePictureFacebook(const std::string& facebookId);

  // The bundle at `url` in version AssetBundleVersion(assetId), from the
  // cache, else downloaded into it (a damaged cached copy is dropped). The
  // cache names it by the URL's file name.
  static platform::Promise<BundlePtr> DownloadAssetBundle(const std::string& url, const std::string& assetId);
  static void CacheAssetBundle(const std::string& assetKey, const std::string& assetId, BundlePtr bundle);
  static void RemoveAssetBundleVersionName(const std::string& assetKey);
  // The first four bytes of the MD5 digest of the id's UTF-8 bytes, little-endian.
  static int32_t AssetBundleVersion(const std::string& assetId);

  // The JSON object at `url`: remembered, else stored under "medias/", else
  // downloaded (and stored). "Fail decode text to JSONObject format." for a
  // body that is no JSON object.
  static platform::Promise<platform::JsonNode> GetJSONFile(const std::string& url);
  static platform::Promise<platform::JsonNode> DownloadJSONFileFromInternet(const std::string& url);

  // (sprite id, suffix): "scheme://h/a/b.png?v=2" gives ("h/a/b", "v=2");
  // nothing for a URL without "://".
  static std::optional<std::pair<std::string, std::string>> GetSplittedURL(const std::string& url);
  // (directory, name): the sprite id cut at its last "/".
  static std::optional<std::pair<std::string, std::string>> GetAssetBundleInfos(const std::string& url);
  // The media domain becomes the storage bucket for editor use, the bucket
  // the domain otherwise.
  static std::string RewriteHost(const std::string& url, bool isEditorUsing);
  static std::string LocalPath(const std::string& spriteId) { return PATH_TO_CACHED_MEDIAS + "/" + spriteId + ".json"; }

  static const std::map<std::string, std::string>& assetBundleVersions() { return ASSET_BUNDLE_VERSIONS; }
  static size_t pendingDownloads() { return DOWNLOAD_POOL.size(); }

  static void ResetForTests();

 private:
  struct Job {
    std::string url;
    std::string etag;
    platform::Promise<SpritePtr> promise;
  };

  static void StartNextDownload();
  static engine::Routine DownloadImage(Job job);
  static engine::Routine LoadAssetBundle(std::string url, std::string name, uint32_t version,
                                         platform::Promise<BundlePtr> promise);

  static inline std::map<std::string, BundlePtr> ASSET_BUNDLES;
  static inline std::map<std::string, std::string> ASSET_BUNDLE_VERSIONS;
  static inline std::map<std::string, platform::JsonNode> JSON_FILES;
  static inline std::deque<Job> DOWNLOAD_POOL;
  static inline bool _initialized = false;
};

}  // namespace sdk
