/*
 * Posts through the shared HTTP queue to a real server on the loopback address and checks order,
 * headers, failures, overflow and reconfiguration. The server runs on its own threads: /echo
 * answers with the body and headers it got, and /hold keeps a post on the wire until Release.
 * Completions reach the test through the main-thread executor, so a promise settles while Await
 * steps frames. The notes and held bodies are shared between the server's threads and the test,
 * under one lock.
 */
#include "sdk/analytics/HttpClientManager.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Network.h"
#include "sdk/services/MainThreadExecutor.h"
#include "support/ClosedPort.h"
#include "support/EngineTest.h"

using namespace sdk;

namespace {

class HttpClientManagerTest : public testing_support::EngineTest {
 protected:
  HttpClientManagerTest() {
    MainThreadExecutor::initMainThread(true);
    server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      Note("start " + req.body);
      // The pause leaves time for a second post to arrive; if two were sent at once, its start
      // would be noted before this one's end.
      if (req.body == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(300));
      std::string headers;
      for (const auto& [name, value] : req.headers) {
        // Leaves out headers that depend on the host, port, library or body length, so the tests
        // can compare the rest as fixed text.
        if (name != "Host" && name != "User-Agent" && name != "Content-Length" && !name.starts_with("REMOTE_") &&
            !name.starts_with("LOCAL_")) {
          headers += name + "=" + value + ";";
        }
      }
      res.status = req.body == "deny" ? 401 : 200;
      res.set_content(req.body + "|" + headers, "text/plain");
      Note("end " + req.body);
    });
    // Held until the test lets it go (or ends).
    server.Post("/hold", [this](const httplib::Request& req, httplib::Response& res) {
      // Waiting gives the lock up, so HeldCount and other handlers can go on. The body is recorded
      // before the wait, which lets a test see that the post has arrived while it is still
      // unanswered.
      std::unique_lock guard(lock);
      held.push_back(req.body);
      released.wait(guard, [this] { return release; });
      res.set_content(req.body, "text/plain");
    });
    // Binding comes before the thread starts, so the port is known and Url is usable as soon as
    // the constructor ends.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~HttpClientManagerTest() override {
    // Must come first: a handler still waiting in /hold would keep the server from finishing, and
    // the join below would hang.
    Release();
    HttpClientManager::ResetForTests();  // closes the kept-open connection, which the server would wait for
    server.stop();
    thread.join();
  }
  void Note(const std::string& what) {
    std::lock_guard guard(lock);
    seen.push_back(what);
  }
  void Release() {
    {
      // Changing the flag under the lock keeps a handler from missing the wake-up between testing
      // it and going to sleep. It stays set, so later posts to /hold pass straight through.
      std::lock_guard guard(lock);
      release = true;
    }
    released.notify_all();
  }
  size_t HeldCount() {
    std::lock_guard guard(lock);
    return held.size();
  }
  std::string Url(const std::string& path = "/echo") const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  // Frames until the promise settles (the completion comes through the executor).
  void Await(const platform::Promise<platform::HttpResponse>& promise) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (promise.IsPending() && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(promise.IsPending());
  }
  static std::string Body(const platform::Promise<platform::HttpResponse>& promise) {
    std::string body;
    // For settled promises: body is returned right after this call, so the callback has to run
    // within it. A rejected promise gives an empty string.
    promise.Then([&body](const platform::HttpResponse& r) { body = std::to_string(r.status) + " " + r.body; });
    return body;
  }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::mutex lock;  // guards seen, held and release
  std::vector<std::string> seen;
  std::vector<std::string> held;
  bool release = false;
  std::condition_variable released;
};

TEST_F(HttpClientManagerTest, BackToBackPostsGoOutOneAtATimeEachPosterGettingItsOwnAnswer) {
  auto first = HttpClientManager::PostAsync(Url(), {"slow", "text/plain"});
  auto second = HttpClientManager::PostAsync(Url(), {"quick", "text/plain"});
  // The post on the wire counts as queued too, hence 2 and not 1.
  EXPECT_EQ(HttpClientManager::Instance().QueuedCount(), 2u);
  Await(second);
  EXPECT_FALSE(first.IsPending());
  EXPECT_EQ(seen, (std::vector<std::string>{"start slow", "end slow", "start quick", "end quick"}));
  EXPECT_EQ(Body(first), "200 slow|Accept=*/*;Content-Type=text/plain;");
  EXPECT_EQ(Body(second), "200 quick|Accept=*/*;Content-Type=text/plain;");
  EXPECT_EQ(HttpClientManager::Instance().QueuedCount(), 0u);
}

TEST_F(HttpClientManagerTest, JsonPostWithoutHeadersSendsUtf8TextAndAcceptsJson) {
  auto post = HttpClientManager::PostJsonAsync(Url(), "{\"caf\xC3\xA9\":1}");
  Await(post);
  EXPECT_EQ(Body(post), "200 {\"caf\xC3\xA9\":1}|Accept=application/json;Content-Type=application/json; charset=utf-8;");

  // Starting from the default headers keeps the JSON Accept header, which the expected answer
  // below still contains next to the added Authorization.
  HttpClientManager::Headers headers = HttpClientManager::RequestHeaders();
  headers.emplace_back("Authorization", "Bearer t");
  auto denied = HttpClientManager::PostJsonAsync(Url(), "deny", headers);
  Await(denied);
  EXPECT_TRUE(denied.IsResolved()) << "an error status is an answer";
  EXPECT_EQ(Body(denied),
            "401 deny|Accept=application/json;Authorization=Bearer t;Content-Type=application/json; charset=utf-8;");
}

TEST_F(HttpClientManagerTest, RefusedConnectionFailsOnlyItsPosterAndTheNextPostStillGoesOut) {
  testing_support::ClosedPort closed;
  auto refused = HttpClientManager::PostAsync("http://127.0.0.1:" + std::to_string(closed.port()) + "/x", {"a", ""});
  // Queued behind the failing post, so it can go out only once that failure has freed the queue.
  auto next = HttpClientManager::PostAsync(Url(), {"after", "text/plain"});
  Await(next);
  ASSERT_TRUE(refused.IsRejected());
  std::string error;
  // The promise carries a bare exception pointer; rethrowing it is the way to get at the typed
  // error and its text.
  refused.Catch([&error](const std::exception_ptr& e) {
    try {
      std::rethrow_exception(e);
    } catch (const platform::HttpError& failure) {
      error = failure.what();
    }
  });
  EXPECT_NE(error.find("127.0.0.1"), std::string::npos) << "curl's own text: " << error;
  EXPECT_EQ(Body(next), "200 after|Accept=*/*;Content-Type=text/plain;");

  auto later = HttpClientManager::PostAsync(Url(), {"later", "text/plain"});
  Await(later);
  EXPECT_EQ(Body(later), "200 later|Accept=*/*;Content-Type=text/plain;") << "the queue is not left blocked";
}

// A peer that takes a post and does not answer while 100,000 more are posted:
// the one on the wire stays, the oldest waiting ones go (their posters
// rejected as cancelled), 64 wait, and one warning gives the count.
TEST_F(HttpClientManagerTest, AFullQueueDropsTheOldestWaitingWithOneWarning) {
  constexpr int kPosts = 100000;
  std::vector<platform::Promise<platform::HttpResponse>> posts;
  posts.reserve(kPosts);
  for (int i = 0; i < kPosts; ++i) posts.push_back(HttpClientManager::PostAsync(Url("/hold"), {std::to_string(i), "text/plain"}));
  // Read before any frame is stepped, so the limit is kept while posting and not at the next
  // frame.
  EXPECT_EQ(HttpClientManager::Instance().QueuedCount(), HttpClientManager::MAX_QUEUED);
  Step(2);
  // With a limit of 64 this is 99,936. Post 0 is on the wire and counts towards the limit, so
  // posts 1 to 99,936 are dropped and the 63 from 99,937 to 99,999 wait.
  const size_t dropped = kPosts - HttpClientManager::MAX_QUEUED;
  std::vector<std::string> warnings;
  for (const Line& line : log) {
    if (line.message.find("HttpClientManager") != std::string::npos) warnings.push_back(line.message);
  }
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("dropped the " + std::to_string(dropped) + " oldest"), std::string::npos) << warnings[0];
  EXPECT_TRUE(posts[1].IsRejected());
  EXPECT_TRUE(posts[dropped].IsRejected()) << "the newest dropped";
  posts[1].Catch([](const std::exception_ptr& e) {
    try {
      std::rethrow_exception(e);
    } catch (const platform::HttpError& failure) {
      EXPECT_EQ(failure.kind(), platform::HttpError::Kind::Cancelled);
    }
  });

  Release();
  // The last post goes out last, so once it has settled the other kept ones have their answers
  // too.
  Await(posts.back());
  EXPECT_EQ(Body(posts.front()), "200 0") << "the post on the wire is never the one dropped";
  EXPECT_EQ(Body(posts[dropped + 1]), "200 " + std::to_string(dropped + 1));
  // Counts every post that reached the server, the first one included: 1 and 63 make 64.
  EXPECT_EQ(HeldCount(), HttpClientManager::MAX_QUEUED) << "only what was kept went out";
}

// Both users of the one HTTP engine change their settings while a transfer
// is on the wire: it keeps going and gets its answer.
TEST_F(HttpClientManagerTest, ReconfiguringNeverCancelsATransferInFlight) {
  auto post = HttpClientManager::PostAsync(Url("/hold"), {"kept", "text/plain"});
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (HeldCount() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  // Makes sure the post is on the wire before the settings change; otherwise the test could pass
  // without a transfer to disturb.
  ASSERT_EQ(HeldCount(), 1u);
  platform::HttpClientSettings settings;
  settings.connectTimeoutSeconds = 5;
  HttpClientManager::Configure(settings);
  engine::Network::Configure(settings);
  // Let go after both changes, so the answer has to come back over a transfer that lived through
  // them.
  Release();
  Await(post);
  EXPECT_EQ(Body(post), "200 kept");
}

}  // namespace
