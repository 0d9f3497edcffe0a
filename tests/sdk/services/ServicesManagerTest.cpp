/*
 * Checks how ServicesManager creates, starts and looks up the services named in its settings,
 * using small fake services. Start puts a manager into the test's scene, which creates the listed
 * services and runs their Init in turn before Start returns, unless an asynchronous one holds up
 * the chain. The fakes append to one shared call list, and the tests compare that list and the
 * captured log with what they expect. Static fields steer the fakes, so a test sets them before
 * Start, and the fixture's constructor puts them back for the next test.
 */
#include "sdk/services/ServicesManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "sdk/services/ServicesManagerEvents.h"
#include "sdk/services/SteadyClock.h"
#include "support/EngineTest.h"

using namespace sdk;
using engine::LogLevel;

namespace {

// Global because the manager creates most of the services itself, leaving a test no chance to hand
// them a recorder. One list for all of them also shows the order between services.
std::vector<std::string> g_calls;

class SyncService : public engine::Object, public IService {
 public:
  // Static, since the test must choose the result before the manager has created the instance.
  static inline ServiceStatus result = ServiceStatus::SUCCESS;
  static inline bool lookUpLater = false;
  // Defined further down because its body needs the complete LaterService type.
  ServiceStatus Init() override;
  void Reset() override { g_calls.push_back("reset sync"); }
};

class LaterService : public engine::Object, public IService {
 public:
  // Tells an object that merely exists from one whose Init has run.
  bool started = false;
  ServiceStatus Init() override {
    started = true;
    g_calls.push_back("later");
    // Deliberately wrong for a synchronous service: the manager is expected to log an error and
    // carry on.
    return ServiceStatus::IN_PROGRESS;
  }
};

ServiceStatus SyncService::Init() {
  g_calls.push_back("sync");
  if (lookUpLater) {
    // Looks up a service that stands later in the list, which works only if the manager creates
    // all the objects before it calls the first Init.
    LaterService* later = ServicesManager::Instance()->GetService<LaterService>();
    g_calls.push_back(later && !later->started ? "found later, not started" : "later missing");
  }
  return result;
}

class AsyncService : public engine::Object, public IServiceAsync {
 public:
  static inline bool reportInInit = false;
  // The instance whose Init ran last, not owned. It lets a test report on a service that the
  // manager created.
  static inline AsyncService* last = nullptr;
  ServiceStatus Init() override {
    last = this;
    g_calls.push_back("async init");
    // The entries before and after this call bracket it, so whatever the manager starts from
    // within the report shows up between them.
    if (reportInInit) ReportInitialized(ServiceStatus::SUCCESS);
    g_calls.push_back("async init returns");
    return ServiceStatus::IN_PROGRESS;
  }
  void Report(ServiceStatus status) { ReportInitialized(status); }
};

// Adds no behaviour. Only its type differs from AsyncService, and that is enough for the manager
// to wait for it without a time limit. Its Init also sets AsyncService::last.
class GDPRManager : public AsyncService {};

class ThrowingService : public engine::Object, public IService {
 public:
  ServiceStatus Init() override { throw std::runtime_error("broken config"); }
};

class ComponentService : public engine::Component, public IService {
 public:
  ServiceStatus Init() override {
    g_calls.push_back("component");
    return ServiceStatus::SUCCESS;
  }
};

// Registered and creatable, but without the service interface, so the manager creates it and then
// never offers it as a service.
class NotAService : public engine::Object {};

// The strings are the names that the tests list in Start and expect to find again in the log
// messages.
void RegisterTestTypes() {
  auto& registry = engine::TypeRegistry::Instance();
  registry.Register<SyncService, engine::Object>("Tests.SyncService");
  registry.Register<LaterService, engine::Object>("Tests.LaterService");
  registry.Register<AsyncService, engine::Object>("Tests.AsyncService");
  registry.Register<GDPRManager, AsyncService>("Tests.GDPRManager");
  registry.Register<ThrowingService, engine::Object>("Tests.ThrowingService");
  registry.Register<ComponentService, engine::Component>("Tests.ComponentService");
  registry.Register<NotAService, engine::Object>("Tests.NotAService");
  ServicesManager::Register();
}

class ServicesManagerTest : public testing_support::EngineTest {
 protected:
  // The list and the static switches outlive a test, so each test has to start by resetting them.
  ServicesManagerTest() {
    engine::Debug::SetStderrEnabled(false);
    RegisterTestTypes();
    g_calls.clear();
    SyncService::result = ServiceStatus::SUCCESS;
    SyncService::lookUpLater = false;
    AsyncService::reportInInit = false;
    AsyncService::last = nullptr;
  }
  // The handlers are keyed by this fixture and the event lists are static, so without the removal
  // they would outlive it and run in later tests.
  ~ServicesManagerTest() override {
    ServicesManagerEvents::RemoveOnServicesInstantiated(this);
    ServicesManagerEvents::RemoveOnServicesInitialized(this);
    engine::Debug::SetStderrEnabled(true);
  }

  // A manager whose settings list `names` (registered and looked up alike).
  ServicesManager& Start(const std::vector<std::string>& names) {
    auto settings = std::make_shared<ServicesManagerSettings>();
    settings->registeredServices = names;
    settings->servicesAssemblyNames = names;
    auto manager = std::make_unique<ServicesManager>();
    // The settings must be in place before AddComponent, because adding the component already
    // starts the services.
    manager->SetSettings(settings);
    engine::GameObject& object = scene().CreateGameObject("Services");
    // The scene's object takes over the manager, so the returned reference is good only as long as
    // that object lives.
    return static_cast<ServicesManager&>(object.AddComponent(std::move(manager)));
  }
  // Adding 0.5 rounds to the nearest frame, so a product just below a whole number loses none: 0.1
  // seconds gives 6 frames.
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

TEST_F(ServicesManagerTest, SynchronousServicesStartInListOrderAndLogTheirResult) {
  SyncService::lookUpLater = true;
  SyncService::result = ServiceStatus::FAILURE;
  ServicesManagerEvents::AddOnServicesInitialized(this, [] { g_calls.push_back("initialized"); });
  // The list mixes a failing service, an unregistered name, a type that is no service and one with
  // a wrong result. None of them may stop the chain.
  ServicesManager& manager = Start({"Tests.SyncService", "Tests.Unknown", "Tests.NotAService", "Tests.LaterService"});

  EXPECT_EQ(g_calls, (std::vector<std::string>{"sync", "found later, not started", "later", "initialized"}));
  EXPECT_TRUE(manager.IsInitialized());
  EXPECT_EQ(CountLog(LogLevel::Log, "[ServicesManager] Created class of type Tests.SyncService."), 1);
  EXPECT_EQ(CountLog(LogLevel::Log, "[ServicesManager] Created class of type Tests.NotAService."), 1);
  EXPECT_EQ(CountLog(LogLevel::Error, "[ServicesManager] Service error: Failed to Init service of type Tests.SyncService."), 1);
  EXPECT_EQ(CountLog(LogLevel::Error,
                     "[ServicesManager] Service error: Service of type Tests.LaterService is synchronous, it should not "
                     "return IN_PROGRESS."),
            1);
  EXPECT_EQ(CountLog(LogLevel::Log, "Unknown"), 0);
  EXPECT_EQ(manager.GetService<NotAService>(), nullptr);

  size_t lines = log.size();
  EXPECT_EQ(manager.GetService<AsyncService>(), nullptr);  // not listed: no message
  EXPECT_EQ(log.size(), lines);
  g_calls.clear();
  manager.ResetAllServices();
  // LaterService does not override Reset and so leaves no entry. SyncService is reset although its
  // Init failed.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"reset sync"}));
}

TEST_F(ServicesManagerTest, AsyncServiceReportingInsideInitLetsTheChainGoOnAtOnce) {
  AsyncService::reportInInit = true;
  Start({"Tests.AsyncService", "Tests.SyncService"});
  // "sync" comes before "async init returns" because the report itself starts the next service,
  // while the first Init is still on the stack. The IN_PROGRESS returned afterwards must not start
  // it a second time.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"async init", "sync", "async init returns"}));
  EXPECT_EQ(CountLog(LogLevel::Log, "[ServicesManager] Service Tests.AsyncService Init with success."), 1);
  EXPECT_EQ(CountLog(LogLevel::Log, "[ServicesManager] Service Tests.SyncService Init with success."), 1);
}

TEST_F(ServicesManagerTest, SilentAsyncServiceTimesOutAfterTenSecondsOfRealTimeWhateverTheGameTime) {
  auto now = std::chrono::steady_clock::now();
  // The lambda captures `now` by reference, so adding to the variable moves the manager's clock.
  SteadyClock::SetForTests([&now] { return now; });
  ServicesManager& manager = Start({"Tests.AsyncService", "Tests.SyncService"});
  AsyncService* silent = AsyncService::last;
  ASSERT_NE(silent, nullptr);
  engine::Time::SetTimeScale(8);  // a fast headless run: a minute of game time in frames, no real time
  // These are 3600 frames, but the replaced clock stands still, so the time limit must not run
  // out.
  StepSeconds(60);
  now += std::chrono::milliseconds(9900);
  StepSeconds(0.1f);
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"async init", "async init returns"}));
  // The clock goes from 9.9 to 10.1 seconds, just past the limit. The frames that follow give the
  // manager a chance to notice.
  now += std::chrono::milliseconds(200);
  StepSeconds(0.1f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"async init", "async init returns", "sync"}));
  EXPECT_EQ(CountLog(LogLevel::Error,
                     "[ServicesManager] Timeout error: Failed to Init async service of type Tests.AsyncService."),
            1);
  EXPECT_TRUE(manager.IsInitialized());

  size_t lines = log.size();
  // The manager has already given up on this service, so the late report must neither log nor
  // start "sync" again.
  silent->Report(ServiceStatus::SUCCESS);  // too late: ignored
  EXPECT_EQ(log.size(), lines);
  EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(ServicesManagerTest, AsyncServiceReportingLaterStopsItsTimeLimit) {
  Start({"Tests.AsyncService", "Tests.SyncService"});
  StepSeconds(3);
  AsyncService::last->Report(ServiceStatus::FAILURE);
  // No frame runs between the report and this check: the next service starts inside the report,
  // even when it reports a failure.
  EXPECT_EQ(g_calls.back(), "sync");
  EXPECT_EQ(CountLog(LogLevel::Error, "[ServicesManager] Service error: Failed to Init service of type Tests.AsyncService."), 1);
  StepSeconds(12);
  EXPECT_EQ(CountLog(LogLevel::Error, "Timeout error"), 0);
}

TEST_F(ServicesManagerTest, GdprManagerIsWaitedForWithoutLimit) {
  ServicesManager& manager = Start({"Tests.GDPRManager", "Tests.SyncService"});
  // Three times the limit that applies to other asynchronous services.
  StepSeconds(30);
  EXPECT_FALSE(manager.IsInitialized());
  EXPECT_EQ(CountLog(LogLevel::Error, "Timeout"), 0);
  // IN_PROGRESS is no valid final result. It is logged as an error but still ends the wait, so the
  // chain can finish.
  AsyncService::last->Report(ServiceStatus::IN_PROGRESS);
  EXPECT_EQ(CountLog(LogLevel::Error,
                     "[ServicesManager] Service error: Service of type Tests.GDPRManager is supposed to be initialised, "
                     "it should not return IN_PROGRESS."),
            1);
  EXPECT_TRUE(manager.IsInitialized());
}

TEST_F(ServicesManagerTest, ThrowingInitCountsAsFailureAndTheChainGoesOn) {
  ServicesManager& manager = Start({"Tests.ThrowingService", "Tests.SyncService"});
  // The exception's own text and the usual failure line are both logged, each once.
  EXPECT_EQ(CountLog(LogLevel::Error, "broken config"), 1);
  EXPECT_EQ(CountLog(LogLevel::Error, "Failed to Init service of type Tests.ThrowingService."), 1);
  EXPECT_TRUE(manager.IsInitialized());
}

TEST_F(ServicesManagerTest, NoServicesRaisesBothEventsDuringCreation) {
  ServicesManagerEvents::AddOnServicesInstantiated(this, [] { g_calls.push_back("instantiated"); });
  ServicesManagerEvents::AddOnServicesInitialized(this, [] { g_calls.push_back("initialized"); });
  // Same key as the line before, so this handler takes the other's place and the list below holds
  // "initialized" once.
  ServicesManagerEvents::AddOnServicesInitialized(this, [] { g_calls.push_back("initialized"); });  // replaces
  Start({});
  EXPECT_EQ(g_calls, (std::vector<std::string>{"instantiated", "initialized"}));

  // A key other than the fixture, so this counts as a new subscriber and not as a replacement.
  ServicesManagerEvents::AddOnServicesInitialized(&g_calls, [] { g_calls.push_back("late"); });
  EXPECT_EQ(CountLog(LogLevel::Error,
                     "[ServicesManager] Services were already initialized. You should subscribe to "
                     "OnServicesInitialized event on OnCreate"),
            1);
  ServicesManagerEvents::AddOnServicesInstantiated(&g_calls, [] { g_calls.push_back("late"); });
  EXPECT_EQ(CountLog(LogLevel::Error, "[ServicesManager] Services were already instantiated."), 1);
  // Raising the event again shows that the refused handler was not kept: "late" would otherwise be
  // the last entry.
  ServicesManagerEvents::InvokeOnServicesInitialized();
  EXPECT_EQ(g_calls.back(), "initialized");
}

TEST_F(ServicesManagerTest, ComponentServicesAreFoundInTheSceneOrCreated) {
  engine::GameObject& a = scene().CreateGameObject("A");
  auto& first = a.AddComponent<ComponentService>();
  // Both components exist before Start, because the manager searches the scene while it is being
  // added. The one created first is expected to win, with a warning.
  scene().CreateGameObject("B").AddComponent<ComponentService>();
  ServicesManager& manager = Start({"Tests.ComponentService"});
  EXPECT_EQ(manager.GetService<ComponentService>(), &first);
  EXPECT_EQ(CountLog(LogLevel::Warning,
                     "[ServicesManager] More than one Component of type Tests.ComponentService found. Please ensure "
                     "that only one is present."),
            1);
  EXPECT_EQ(CountLog(LogLevel::Log, "[ServicesManager] Found component of type Tests.ComponentService."), 1);
}

TEST_F(ServicesManagerTest, MissingComponentServiceGetsAChildObject) {
  ServicesManager& manager = Start({"Tests.ComponentService"});
  ComponentService* created = manager.GetService<ComponentService>();
  ASSERT_NE(created, nullptr);
  // The new object takes the type name without its "Tests." prefix.
  EXPECT_EQ(created->gameObject().name(), "ComponentService");
  EXPECT_EQ(created->transform().parent(), &manager.transform());
  EXPECT_EQ(CountLog(LogLevel::Log,
                     "[ServicesManager] Created component of type Tests.ComponentService. Please add this component "
                     "to the scene if it needs configuration."),
            1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"component"}));
}

}  // namespace
