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
  auto shared = std::make_shared<const platform::HttpClientSettings>(std::move(settings));
  std::lock_guard guard(_lock);
  _settings = std::move(shared);
}

std::shared_ptr<const platform::HttpClientSettings> Network::Settings() {
  std::lock_guard guard(_lock);
  return _settings;
}

void Network::Shutdown() {
  std::shared_ptr<platform::HttpClient> client;
  {
    std::lock_guard guard(_lock);
    _client.swap(client);
  }
  // Released outside the lock: the cancelled transfers' continuations may send again.
}

void Network::ResetForTests() {
  Shutdown();
  std::lock_guard guard(_lock);
  _settings.reset();
}

}  // namespace engine
