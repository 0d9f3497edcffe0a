#include "engine/net/Network.h"

#include "engine/core/StaticState.h"

namespace engine {
namespace {
// The next test starts with a default client: its resolver and CA settings do not carry over.
const bool g_resetRegistered = StaticState::AddResetForTests(&Network::ResetForTests);
}  // namespace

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

void Network::ResetForTests() {
  std::shared_ptr<platform::HttpClient> client;
  std::lock_guard guard(_lock);
  _client.swap(client);
}

}  // namespace engine
