/*
 * Exercises the HTTP client over real loopback sockets, against in-process servers that behave
 * well, answer late, break the protocol or speak TLS. A test builds a request, sends it and blocks
 * in Wait, which turns the asynchronous result into an Outcome holding either an answer or an
 * error. Running binds and starts a server on its own thread and stops it when it leaves scope, so
 * client and server work at once inside one process. The fixture keeps a plain server with a slow
 * route for the timeout, cancel and shutdown tests. A parameterised suite covers broken and
 * oversized answers, and the last test makes its own certificate to check verification.
 */
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "support/ClosedPort.h"
#include "support/HostileServer.h"
#include "support/TempDir.h"

using platform::HttpClient;
using platform::HttpClientSettings;
using platform::HttpError;
using platform::HttpRequest;
using platform::HttpResponse;

namespace {

// Waits for the call on the test thread; the client settles it on its I/O thread.
struct Outcome {
  // Wait fills one of the two and leaves the other empty, so a test asserts the one it expects and
  // prints the other when that fails.
  std::optional<HttpResponse> response;
  std::optional<HttpError> error;
};

// Blocks until the call settles and has no time limit of its own, so a call that is never settled
// hangs the test. The promise is shared because both handlers copy the pointer and run on another
// thread.
Outcome Wait(const HttpClient::Call& call) {
  auto done = std::make_shared<std::promise<Outcome>>();
  call.response.Then([done](const HttpResponse& r) { done->set_value({r, std::nullopt}); })
      .Catch([done](const std::exception_ptr& e) {
        // The handler gets only an exception_ptr, so it has to be rethrown to reach the kind and
        // text.
        try {
          std::rethrow_exception(e);
        } catch (const HttpError& error) {
          // A copy of its own text: a copied exception shares it with the I/O thread's, which frees it unseen.
          done->set_value({std::nullopt, HttpError(error.kind(), std::string(error.what()))});
        } catch (...) {
          // Another exception type still settles the promise; without this branch the waiting
          // thread would never wake.
          done->set_value({std::nullopt, HttpError(HttpError::Kind::Other, "not an HttpError")});
        }
      });
  // The order does not matter here: if a handler has already run, the future finds the stored
  // value at once.
  return done->get_future().get();
}

// Owns a server together with the thread that runs its accept loop. It serves httplib's plain and
// TLS servers alike, since both have the same bind, listen and stop calls.
template <class Server>
struct Running {
  explicit Running(std::unique_ptr<Server> s) : server(std::move(s)) {
    // Binding happens before the thread starts, so the port chosen by the system is known to the
    // test as soon as construction ends.
    port = server->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
    // stop() before the accept loop runs would be lost and the join would hang.
    while (!server->is_running()) std::this_thread::yield();
  }
  // The loop ends only after stop(), so the join must come second. The thread uses the server
  // through this object, which is why it is joined before the members go.
  ~Running() {
    server->stop();
    thread.join();
  }
  std::unique_ptr<Server> server;
  int port = 0;
  std::thread thread;
};

class HttpClientTest : public ::testing::Test {
 protected:
  // The server is already listening when the route is added, but no client knows the port yet, so
  // no request can race with the registration.
  HttpClientTest() : plain(std::make_unique<httplib::Server>()) {
    plain.server->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Waits at most 300 times 10 ms, about 3 s, which is well over the 1 s timeout used below.
      // Setting release ends the wait within one step, so teardown stays short.
      for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
  }
  ~HttpClientTest() override { release = true; }  // before the server joins its handlers
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(plain.port) + path; }

  // Atomic because the test thread writes it while a handler thread reads it. It is declared
  // before the server, so it is destroyed after the server's thread has been joined.
  std::atomic<bool> release{false};
  Running<httplib::Server> plain;
};

// The server records the client's port for each exchange. Three posts over one kept connection
// leave one port in the set, while a new connection each time would add more.
TEST_F(HttpClientTest, AnswersOfAnyStatusCompleteAndConnectionsAreKeptOpen) {
  std::set<int> clientPorts;
  // Handlers run on server threads, so the set needs a lock while they insert.
  std::mutex portsLock;
  plain.server->Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard guard(portsLock);
      clientPorts.insert(req.remote_port);
    }
    res.set_header("X-Seen", req.get_header_value("X-Test"));
    res.set_content(req.body + "|" + req.get_header_value("Content-Type"), "text/plain");
  });
  plain.server->Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("nope", "text/plain");
  });

  HttpClient client;
  for (int i = 0; i < 3; ++i) {
    HttpRequest post{"POST", Url("/echo"), {"X-Test: yes", "Content-Type: text/plain"}, "a=1&b=2"};
    Outcome answer = Wait(client.Send(post));
    ASSERT_TRUE(answer.response) << answer.error->what();
    EXPECT_EQ(answer.response->status, 200);
    EXPECT_EQ(answer.response->body, "a=1&b=2|text/plain");
    bool seen = false;
    // Header names and values are compared exactly, including case, and other headers sent by the
    // server are ignored.
    for (const auto& [name, value] : answer.response->headers) seen |= name == "X-Seen" && value == "yes";
    EXPECT_TRUE(seen);
  }
  EXPECT_EQ(clientPorts.size(), 1u) << "each exchange opened a new connection";

  // A 404 is a completed exchange: it must arrive as a response with its body, not as an
  // HttpError.
  Outcome missing = Wait(client.Send({"GET", Url("/missing")}));
  ASSERT_TRUE(missing.response);
  EXPECT_EQ(missing.response->status, 404);
  EXPECT_EQ(missing.response->body, "nope");
}

// The server echoes what it parsed, joined by bars, so one string comparison covers the field, the
// file name, its type, its size and the request's content type.
TEST_F(HttpClientTest, MultipartBodyCarriesFieldsAndOneFile) {
  plain.server->Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
    const auto& field = req.get_file_value("name");
    const auto& file = req.get_file_value("file");
    res.set_content(field.content + "|" + file.filename + "|" + file.content_type + "|" +
                        std::to_string(file.content.size()) + "|" +
                        std::to_string(req.get_header_value("Content-Type").starts_with("multipart/form-data; boundary=")),
                    "text/plain");
  });
  HttpClient client;
  HttpRequest upload{"POST", Url("/upload")};
  // The explicit length keeps the NUL byte: 0x89, P, N, G, 0 and 1 make 6 bytes. Without it the
  // string would end after the G and the echoed size would be 4.
  std::string bytes("\x89PNG\0\x01", 6);
  upload.multipart = {{"name", "value"}, {"file", bytes, "a.png", "image/png"}};
  Outcome answer = Wait(client.Send(upload));
  ASSERT_TRUE(answer.response);
  EXPECT_EQ(answer.response->body, "value|a.png|image/png|6|1");
}

// Brings about one failure after another with a single client, so it also shows that a failed call
// leaves the client usable for the next one.
TEST_F(HttpClientTest, TransportFailuresCarryTheirKindAndText) {
  HttpClientSettings settings;
  settings.resolve["backend.invalid"] = "";
  settings.resolve["loopback.test"] = "127.0.0.1";
  // Redirects the connection for one host and port pair. The URL says port 3000, yet the request
  // reaches the test server on whatever port it was given.
  settings.connectTo["fixed.test:3000"] = "127.0.0.1:" + std::to_string(plain.port);
  HttpClient client(settings);

  // No route is registered for this path here, so the server's own 404 proves that the connection
  // arrived.
  Outcome redirected = Wait(client.Send({"GET", "http://fixed.test:3000/missing"}));
  ASSERT_TRUE(redirected.response) << redirected.error->what();
  EXPECT_EQ(redirected.response->status, 404);

  // Stays in scope while the request runs, because the port number is taken from it.
  testing_support::ClosedPort closed;
  Outcome refused = Wait(client.Send({"GET", "http://127.0.0.1:" + std::to_string(closed.port()) + "/"}));
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->kind(), HttpError::Kind::Connect);

  Outcome unresolved = Wait(client.Send({"GET", "http://backend.invalid/x"}));
  ASSERT_TRUE(unresolved.error);
  EXPECT_EQ(unresolved.error->kind(), HttpError::Kind::Resolve);
  EXPECT_STREQ(unresolved.error->what(), "Could not resolve host: backend.invalid");

  // Here only the host is mapped, so the URL must carry the server's real port.
  Outcome overridden = Wait(client.Send({"GET", "http://loopback.test:" + std::to_string(plain.port) + "/missing"}));
  ASSERT_TRUE(overridden.response) << overridden.error->what();
  EXPECT_EQ(overridden.response->status, 404);

  HttpRequest slow{"GET", Url("/slow")};
  // One second against a handler that holds its answer for about three, so the client's limit is
  // what ends the call.
  slow.timeoutSeconds = 1;
  Outcome timedOut = Wait(client.Send(slow));
  ASSERT_TRUE(timedOut.error);
  EXPECT_EQ(timedOut.error->kind(), HttpError::Kind::Timeout);
  // Only part of the text is matched, since the rest may contain measured times.
  EXPECT_NE(std::string(timedOut.error->what()).find("timed out"), std::string::npos) << timedOut.error->what();

  // The cancel follows the send at once, so the request may or may not have reached the server.
  // Both cases must end as Cancelled.
  HttpClient::Call cancelled = client.Send({"GET", Url("/slow")});
  client.Cancel(cancelled.id);
  Outcome stopped = Wait(cancelled);
  ASSERT_TRUE(stopped.error);
  EXPECT_EQ(stopped.error->kind(), HttpError::Kind::Cancelled);
}

// The call outlives its client. Its state is read straight after the scope ends, without waiting,
// so the destructor itself must have rejected it before returning.
TEST_F(HttpClientTest, DestroyingTheClientFailsWhatIsInFlight) {
  HttpClient::Call call;
  {
    HttpClient client;
    call = client.Send({"GET", Url("/slow")});
  }
  ASSERT_TRUE(call.response.IsRejected());
  EXPECT_EQ(Wait(call).error->kind(), HttpError::Kind::Cancelled);
}

// What each hostile answer ends as, for a client that takes 1 MiB and waits 1 s for a byte.
struct HostileCase {
  testing_support::HostileServer::Mode mode;
  std::string head;          // RawHead only
  int64_t requestLimit = 0;  // the request's own maxBodyBytes, 0 for the client's
  std::optional<HttpError::Kind> kind;  // absent: an answer
  std::string text;                     // the error's text, or the answer's status and body
};

// GoogleTest finds this by name and uses it to describe the parameter when a case fails.
void PrintTo(const HostileCase& c, std::ostream* out) {
  *out << "mode " << static_cast<int>(c.mode) << " head \"" << c.head << "\" limit " << c.requestLimit;
}

class HttpClientHostile : public testing::TestWithParam<HostileCase> {};

// Runs one bad server per case and compares the exact outcome, then checks that the client gave up
// reading early.
TEST_P(HttpClientHostile, EndsWithTheCallersExactOutcome) {
  const HostileCase& c = GetParam();
  testing_support::HostileServer server(c.mode, c.head);
  HttpClientSettings settings;
  // 1 << 20 is 1048576, the number that appears in the expected error texts.
  settings.maxBodyBytes = 1 << 20;
  settings.stallTimeoutSeconds = 1;
  HttpClient client(settings);
  HttpRequest request{"GET", server.url() + "/"};
  request.maxBodyBytes = c.requestLimit;
  Outcome outcome = Wait(client.Send(request));
  if (c.kind) {
    ASSERT_TRUE(outcome.error) << "answered " << outcome.response->status;
    EXPECT_EQ(outcome.error->kind(), *c.kind) << outcome.error->what();
    // A case without a text checks the kind alone.
    if (!c.text.empty()) {
      EXPECT_EQ(outcome.error->what(), c.text);
    }
  } else {
    ASSERT_TRUE(outcome.response) << outcome.error->what();
    EXPECT_EQ(std::to_string(outcome.response->status) + " " + outcome.response->body, c.text);
  }
  // The client stopped reading near its limit: the server wrote little more.
  int64_t limit = c.requestLimit > 0 ? c.requestLimit : settings.maxBodyBytes;
  // The 16 MiB of slack covers bytes the server wrote into socket buffers before the connection
  // closed. With the 1 MiB limit the server must stay below 17 MiB.
  EXPECT_LT(server.bytesSent(), static_cast<size_t>(limit) + (16u << 20));
}

using Mode = testing_support::HostileServer::Mode;
// The second case raises the limit for one request to 3 << 20, or 3145728 bytes, above the
// client's own. The redirect case expects the 302 itself, so redirects are not followed. In "204 "
// the trailing space is the separator before an empty body.
INSTANTIATE_TEST_SUITE_P(
    Modes, HttpClientHostile,
    testing::Values(HostileCase{Mode::EndlessBody, "", 0, HttpError::Kind::TooLarge, "answer larger than 1048576 bytes"},
                    HostileCase{Mode::EndlessBody, "", 3 << 20, HttpError::Kind::TooLarge, "answer larger than 3145728 bytes"},
                    HostileCase{Mode::HugeBody, "", 0, HttpError::Kind::TooLarge, "answer larger than 1048576 bytes"},
                    HostileCase{Mode::StalledBody, "", 0, HttpError::Kind::Timeout, "no byte received for 1 s"},
                    HostileCase{Mode::ResetMidBody, "", 0, HttpError::Kind::Other, ""},
                    HostileCase{Mode::Redirect, "", 0, std::nullopt,
                                std::string("302 ") + testing_support::HostileServer::kRedirectBody},
                    HostileCase{Mode::RawHead, "HTTP/29", 0, HttpError::Kind::Other, "malformed status line"},
                    HostileCase{Mode::RawHead, "HTTP/2 0", 0, HttpError::Kind::Other, "malformed status line"},
                    HostileCase{Mode::RawHead, "HTTP/1.1 2000 OK", 0, HttpError::Kind::Other, "malformed status line"},
                    HostileCase{Mode::RawHead, "HTTP/1.1 204 No Content", 0, std::nullopt, "204 "},
                    HostileCase{Mode::RawHead, "HTTP/1.0 404", 0, std::nullopt, "404 "}));

// Encoding works on bytes, not characters: the two UTF-8 bytes C3 A9 of one letter become %C3%A9.
// A percent sign is encoded as well, so encoding a text twice changes it again.
TEST(HttpClientPercentEncode, UnreservedStayOthersBecomeUpperCaseHex) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : std::vector<Case>{{"AZaz09-._~", "AZaz09-._~"},
                                         {"a b", "a%20b"},
                                         {"&=#?+/%", "%26%3D%23%3F%2B%2F%25"},
                                         {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
                                         {"", ""}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(HttpClient::PercentEncode(c.in), c.out);
  }
}

// A self-signed certificate for "localhost" and 127.0.0.1, made for the test.
struct TestCertificate {
  // Builds the certificate in memory, signs it and writes both PEM files, which the server and the
  // client then load by path.
  explicit TestCertificate(const std::filesystem::path& folder)
      : certFile((folder / "cert.pem").string()), keyFile((folder / "key.pem").string()) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The field counts from zero, so 2 means version 3, which is needed for extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starts a minute in the past and lasts an hour from now, so a small clock difference does not
    // make it invalid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Using the subject as issuer is what makes the certificate self-signed.
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    // The alternative names are what host verification compares. CA:TRUE lets the same certificate
    // act as the trusted root in the client's bundle.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
      X509_add_ext(cert, extension, -1);
      // Adding an extension stores a copy, so the original is freed here.
      X509_EXTENSION_free(extension);
    }
    // The signature covers the fields set above, so it has to come after them.
    X509_sign(cert, key, EVP_sha256());
    FILE* out = std::fopen(certFile.c_str(), "w");
    PEM_write_X509(out, cert);
    std::fclose(out);
    out = std::fopen(keyFile.c_str(), "w");
    // Null cipher and password arguments write the key unencrypted, so the server can load it
    // without a prompt.
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  std::string certFile, keyFile;
};

// Changes one condition at a time against the same server: a trusted certificate with the right
// name, then a wrong name, then no trust in the certificate.
TEST(HttpClientTls, PeerAndHostNameAreAlwaysVerified) {
  testing_support::TempDir folder;
  TestCertificate certificate(folder.path());
  Running<httplib::SSLServer> secure(
      std::make_unique<httplib::SSLServer>(certificate.certFile.c_str(), certificate.keyFile.c_str()));
  secure.server->Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
  std::string port = std::to_string(secure.port);

  HttpClientSettings trusting;
  trusting.caBundle = certificate.certFile;
  // Leads to the same server under a name the certificate lacks, so a failure there can only come
  // from the name check.
  trusting.resolve["other.test"] = "127.0.0.1";
  HttpClient client(trusting);
  Outcome good = Wait(client.Send({"GET", "https://localhost:" + port + "/"}));
  ASSERT_TRUE(good.response) << good.error->what();
  EXPECT_EQ(good.response->body, "secret");

  Outcome wrongName = Wait(client.Send({"GET", "https://other.test:" + port + "/"}));
  ASSERT_TRUE(wrongName.error);
  EXPECT_EQ(wrongName.error->kind(), HttpError::Kind::Tls) << wrongName.error->what();

  // Default settings do not include the test's bundle, so the self-signed certificate has no
  // trusted root although its name matches.
  HttpClient systemStore;
  Outcome untrusted = Wait(systemStore.Send({"GET", "https://localhost:" + port + "/"}));
  ASSERT_TRUE(untrusted.error);
  EXPECT_EQ(untrusted.error->kind(), HttpError::Kind::Tls) << untrusted.error->what();
}

}  // namespace
