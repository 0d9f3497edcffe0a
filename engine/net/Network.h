#pragma once

#include <memory>
#include <mutex>

#include "platform/http/HttpClient.h"

namespace engine {

// The process's one HTTP transfer engine (one I/O thread, one connection
// pool), made on first use; every user (the engine's requests, the SDK's
// queues) sends through it with its own settings and keeps its own queue
// discipline. Any thread.
class Network {
 public:
  static std::shared_ptr<platform::HttpClient> Client();
  // The engine's own requests' settings (a test's CA bundle or resolver
  // override), from the next request on; a transfer in flight keeps its own.
  static void Configure(platform::HttpClientSettings settings);
  static std::shared_ptr<const platform::HttpClientSettings> Settings();
  // At quit, once the frames have stopped: what is still in flight is
  // cancelled (its promise rejected on the I/O thread) and the I/O thread is
  // joined before the caller goes on, unless a request still holds the
  // client. A later use makes a fresh one.
  static void Shutdown();
  // Drops the client and the settings; the next use makes a default one.
  static void ResetForTests();

 private:
  static inline std::mutex _lock;  // guards _client and _settings
  static inline std::shared_ptr<platform::HttpClient> _client;
  static inline std::shared_ptr<const platform::HttpClientSettings> _settings;
};

}  // namespace engine
