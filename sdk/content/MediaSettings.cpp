/*
 * Registers the settings type and its two address fields with the engine's type registry under a
 * fixed name.
 */
#include "sdk/content/MediaSettings.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void MediaSettings::Register() {
  engine::TypeRegistry::Instance()
      .Register<MediaSettings, engine::Asset>("Sdk.Content.MediaSettings")
      .Field("MediaDomain", &MediaSettings::MediaDomain)
      .Field("StorageBucket", &MediaSettings::StorageBucket);
}

}  // namespace sdk
