/*
 * Runs a local HTTP or HTTPS server on its own thread and judges token and publish requests. A
 * token request passes through the form checks and CheckAssertion and yields a random bearer
 * token; in TLS mode a publish must carry one of these, then its body is validated whole before
 * Accept stores the messages. Handlers run on the server's threads while a test reads and steers
 * the sink, so the shared lists and forced answers sit behind one mutex. That mutex is not
 * recursive: Record and Accept lock it themselves and must be called without it held.
 */
#include "tools/pubsub_sink/PubSubSink.h"

#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "platform/json/Json.h"

namespace tools {
namespace {

// The limits are inclusive: Publish compares with a plain greater-than, so exactly 1000 messages
// or 10,000,000 bytes still pass.
constexpr size_t kMaxMessages = 1000;
constexpr size_t kMaxRequestBytes = 10'000'000;

// "Application/JSON; charset=utf-8" -> "application/json".
std::string MediaType(const std::string& contentType) {
  // Without a semicolon find returns npos, and substr then takes the whole string.
  std::string type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
  // The cast to unsigned char matters because tolower is undefined for negative char values.
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type;
}
constexpr size_t kMaxAttributes = 100;
constexpr size_t kMaxKeyBytes = 256;
constexpr size_t kMaxValueBytes = 1024;

// Unix time in whole seconds, the unit in which iat and exp are compared with it.
int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Gives two lowercase digits per byte, high half first: a byte 0xAF becomes "af", so RandomHex(8)
// is 16 characters long.
std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  RAND_bytes(raw.data(), static_cast<int>(raw.size()));
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : raw) {
    text += digits[b >> 4];
    text += digits[b & 0xF];
  }
  return text;
}

// Maps the URL alphabet to the standard one, restores the padding and lets OpenSSL decode. Returns
// nothing for characters outside the alphabet, and also for text that arrives already padded.
std::optional<std::string> Base64UrlDecode(std::string text) {
  for (char& c : text) {
    if (c == '-') c = '+';
    else if (c == '_') c = '/';
    else if (c == '+' || c == '/' || c == '=') return std::nullopt;  // not the URL alphabet, or padded
  }
  while (text.size() % 4) text += '=';
  // Four characters decode to three bytes, so this is the full size before the padding is taken
  // off.
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  size_t pads = 0;
  for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) ++pads;
  // EVP_DecodeBlock counts padding as decoded zero bytes. "QQ" becomes "QQ==", n is 3 and pads is
  // 2, which leaves the single byte "A".
  out.resize(static_cast<size_t>(n) - pads);
  return out;
}

// A new CA and a certificate for localhost / 127.0.0.1 signed by it.
struct Certificates {
  EVP_PKEY* caKey = EVP_EC_gen("P-256");
  X509* ca = X509_new();
  EVP_PKEY* serverKey = EVP_EC_gen("P-256");
  X509* server = X509_new();

  Certificates() {
    // The CA comes first because the server certificate copies its issuer name from the CA's
    // subject.
    Fill(ca, caKey, "pubsub_sink test CA", ca, caKey, "critical,CA:TRUE", nullptr);
    Fill(server, serverKey, "localhost", ca, caKey, "critical,CA:FALSE", "DNS:localhost,IP:127.0.0.1");
  }
  // The SSL context holds its own references to the certificate and key it was given, so these can
  // be released once the server has been built.
  ~Certificates() {
    X509_free(server);
    EVP_PKEY_free(serverKey);
    X509_free(ca);
    EVP_PKEY_free(caKey);
  }
  // Fills in and signs one certificate. With cert and issuer the same object the result is
  // self-signed, as for the CA. A null altNames leaves out the subject alternative name.
  static void Fill(X509* cert, EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                   const char* constraints, const char* altNames) {
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::stoul(RandomHex(3), nullptr, 16)));
    // Validity starts an hour in the past, which tolerates a clock that runs slightly behind, and
    // ends seven days after construction.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    // Must follow the subject name above: for the CA, the issuer name is that same subject.
    X509_set_issuer_name(cert, X509_get_subject_name(issuer));
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    std::vector<std::pair<int, const char*>> extensions{{NID_basic_constraints, constraints}};
    if (altNames) extensions.emplace_back(NID_subject_alt_name, altNames);
    for (auto [nid, value] : extensions) {
      X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
      X509_add_ext(cert, extension, -1);
      // X509_add_ext stores a copy, so the extension made here is still ours to free.
      X509_EXTENSION_free(extension);
    }
    // Signing comes last because the signature covers everything set above; a later change would
    // invalidate it.
    X509_sign(cert, issuerKey, EVP_sha256());
  }
};

// Returns the decoded value of a form field, with plus signs read as spaces. A missing field and
// an empty one both give an empty string. For "a=1&a=2" and the name "a" the result is "2" and
// repeated is true, so callers have to check repeated as well.
std::string Field(const std::string& body, const std::string& name, bool& repeated) {
  std::string found;
  int seen = 0;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    std::string pair = body.substr(start, end - start);
    if (pair.starts_with(name + "=")) {
      found = httplib::detail::decode_url(pair.substr(name.size() + 1), true);
      ++seen;
    }
    // At the last pair end equals the body size, so start goes one past it and ends the loop.
    start = end + 1;
  }
  repeated = seen > 1;
  return seen ? found : std::string();
}

}  // namespace

PubSubSink::PubSubSink(PubSubSinkOptions options) : _options(std::move(options)) {
  // The random suffix keeps sinks that run at the same time from overwriting each other's CA file.
  _folder = std::filesystem::temp_directory_path() / ("pubsub_sink_" + RandomHex(8));
  std::filesystem::create_directories(_folder);
  if (_options.tls) {
    Certificates certificates;
    FILE* out = std::fopen(CaFile().c_str(), "w");
    if (!out) throw std::runtime_error("cannot write " + CaFile());
    PEM_write_X509(out, certificates.ca);
    std::fclose(out);
    _server = std::make_unique<httplib::SSLServer>(certificates.server, certificates.serverKey);
  } else {
    _server = std::make_unique<httplib::Server>();
  }
  // Twice the publish limit, so a body a little over 10 MB still reaches Publish and gets its
  // recorded 400 instead of being cut off by the server library.
  _server->set_payload_max_length(kMaxRequestBytes * 2);
  _server->set_tcp_nodelay(true);  // an answer in two writes must not wait for a delayed ACK
  _server->Post(TOKEN_PATH, [this](const httplib::Request& req, httplib::Response& res) { Token(req, res); });
  // The topic group excludes the colon, so it ends before ":publish". Publish reads it as the
  // second match.
  _server->Post(R"(/v1/projects/([^/]+)/topics/([^/:]+):publish)",
                [this](const httplib::Request& req, httplib::Response& res) { Publish(req, res); });
  // Both branches give a negative port on failure, which the check below turns into an exception.
  _port = _options.port ? (_server->bind_to_port("127.0.0.1", _options.port) ? _options.port : -1)
                        : _server->bind_to_any_port("127.0.0.1");
  if (_port <= 0) throw std::runtime_error("pubsub_sink: cannot listen on 127.0.0.1:" + std::to_string(_options.port));
  // Started last, when the port and handlers are set. The wait that follows keeps the destructor
  // from calling stop on a server that is not running yet, which would have no effect and leave
  // join waiting.
  _thread = std::thread([this] { _server->listen_after_bind(); });
  while (!_server->is_running()) std::this_thread::yield();
}

PubSubSink::~PubSubSink() {
  {
    // Setting the flag under the lock keeps a publish that is just about to wait from missing the
    // wake-up. Held publishes must end first, since join waits for their handlers.
    std::lock_guard guard(_lock);
    _stopping = true;
  }
  _stopped.notify_all();
  _server->stop();
  _thread.join();
  // The error code overload keeps a failed cleanup from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(_folder, ignored);
}

std::string PubSubSink::BaseUrl() const {
  return (_options.tls ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(_port);
}

// Returns a copy taken under the lock, so the caller can go through it while further publishes
// arrive.
std::vector<SinkMessage> PubSubSink::Messages() const {
  std::lock_guard guard(_lock);
  return _messages;
}

std::vector<SinkRequest> PubSubSink::Requests() const {
  std::lock_guard guard(_lock);
  return _requests;
}

std::vector<SinkRequest> PubSubSink::Requests(const std::string& pathPart) const {
  std::vector<SinkRequest> found;
  // Requests() hands back our own copy, so its elements can be moved from without touching the
  // sink's record.
  for (SinkRequest& request : Requests()) {
    if (request.path.find(pathPart) != std::string::npos) found.push_back(std::move(request));
  }
  return found;
}

void PubSubSink::AnswerTokensWith(int status, std::string body) {
  std::lock_guard guard(_lock);
  _tokenStatus = status;
  _tokenBody = std::move(body);
}

void PubSubSink::AnswerPublishesWith(int status) {
  std::lock_guard guard(_lock);
  _publishStatus = status;
}

void PubSubSink::AnswerPublishesAfter(std::chrono::milliseconds delay) {
  std::lock_guard guard(_lock);
  _publishDelay = delay;
}

size_t PubSubSink::PublishesArrived() const {
  std::lock_guard guard(_lock);
  return _publishesArrived;
}

void PubSubSink::RevokeTokens() {
  std::lock_guard guard(_lock);
  _tokens.clear();
}

// The handlers call this before they return, and the answer is sent after that, so a client that
// has its answer can already find the request in Requests().
void PubSubSink::Record(const httplib::Request& request, int status, std::string error) {
  SinkRequest recorded{request.path, request.get_header_value("Content-Type"), request.get_header_value("Accept"),
                       std::nullopt, request.body, status, std::move(error)};
  // Keeps an absent header (no value) apart from one that was sent empty.
  if (request.has_header("Authorization")) recorded.authorization = request.get_header_value("Authorization");
  std::lock_guard guard(_lock);
  _requests.push_back(std::move(recorded));
}

// Returns an empty string when the assertion is good, otherwise the reason for refusal. The
// signature is verified before the claims are judged.
std::string PubSubSink::CheckAssertion(const std::string& jwt) const {
  const size_t first = jwt.find('.');
  // The test for npos is needed because npos + 1 wraps to 0 and would start the search over.
  // "a.b.c" gives first 1 and second 3; a third dot is refused below.
  const size_t second = first == std::string::npos ? first : jwt.find('.', first + 1);
  if (second == std::string::npos || jwt.find('.', second + 1) != std::string::npos) return "not a JWS compact form";
  auto header = Base64UrlDecode(jwt.substr(0, first));
  auto claims = Base64UrlDecode(jwt.substr(first + 1, second - first - 1));
  auto signature = Base64UrlDecode(jwt.substr(second + 1));
  if (!header || !claims || !signature) return "not base64url without padding";
  platform::Json h, c;
  try {
    h = platform::ParseJson(*header);
    c = platform::ParseJson(*claims);
  } catch (const std::exception&) {
    return "header or claims are not JSON";
  }
  // Compares the whole object, so an additional member such as "kid" is refused too.
  if (h != platform::Json{{"typ", "JWT"}, {"alg", "RS256"}}) return "header is not {\"typ\":\"JWT\",\"alg\":\"RS256\"}";

  BIO* bio = BIO_new_mem_buf(_options.certificatePem.data(), static_cast<int>(_options.certificatePem.size()));
  X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!certificate) return "the sink has no service-account certificate";
  // The key has its own reference and outlives the certificate freed next.
  EVP_PKEY* key = X509_get_pubkey(certificate);
  X509_free(certificate);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // The signature covers the encoded text "header.claims" as sent, not the decoded JSON.
  const std::string input = jwt.substr(0, second);
  const bool verified =
      EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                       reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
  EVP_MD_CTX_free(context);
  EVP_PKEY_free(key);
  if (!verified) return "invalid signature";

  // The object test comes first because value() throws on anything else.
  if (!c.is_object() || !c.value("iss", platform::Json()).is_string()) return "claims have no iss";
  if (c["iss"] != _options.serviceAccount) return "unknown issuer";
  if (c.value("scope", platform::Json()) != _options.scope) return "wrong scope";
  if (c.value("aud", platform::Json()) != TokenUrl()) return "wrong audience";
  if (!c.value("iat", platform::Json()).is_number_integer() || !c.value("exp", platform::Json()).is_number_integer()) {
    return "iat and exp must be whole numbers";
  }
  const int64_t iat = c["iat"].get<int64_t>();
  const int64_t exp = c["exp"].get<int64_t>();
  const int64_t now = NowSeconds();
  // Allows an issue time up to 300 seconds ahead and a lifetime of at most an hour: iat = now with
  // exp = now + 3600 passes, while exp = now + 3601 does not.
  if (iat > now + 300 || exp <= now || exp - iat > 3600 || exp <= iat) return "iat or exp out of range";
  return {};
}

void PubSubSink::Token(const httplib::Request& request, httplib::Response& response) {
  auto refuse = [&](int status, const std::string& error) {
    response.status = status;
    response.set_content(platform::Json{{"error", "invalid_grant"}, {"error_description", error}}.dump(),
                         "application/json");
    Record(request, status, error);
  };
  int forced = 0;
  std::string forcedBody;
  {
    // Copied in a short block because Record below takes the same lock.
    std::lock_guard guard(_lock);
    forced = _tokenStatus;
    forcedBody = _tokenBody;
  }
  if (forced) {
    response.status = forced;
    response.set_content(forcedBody, "application/json");
    return Record(request, forced, "answer set by the test");
  }
  if (!_options.tls) return refuse(404, "an emulator has no token endpoint");
  // An exact match, unlike in Publish: a charset parameter after the media type is refused here.
  if (request.get_header_value("Content-Type") != "application/x-www-form-urlencoded") {
    return refuse(400, "content type is not application/x-www-form-urlencoded");
  }
  if (!request.body.starts_with("grant_type=")) return refuse(400, "grant_type is not the first field");
  bool repeated = false;
  // The order matters: Field sets repeated, and only then does the right side of the || read it.
  if (Field(request.body, "grant_type", repeated) != "urn:ietf:params:oauth:grant-type:jwt-bearer" || repeated) {
    return refuse(400, "unsupported grant_type");
  }
  const std::string assertion = Field(request.body, "assertion", repeated);
  if (assertion.empty() || repeated) return refuse(400, "missing assertion");
  if (std::string error = CheckAssertion(assertion); !error.empty()) return refuse(400, error);
  const std::string token = "ya29." + RandomHex(24);
  {
    // Stored before the answer goes out, so the client's first publish already finds it. Tokens
    // stay valid until RevokeTokens, whatever expires_in says.
    std::lock_guard guard(_lock);
    _tokens.push_back(token);
  }
  response.set_content(platform::Json{{"access_token", token}, {"expires_in", 3599}, {"token_type", "Bearer"}}.dump(),
                       "application/json");
  Record(request, 200, {});
}

void PubSubSink::Publish(const httplib::Request& request, httplib::Response& response) {
  auto refuse = [&](int status, const std::string& error) {
    response.status = status;
    response.set_content(platform::Json{{"error", {{"code", status}, {"message", error}}}}.dump(), "application/json");
    Record(request, status, error);
  };
  int forced = 0;
  {
    std::unique_lock guard(_lock);
    // Counted before the hold, so a test can see that a publish has arrived while it is still
    // unanswered.
    ++_publishesArrived;
    // Waiting releases the lock, so other requests and the test's calls go on meanwhile. With a
    // delay of zero this returns at once.
    _stopped.wait_for(guard, _publishDelay, [this] { return _stopping; });
    // Read after the hold, so a status set while the publish was held applies to it.
    forced = _publishStatus;
  }
  if (forced) return refuse(forced, "answer set by the test");
  // As the emulator does: any other media type is not found.
  if (MediaType(request.get_header_value("Content-Type")) != "application/json") {
    return refuse(404, "a publish is application/json");
  }
  if (_options.tls) {
    const std::string authorization = request.get_header_value("Authorization");
    bool known = false;
    {
      std::lock_guard guard(_lock);
      for (const std::string& token : _tokens) known |= authorization == "Bearer " + token;
    }
    if (!known) return refuse(401, "Request had invalid authentication credentials.");
  }
  if (request.body.size() > kMaxRequestBytes) return refuse(400, "request larger than 10 MB");
  platform::Json body;
  try {
    body = platform::ParseJson(request.body);
  } catch (const std::exception&) {
    return refuse(400, "body is not JSON");
  }
  if (!body.is_object() || !body.contains("messages") || !body["messages"].is_array()) {
    return refuse(400, "body has no messages array");
  }
  const platform::Json& list = body["messages"];
  if (list.empty()) return refuse(400, "no messages");
  if (list.size() > kMaxMessages) return refuse(400, "more than 1000 messages");
  // Messages are gathered here first: one bad message refuses the whole request, with nothing
  // stored and no ids used up.
  std::vector<SinkMessage> accepted;
  const std::string topic = request.matches[2];
  for (const platform::Json& message : list) {
    if (!message.is_object()) return refuse(400, "a message is not an object");
    SinkMessage one{topic, {}, {}};
    for (const auto& [member, value] : message.items()) {
      if (member == "data") {
        if (!value.is_string()) return refuse(400, "data is not a string");
        one.data = value.get<std::string>();
      } else if (member == "attributes") {
        if (!value.is_object()) return refuse(400, "attributes is not an object");
        if (value.size() > kMaxAttributes) return refuse(400, "more than 100 attributes");
        for (const auto& [key, text] : value.items()) {
          if (!text.is_string()) return refuse(400, "attribute " + key + " is not a string");
          // Sizes are in bytes, not characters: a key of 200 two-byte UTF-8 letters counts 400 and
          // is refused.
          if (key.empty() || key.size() > kMaxKeyBytes) return refuse(400, "attribute key size out of range");
          if (text.get<std::string>().size() > kMaxValueBytes) return refuse(400, "attribute value over 1024 bytes");
          one.attributes.emplace_back(key, text.get<std::string>());
        }
      } else if (member != "orderingKey") {
        return refuse(400, "unknown message member " + member);
      }
    }
    // Empty data counts as no data, so a message with "data": "" needs at least one attribute.
    if (one.data.empty() && one.attributes.empty()) return refuse(400, "a message has neither data nor attributes");
    accepted.push_back(std::move(one));
  }
  platform::Json ids = platform::Json::array();
  {
    std::lock_guard guard(_lock);
    // The lock is held for the whole loop, so ids within a request are consecutive: three messages
    // first get "1" to "3", and the next request starts at "4".
    for (size_t i = 0; i < accepted.size(); ++i) ids.push_back(std::to_string(_nextMessageId++));
  }
  Accept(accepted);
  response.set_content(platform::Json{{"messageIds", ids}}.dump(), "application/json");
  Record(request, 200, {});
}

void PubSubSink::Accept(const std::vector<SinkMessage>& messages) {
  // Held during output as well, so lines of concurrent publishes do not mix and their order
  // matches _messages.
  std::lock_guard guard(_lock);
  for (const SinkMessage& message : messages) {
    platform::Json attributes = platform::Json::object();
    for (const auto& [key, value] : message.attributes) attributes[key] = value;
    if (!_options.jsonLinesFile.empty()) {
      // Opened and closed for each message, so a finished line is in the file for readers right
      // away. A file set here takes precedence over print.
      std::ofstream out(_options.jsonLinesFile, std::ios::app);
      out << platform::Json{{"topic", message.topic}, {"attributes", attributes}}.dump() << '\n';
    } else if (_options.print) {
      std::cout << message.topic << ' ' << attributes.dump() << std::endl;
    }
    _messages.push_back(message);
  }
}

}  // namespace tools
