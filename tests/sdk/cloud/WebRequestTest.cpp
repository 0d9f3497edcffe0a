#include "sdk/cloud/WebRequest.h"

#include <gtest/gtest.h>


#include <fstream>
#include <thread>

#include "CloudTest.h"
#include "support/ClosedPort.h"
#include "engine/core/Texture2D.h"

using platform::JsonNode;
using sdk::FormFile;
using sdk::WebRequest;
using tools::BackendAnswer;

namespace {

class WebRequestTest : public CloudTest {
 protected:
  std::string Url(const std::string& path) const { return backend.url() + path; }
};

TEST_F(WebRequestTest, FormFieldsCarryEachMembersText) {
  backend.SetRoutes(JsonNode::Parse(R"({"/form": {"kind": "success", "data": {"ok": true}}})"));
  struct Case {
    const char* parameters;  // null: absent
    std::vector<std::pair<std::string, std::string>> fields;
  };
  std::vector<Case> cases = {
      {nullptr, {{"Fill", "Empty"}}},
      {"{}", {{"Fill", "Empty"}}},
      {R"({"s":"abc","i":42,"f":1.5,"b":true,"o":{"k":[1,"x"]},"a":[1,2]})",
       {{"s", "abc"}, {"i", "42"}, {"f", "1.5"}, {"b", "true"}, {"o", R"({"k":[1,"x"]})"}, {"a", "[1,2]"}}},
      {R"({"q":"a b&c=d#e%","u":"\u00e9"})", {{"q", "a b&c=d#e%"}, {"u", "\xC3\xA9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters ? c.parameters : "absent");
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
  texture.SetPixel(2, 1, {255, 0, 0, 255});
  auto file = std::make_shared<FormFile>(texture, "shot.png");
  auto answer = WebRequest::PostRequest(Url("/upload"), JsonNode::Parse(R"({"title":"t"})"), 5000, file);
  ASSERT_TRUE(StepUntilSettled(answer));
  ASSERT_TRUE(ValueOf(answer)) << FailureOf(answer).value_or("");

  tools::RecordedRequest sent = backend.Requests().at(0);
  EXPECT_TRUE(sent.contentType.starts_with("multipart/form-data; boundary=")) << sent.contentType;
  EXPECT_EQ(sent.fields, (std::vector<std::pair<std::string, std::string>>{{"title", "t"}}));
  ASSERT_TRUE(sent.file);
  EXPECT_EQ(sent.file->name, "file");
  EXPECT_EQ(sent.file->fileName, "shot.png");
  EXPECT_EQ(sent.file->contentType, "image/png");
  engine::Texture2D received(1, 1);
  ASSERT_TRUE(received.LoadImage(std::span(reinterpret_cast<const uint8_t*>(sent.file->bytes.data()), sent.file->bytes.size())));
  EXPECT_EQ(received.width(), 3);
  EXPECT_EQ(received.GetPixel(2, 1).r, 255);
}

TEST_F(WebRequestTest, HttpErrorRejectsPostAndDownloadButResolvesGet) {
  backend.SetRoute("/broken", BackendAnswer{.kind = BackendAnswer::Kind::Http, .status = 500, .body = R"({"why":"down"})"});
  auto post = WebRequest::PostRequest(Url("/broken"), JsonNode(), 5000);
  auto download = WebRequest::DownloadTextFile(Url("/broken"));
  auto get = WebRequest::GetRequest(Url("/broken"));
  std::thread::id settledOn;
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
  EXPECT_EQ(CountLog(engine::LogLevel::Log, R"([web]: Content : {"data":{"token":"***","name":"n"},"password":"***"})"), 1);
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "s3cr3t"), 0);
  EXPECT_EQ(FailureOf(list), "Can't parse content at url : " + Url("/list"));
  EXPECT_EQ(FailureOf(text), "Can't parse content at url : " + Url("/text"));
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "[web]: Content : plain"), 1);
}

TEST(WebRequestQuery, JoinsWithQuestionMarkOrAmpersandAndEscapes) {
  struct Case {
    std::string url;
    const char* query;
    std::string expected;
  };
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
  for (auto [name, mime] : std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"a.png", "image/png"}, {"b.tar.json", "text/json"}, {"c.assetbundle", "text"},
           {"png", "image/png"}, {"d.PNG", std::nullopt}, {"e.txt", std::nullopt}, {"f.", std::nullopt}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FormFile::MimeTypeOf(name), mime);
    EXPECT_EQ(FormFile(std::vector<uint8_t>{1}, name).MimeType, mime);
  }
  EXPECT_EQ(FormFile(std::vector<uint8_t>{1}, "a.png", "x/y").MimeType, "x/y");
}

TEST_F(WebRequestTest, FileSourcesReadPathsAndSpriteRegions) {
  std::string path = (dataFolder.path() / "data.json").string();
  std::ofstream(path) << "{}";
  FormFile fromPath(path, std::nullopt);
  EXPECT_EQ(fromPath.Name, "data.json");
  EXPECT_EQ(fromPath.MimeType, "text/json");
  EXPECT_EQ(fromPath.Bytes, (std::vector<uint8_t>{'{', '}'}));
  EXPECT_EQ(FormFile(path, "other.png").Name, "other.png");

  FormFile missing((dataFolder.path() / "nothing").string(), std::nullopt);
  EXPECT_FALSE(missing.Bytes);
  EXPECT_EQ(CountLog(engine::LogLevel::Error, "Cannot read the file"), 1);

  auto texture = std::make_shared<engine::Texture2D>(4, 4);
  texture->SetPixel(1, 2, {0, 255, 0, 255});
  FormFile fromSprite(engine::Sprite{texture, 1, 2, 2, 1}, "s.png");
  engine::Texture2D region(1, 1);
  ASSERT_TRUE(region.LoadImage(*fromSprite.Bytes));
  EXPECT_EQ(region.width(), 2);
  EXPECT_EQ(region.height(), 1);
  EXPECT_EQ(region.GetPixel(0, 0).g, 255);
  EXPECT_THROW(FormFile(engine::Sprite{texture, 3, 3, 2, 2}, "s.png"), std::invalid_argument);
}

}  // namespace
