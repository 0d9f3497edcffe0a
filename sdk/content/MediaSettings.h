#pragma once

#include <memory>
#include <string>

#include "sdk/services/AssetSingleton.h"

namespace sdk {

// Where the studio's media live: the public media domain and the storage
// bucket behind it (scheme and host, no trailing slash). A settings asset
// ("ShellData/MediaSettings"), the production addresses when absent.
class MediaSettings : public AssetSingleton<MediaSettings> {
 public:
  std::string MediaDomain = "https://media.vantor.studio";
  std::string StorageBucket = "https://storage.googleapis.com/vantor-medias";

  void OnInit() override {}
  static void Register();
};

}  // namespace sdk
