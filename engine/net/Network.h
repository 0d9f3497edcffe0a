#pragma once

#include <memory>
#include <mutex>

#include "platform/http/HttpClient.h"

namespace engine {

// The engine's one HTTP client, made on first use with default settings
// (system CA store, system resolver). Any thread.
class Network {
 public:
  static std::shared_ptr<platform::HttpClient> Client();
  // Replaces the client with one made from `settings` (a test's CA bundle
  // or resolver override). Requests still on the old client end as
  // "Request aborted" once nothing else holds it.
  static void Configure(platform::HttpClientSettings settings);
  // Drops the client; the next use makes a default one.
  static void ResetForTests();

 private:
  static inline std::mutex _lock;  // guards _client
  static inline std::shared_ptr<platform::HttpClient> _client;
};

}  // namespace engine
