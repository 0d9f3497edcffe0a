#include "sdk/cloud/WebRequest.h"

#include <gtest/gtest.h>


#include <fstream>
#include <thread>

#include "CloudTest.h"
#include "support/ClosedPort.h"
#include "support/HostileServer.h"
#include "sdk/cloud/RequestHandler.h"
#include "engine/core/Texture2D.h"

using platform::JsonNode;
using sdk::FormFile;
using sdk::WebRequest;
using tools::BackendAnswer;

namespace {

class WebRequestTest : public CloudTest {
 protected:
  // The two parts are joined as they are, so path has to bring its own leading slash.
  std::string Url(const std::string& path) const { return backend.url() + path; }
};

TEST_F(WebRequestTest, FormFieldsCarryEachMembersText) {
  backend.SetRoutes(JsonNode::Parse(R"({"/form": {"kind": "success", "data": {"ok": true}}})"));
  struct Case {
    const char* parameters;  // null: absent
    std::vector<std::pair<std::string, std::string>> fields;
  };
  // Absent parameters and an empty object both send the single field Fill=Empty. Strings go out
  // without quotes (abc), while objects and arrays go out as compact JSON text ([1,2]).
  std::vector<Case> cases = {
      {nullptr, {{"Fill", "Empty"}}},
      {"{}", {{"Fill", "Empty"}}},
      {R"({"s":"abc","i":42,"f":1.5,"b":true,"o":{"k":[1,"x"]},"a":[1,2]})",
       {{"s", "abc"}, {"i", "42"}, {"f", "1.5"}, {"b", "true"}, {"o", R"({"k":[1,"x"]})"}, {"a", "[1,2]"}}},
      {R"({"q":"a b&c=d#e%","u":"\u00e9"})", {{"q", "a b&c=d#e%"}, {"u", "\xC3\xA9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters ? c.parameters : "absent");
    // Clears the earlier cases' requests, so that the count of one and Requests()[0] below belong
    // to this case.
    backend.ClearRequests();
    auto answer = WebRequest::PostRequest(Url("/form"), c.parameters ? JsonNode::Parse(c.parameters) : JsonNode(), 5000);
    ASSERT_TRUE(StepUntilSettled(answer));
    ASSERT_TRUE(ValueOf(answer)) << FailureOf(answer).value_or("");
    EXPECT_EQ((*ValueOf(answer))["data"]["ok"].AsBool(), true);
    ASSERT_EQ(backend.RequestCount(), 1u);
    tools::RecordedRequest sent = backend.Requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.fields, c.fields);
  }
}

TEST_F(WebRequestTest, MultipartPostCarriesAPngMadeFromATexture) {
  backend.SetRoute("/upload", {});
  engine::Texture2D texture(3, 2);
  // The red pixel sits in a corner of the 3 by 2 image, so a flipped or mirrored encoding would
  // move it to another position and fail the check below.
  texture.SetPixel(2, 1, {255, 0, 0, 255});
  auto file = std::make_shared<FormFile>(texture, "shot.png");
  auto answer = WebRequest::PostRequest(Url("/upload"), JsonNode::Parse(R"({"title":"t"})"), 5000, file);
  ASSERT_TRUE(StepUntilSettled(answer));
  ASSERT_TRUE(ValueOf(answer)) << FailureOf(answer).value_or("");

  tools::RecordedRequest sent = backend.Requests().at(0);
  EXPECT_TRUE(sent.contentType.starts_with("multipart/form-data; boundary=")) << sent.contentType;
  EXPECT_EQ(sent.fields, (std::vector<std::pair<std::string, std::string>>{{"title", "t"}}));
  ASSERT_TRUE(sent.file);
  // The part is called "file" although the test passes no such name; only the file name comes from
  // the FormFile.
  EXPECT_EQ(sent.file->name, "file");
  EXPECT_EQ(sent.file->fileName, "shot.png");
  EXPECT_EQ(sent.file->contentType, "image/png");
  // Starts as 1 by 1, so a width of 3 after loading can only come from the uploaded bytes.
  engine::Texture2D received(1, 1);
  ASSERT_TRUE(received.LoadImage(std::span(reinterpret_cast<const uint8_t*>(sent.file->bytes.data()), sent.file->bytes.size())));
  EXPECT_EQ(received.width(), 3);
  EXPECT_EQ(received.GetPixel(2, 1).r, 255);
}

// With status 500 the post and the download reject with the status, while the get resolves with
// the parsed error body.
TEST_F(WebRequestTest, HttpErrorRejectsPostAndDownloadButResolvesGet) {
  backend.SetRoute("/broken", BackendAnswer{.kind = BackendAnswer::Kind::Http, .status = 500, .body = R"({"why":"down"})"});
  auto post = WebRequest::PostRequest(Url("/broken"), JsonNode(), 5000);
  auto download = WebRequest::DownloadTextFile(Url("/broken"));
  auto get = WebRequest::GetRequest(Url("/broken"));
  std::thread::id settledOn;
  // Records the thread the callback runs on; the last check needs it to be the one that steps the
  // engine. The lambda writes to a local, so the get has to settle before the test returns.
  get.Then([&](const JsonNode&) { settledOn = std::this_thread::get_id(); });
  ASSERT_TRUE(StepUntilSettled(post) && StepUntilSettled(download) && StepUntilSettled(get));
  EXPECT_EQ(FailureOf(post), "HTTP error 500");
  EXPECT_EQ(FailureOf(download), "HTTP error 500");
  ASSERT_TRUE(ValueOf(get));
  EXPECT_EQ((*ValueOf(get))["why"].AsString(), "down");
  EXPECT_EQ(settledOn, std::this_thread::get_id());
}

TEST_F(WebRequestTest, TransportFailuresRejectWithTheEngineText) {
  backend.SetRoute("/slow", BackendAnswer{.delayMilliseconds = 3000});
  backend.SetRoute("/drop", BackendAnswer{.kind = BackendAnswer::Kind::Drop});
  testing_support::ClosedPort closed;
  struct Case {
    std::string url;
    int timeout;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"http://backend.invalid/api/x", 5000, "Cannot resolve destination host"},
           {"http://127.0.0.1:" + std::to_string(closed.port()) + "/x", 5000, "Cannot connect to destination host"},
           {Url("/slow"), 1, "Request timeout"},
           {Url("/drop"), 5000, "Network error"},
       }) {
    SCOPED_TRACE(c.url);
    auto post = WebRequest::PostRequest(c.url, JsonNode(), c.timeout);
    ASSERT_TRUE(StepUntilSettled(post));
    EXPECT_EQ(FailureOf(post), c.error);
  }
  auto get = WebRequest::GetRequest("http://backend.invalid/x");
  ASSERT_TRUE(StepUntilSettled(get));
  EXPECT_EQ(FailureOf(get), "Cannot resolve destination host");
  EXPECT_EQ(CountLog(engine::LogLevel::Error, "Cannot resolve destination host"), 1);
}

TEST_F(WebRequestTest, BodiesThatAreNotJsonResolveWithNull) {
  backend.SetRoute("/garbage", BackendAnswer{.kind = BackendAnswer::Kind::Garbage, .body = "<html>oops"});
  auto post = WebRequest::PostRequest(Url("/garbage"), JsonNode(), 5000);
  ASSERT_TRUE(StepUntilSettled(post));
  ASSERT_TRUE(ValueOf(post));
  // A body that cannot be parsed is not a failed request: the promise resolves, and the caller has
  // to check for null.
  EXPECT_TRUE(ValueOf(post)->IsNull());
}

TEST_F(WebRequestTest, DownloadJsonLogsTheContentWithSecretsMasked) {
  backend.SetRoute("/login", BackendAnswer{.kind = BackendAnswer::Kind::Garbage,
                                           .body = R"({"data":{"token":"s3cr3t","name":"n"},"password":"pw"})"});
  backend.SetRoute("/list", BackendAnswer{.kind = BackendAnswer::Kind::Garbage, .body = "[1,2]"});
  backend.SetRoute("/text", BackendAnswer{.kind = BackendAnswer::Kind::Garbage, .body = "plain"});
  auto login = WebRequest::DownloadJSON(Url("/login"));
  auto list = WebRequest::DownloadJSON(Url("/list"));
  auto text = WebRequest::DownloadJSON(Url("/text"));
  ASSERT_TRUE(StepUntilSettled(login) && StepUntilSettled(list) && StepUntilSettled(text));

  ASSERT_TRUE(ValueOf(login));
  EXPECT_EQ((*ValueOf(login))["data"]["token"].AsString(), "s3cr3t");  // the JSON itself is unchanged
  // Masking reaches nested members: token lies inside data and password at the top level, while
  // name is left readable.
  EXPECT_EQ(CountLog(engine::LogLevel::Log, R"([web]: Content : {"data":{"token":"***","name":"n"},"password":"***"})"), 1);
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "s3cr3t"), 0);
  // [1,2] is valid JSON but is rejected with the same text as a plain string, so an array does not
  // count as content here.
  EXPECT_EQ(FailureOf(list), "Can't parse content at url : " + Url("/list"));
  EXPECT_EQ(FailureOf(text), "Can't parse content at url : " + Url("/text"));
  // The content is logged even when it cannot be parsed.
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "[web]: Content : plain"), 1);
}

TEST(WebRequestQuery, JoinsWithQuestionMarkOrAmpersandAndEscapes) {
  struct Case {
    std::string url;
    const char* query;
    std::string expected;
  };
  // A URL that already has a query gets an ampersand, but one ending in a bare question mark gets
  // a second one, and an empty object still adds a question mark. Names and values are escaped
  // alike, with a space as %20 and the characters ~-._ kept; a nested object is escaped as its
  // JSON text.
  for (const Case& c : std::vector<Case>{
           {"http://h/p", R"({"a":"1","b":2})", "http://h/p?a=1&b=2"},
           {"http://h/p?x=0", R"({"a":"1"})", "http://h/p?x=0&a=1"},
           {"http://h/p?", R"({"a":"1"})", "http://h/p??a=1"},
           {"http://h/p", "{}", "http://h/p?"},
           {"http://h/p", R"({"a b":"c&d=e#f","k":"\u00e9~-._"})", "http://h/p?a%20b=c%26d%3De%23f&k=%C3%A9~-._"},
           {"http://h/p", R"({"o":{"x":1}})", "http://h/p?o=%7B%22x%22%3A1%7D"},
       }) {
    SCOPED_TRACE(c.url + " " + c.query);
    EXPECT_EQ(WebRequest::BuildQueryString(c.url, JsonNode::Parse(c.query)), c.expected);
  }
}

TEST(FormFileTest, MimeTypeFollowsTheExtension) {
  // Only the part after the last dot counts, so b.tar.json is text/json, and a name without a dot
  // is taken as the extension itself. The match is case-sensitive, and an unknown or empty
  // extension gives no type.
  for (auto [name, mime] : std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"a.png", "image/png"}, {"b.tar.json", "text/json"}, {"c.assetbundle", "text"},
           {"png", "image/png"}, {"d.PNG", std::nullopt}, {"e.txt", std::nullopt}, {"f.", std::nullopt}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FormFile::MimeTypeOf(name), mime);
    EXPECT_EQ(FormFile(std::vector<uint8_t>{1}, name).MimeType, mime);
  }
  // A type passed by the caller wins over the one the extension would give.
  EXPECT_EQ(FormFile(std::vector<uint8_t>{1}, "a.png", "x/y").MimeType, "x/y");
}

TEST_F(WebRequestTest, FileSourcesReadPathsAndSpriteRegions) {
  std::string path = (dataFolder.path() / "data.json").string();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // FormFile reads the path.
  std::ofstream(path) << "{}";
  FormFile fromPath(path, std::nullopt);
  EXPECT_EQ(fromPath.Name, "data.json");
  EXPECT_EQ(fromPath.MimeType, "text/json");
  EXPECT_EQ(fromPath.Bytes, (std::vector<uint8_t>{'{', '}'}));
  EXPECT_EQ(FormFile(path, "other.png").Name, "other.png");

  FormFile missing((dataFolder.path() / "nothing").string(), std::nullopt);
  // An unreadable path does not throw: Bytes stays empty and one error is logged, so callers have
  // to test Bytes before using it.
  EXPECT_FALSE(missing.Bytes);
  EXPECT_EQ(CountLog(engine::LogLevel::Error, "Cannot read the file"), 1);

  auto texture = std::make_shared<engine::Texture2D>(4, 4);
  texture->SetPixel(1, 2, {0, 255, 0, 255});
  // The region starts at x 1, y 2 and is 2 wide and 1 high, so the green pixel at (1, 2) of the
  // texture becomes (0, 0) of the encoded image.
  FormFile fromSprite(engine::Sprite{texture, 1, 2, 2, 1}, "s.png");
  engine::Texture2D region(1, 1);
  ASSERT_TRUE(region.LoadImage(*fromSprite.Bytes));
  EXPECT_EQ(region.width(), 2);
  EXPECT_EQ(region.height(), 1);
  EXPECT_EQ(region.GetPixel(0, 0).g, 255);
  // Starting at 3 with a size of 2 reaches 5, past the 4 by 4 texture, and the constructor refuses
  // it.
  EXPECT_THROW(FormFile(engine::Sprite{texture, 3, 3, 2, 2}, "s.png"), std::invalid_argument);
}

}  // namespace

namespace {

// Each caller's exact outcome against each hostile answer, for the default
// 16 MiB body limit and a stall limit of 1 s.
TEST_F(WebRequestTest, HostileAnswersEndWithEachCallersExactError) {
  using Mode = testing_support::HostileServer::Mode;
  platform::HttpClientSettings settings;
  settings.stallTimeoutSeconds = 1;
  engine::Network::Configure(settings);
  struct Case {
    Mode mode;
    std::string post, get, download;  // the rejection, or "resolved: " + the resolved node
  };
  const std::string tooLarge = "answer larger than 16777216 bytes";
  const std::string redirectBody = std::string("resolved: ") + testing_support::HostileServer::kRedirectBody;
  const std::vector<Case> cases = {
      {Mode::EndlessBody, tooLarge, tooLarge, tooLarge},
      {Mode::HugeBody, tooLarge, tooLarge, tooLarge},
      {Mode::StalledBody, "Request timeout", "Request timeout", "Request timeout"},
      {Mode::Redirect, "HTTP error 302", redirectBody, "HTTP error 302"},
      {Mode::ResetMidBody, "Network error", "Network error", "Network error"},
  };
  auto outcome = [this](const auto& promise) {
    if (!StepUntilSettled(promise, 20000)) return std::string("pending");
    if (auto failure = FailureOf(promise)) return *failure;
    if constexpr (std::is_same_v<std::decay_t<decltype(*ValueOf(promise))>, std::string>) {
      return "resolved: " + *ValueOf(promise);
    } else {
      return "resolved: " + ValueOf(promise)->ToString();
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    testing_support::HostileServer server(c.mode);
    EXPECT_EQ(outcome(WebRequest::PostRequest(server.url() + "/", JsonNode(), 5000)), c.post);
    EXPECT_EQ(outcome(WebRequest::GetRequest(server.url() + "/")), c.get);
    EXPECT_EQ(outcome(WebRequest::DownloadTextFile(server.url() + "/")), c.download);
  }
}

}  // namespace

namespace {

// Past 64 KiB the parse runs on a thread of its own: the answer still settles on the main thread, whole.
TEST_F(WebRequestTest, ALargeAnswerIsParsedAsideAndSettlesOnTheMainThread) {
  JsonNode items = JsonNode::Array();
  for (int i = 0; i < 20000; ++i) items.Add(JsonNode::Parse(R"({"id":"item)" + std::to_string(i) + R"(","v":1})"));
  JsonNode data = JsonNode::Object();
  data.Set("items", items);
  backend.SetRoute("*", BackendAnswer{.data = data});
  std::thread::id main = std::this_thread::get_id();
  std::vector<std::thread::id> settledOn;
  auto plain = WebRequest::PostRequest(Url("/large"), JsonNode(), 5000);
  auto envelope = sdk::RequestHandler::Post("/public/large", JsonNode(), false);
  plain.Finally([&] { settledOn.push_back(std::this_thread::get_id()); });
  envelope.Finally([&] { settledOn.push_back(std::this_thread::get_id()); });
  ASSERT_TRUE(StepUntilSettled(plain) && StepUntilSettled(envelope));
  ASSERT_TRUE(ValueOf(plain)) << FailureOf(plain).value_or("");
  ASSERT_TRUE(ValueOf(envelope)) << FailureOf(envelope).value_or("");
  EXPECT_EQ((*ValueOf(plain))["data"]["items"], items);
  EXPECT_EQ((*ValueOf(envelope)).Data.value_or(JsonNode())["items"], items);
  EXPECT_EQ(settledOn, (std::vector<std::thread::id>{main, main}));
}

}  // namespace
