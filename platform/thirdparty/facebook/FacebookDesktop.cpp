/*
 * Plays the Facebook SDK on the desktop from answers set beforehand through FacebookDesktop. Init
 * starts a thread that sleeps for the set delay, stores the outcome and calls back from that
 * thread, while login and Graph requests answer on the caller's thread before they return. All of
 * it shares one State behind a mutex that is not recursive, so callbacks are copied or moved out
 * and called with the lock released. A generation number lets Reset and the destructor silence an
 * initialisation that is still sleeping.
 */
#include "platform/thirdparty/facebook/FacebookDesktop.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/thirdparty/calls/SdkCallLog.h"

namespace platform {
namespace {

constexpr const char* kSdk = "facebook";

struct State {
  std::mutex lock;  // guards everything but `initialized`
  std::atomic<bool> initialized{false};
  std::thread initThread;
  uint64_t generation = 0;  // a Reset drops the callbacks of older inits
  int initCount = 0;
  std::chrono::milliseconds initDelay{20};
  bool initSucceeds = true;
  Facebook::HideCallback onHideGame;
  bool loggedIn = false;
  FacebookLoginResult loginAnswer{true, "", ""};
  FacebookGraphResult graphAnswer{false, "no Facebook on this platform", false, "", ""};
  std::vector<std::string> graphRequests;

  // An initialisation still running at exit answers no one.
  ~State() {
    {
      std::lock_guard guard(lock);
      ++generation;
    }
    // Joined after the lock is released, because the thread takes the same lock to compare
    // generations. Destroying a thread that is still joinable would end the program.
    if (initThread.joinable()) initThread.join();
  }
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void Facebook::Init(InitCallback onInitComplete, HideCallback onHideGame) {
  SdkCallLog::Record(kSdk, "Init", [] { return Json::object(); });
  // This also leaves initThread empty; assigning a new thread over a joinable one would call
  // std::terminate.
  FacebookDesktop::WaitForInit();  // one initialisation at a time
  State& s = S();
  std::lock_guard guard(s.lock);
  s.onHideGame = std::move(onHideGame);
  ++s.initCount;
  // Delay, outcome and generation are copied under the lock, so later setter calls affect the next
  // Init and not this one.
  s.initThread = std::thread([&s, delay = s.initDelay, succeeds = s.initSucceeds, generation = s.generation,
                              done = std::move(onInitComplete)] {
    std::this_thread::sleep_for(delay);
    {
      std::lock_guard inner(s.lock);
      // A Reset during the sleep has raised the generation, so this run neither sets `initialized`
      // nor calls back.
      if (generation != s.generation) return;
      s.initialized = succeeds;
    }
    // Runs after a failed initialisation too, so the callback has to ask IsInitialized for the
    // outcome. The lock is free here, so it may call other Facebook methods.
    if (done) done();
  });
}

bool Facebook::IsInitialized() { return S().initialized; }

void Facebook::ActivateApp() {
  SdkCallLog::Record(kSdk, "ActivateApp", [] { return Json::object(); });
}

void Facebook::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(const FacebookLoginResult&)> callback) {
  SdkCallLog::Record(kSdk, "LogInWithReadPermissions", [&] { return Json{{"permissions", permissions}}; });
  FacebookLoginResult answer;
  {
    std::lock_guard guard(S().lock);
    answer = S().loginAnswer;
    // A cancelled or failed answer also ends an earlier login.
    S().loggedIn = !answer.cancelled && answer.error.empty();
  }
  if (callback) callback(answer);
}

bool Facebook::IsLoggedIn() {
  std::lock_guard guard(S().lock);
  return S().loggedIn;
}

void Facebook::LogOut() {
  SdkCallLog::Record(kSdk, "LogOut", [] { return Json::object(); });
  std::lock_guard guard(S().lock);
  S().loggedIn = false;
}

void Facebook::Api(const std::string& route, const std::map<std::string, std::string>& parameters,
                   std::function<void(const FacebookGraphResult&)> callback) {
  SdkCallLog::Record(kSdk, "Api", [&] {
    return Json{{"route", route}, {"method", "GET"}, {"parameters", parameters}};
  });
  FacebookGraphResult answer;
  {
    std::lock_guard guard(S().lock);
    S().graphRequests.push_back(route);
    // Copied so that the callback runs without the lock and may itself start another request.
    answer = S().graphAnswer;
  }
  if (callback) callback(answer);
}

void Facebook::LogAppEvent(const std::string& name, float valueToSum, const Json& parameters) {
  SdkCallLog::Record(kSdk, "LogAppEvent", [&] {
    return Json{{"name", name}, {"valueToSum", valueToSum}, {"parameters", parameters}};
  });
}

void Facebook::LogPurchase(double amount, const std::string& currency, const Json& parameters) {
  SdkCallLog::Record(kSdk, "LogPurchase", [&] {
    return Json{{"amount", amount}, {"currency", currency}, {"parameters", parameters}};
  });
}

void FacebookDesktop::SetInitDelay(std::chrono::milliseconds delay) {
  std::lock_guard guard(S().lock);
  S().initDelay = delay;
}

void FacebookDesktop::SetInitSucceeds(bool succeeds) {
  std::lock_guard guard(S().lock);
  S().initSucceeds = succeeds;
}

void FacebookDesktop::WaitForInit() {
  std::thread pending;
  {
    std::lock_guard guard(S().lock);
    // Moved out under the lock but joined outside it, since the init thread needs the lock to
    // finish. A second call finds an empty thread and returns at once.
    pending = std::move(S().initThread);
  }
  if (pending.joinable()) pending.join();
}

int FacebookDesktop::InitCount() {
  std::lock_guard guard(S().lock);
  return S().initCount;
}

void FacebookDesktop::CoverGame(bool covered) {
  Facebook::HideCallback onHideGame;
  {
    std::lock_guard guard(S().lock);
    onHideGame = S().onHideGame;
  }
  // The callback expects whether the game is shown, the opposite of covered: CoverGame(true) calls
  // it with false.
  if (onHideGame) onHideGame(!covered);
}

void FacebookDesktop::SetLoginAnswer(FacebookLoginResult answer) {
  std::lock_guard guard(S().lock);
  S().loginAnswer = std::move(answer);
}

void FacebookDesktop::SetGraphAnswer(FacebookGraphResult answer) {
  std::lock_guard guard(S().lock);
  S().graphAnswer = std::move(answer);
}

std::vector<std::string> FacebookDesktop::GraphRequests() {
  std::lock_guard guard(S().lock);
  return S().graphRequests;
}

void FacebookDesktop::Reset() {
  State& s = S();
  {
    std::lock_guard guard(s.lock);
    // Raised before the wait, so that the pending thread wakes to a newer generation and drops its
    // callback. The lock must be released before WaitForInit.
    ++s.generation;
  }
  WaitForInit();
  std::lock_guard guard(s.lock);
  s.initialized = false;
  s.initCount = 0;
  s.initDelay = std::chrono::milliseconds(20);
  s.initSucceeds = true;
  s.onHideGame = nullptr;
  s.loggedIn = false;
  // These values repeat the initialisers in State and have to change together with them.
  s.loginAnswer = FacebookLoginResult{true, "", ""};
  s.graphAnswer = FacebookGraphResult{false, "no Facebook on this platform", false, "", ""};
  s.graphRequests.clear();
}

}  // namespace platform
