#include "engine/net/Network.h"

namespace engine {

std::shared_ptr<platform::HttpClient> Network::Client() {
  std::lock_guard guard(_lock);
  if (!_client) _client = std::make_shared<platform::HttpClient>();
  return _client;
}

void Network::Configure(platform::HttpClientSettings settings) {
  auto client = std::make_shared<platform::HttpClient>(std::move(settings));
  std::lock_guard guard(_lock);
  _client.swap(client);
}

}  // namespace engine
