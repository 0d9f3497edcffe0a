/*
 * Feeds 4000 damaged or random answer bodies to RequestHandler::ResolvePromise and checks that
 * each one settles its promise. Mutate damages a seed body, ParseOrNull turns the text into JSON
 * or null, and the result goes on with a randomly picked admin flag. One generator with a fixed
 * seed drives all the choices, so a failing run can be repeated.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "sdk/cloud/MemberController.h"
#include "sdk/cloud/RequestHandler.h"

using platform::JsonNode;
using sdk::APIResponse;
using sdk::RequestHandler;

namespace {

// Parsed the way a web request parses an answer: text that is not JSON is null.
JsonNode ParseOrNull(const std::string& text) {
  try {
    return JsonNode::Parse(text);
  } catch (const platform::JsonParseError&) {
    return JsonNode();
  }
}

std::string Mutate(std::string text, std::mt19937& random) {
  static const std::string pieces[] = {"{", "}", "[", "]", ",", ":", "\"", "1e400", "-1", "null", "true",
                                       "\"errors\"", "\"status\"", "\"data\"", "\"code\"", "\\u0000", "9999999999999999999"};
  int edits = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < edits; ++i) {
    // One past the end is a valid position: insert appends there, while erase and substr remove
    // nothing, so only the overwrite below checks the bound.
    size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    switch (random() % 4) {
      case 0:
        if (!text.empty() && at < text.size()) text[at] = static_cast<char>(random() % 256);
        break;
      case 1:
        text.insert(at, pieces[random() % std::size(pieces)]);
        break;
      case 2:
        // Asks for 0 to 7 characters; erase stops at the end of the text by itself.
        text.erase(at, random() % 8);
        break;
      default:
        text = text.substr(0, at);
        break;
    }
  }
  return text;
}

TEST(ResolvePromiseFuzz, EveryAnswerResolvesOrRejectsAndNoneCrashes) {
  const std::vector<std::string> seeds = {
      R"({"status":1,"data":{"token":"t","new_user":true}})",
      R"({"status":0,"errors":[{"code":601,"message":"m"},{"code":302,"message":"x"}]})",
      R"({"status":0})",
      R"({"status":1})",
      R"({"status":"1","data":[1,2],"errors":{"code":1}})",
      R"({"status":0,"errors":[1,"two",null,{"code":"601"},{"code":1e30,"message":5}]})",
      R"([{"status":1}])",
      std::string(300, '[') + std::string(300, ']'),
      "",
  };
  std::mt19937 random(20261224);
  int resolved = 0;
  int rejected = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string body;
    // Every tenth body (i = 9, 19, ...) is 0 to 63 random bytes with no seed behind it, which
    // makes 400 of the 4000.
    if (i % 10 == 9) {
      body.resize(random() % 64);
      for (char& c : body) c = static_cast<char>(random() % 256);
    } else {
      body = Mutate(seeds[random() % seeds.size()], random);
    }
    bool isAdmin = random() % 2 == 0;
    platform::Promise<APIResponse> promise;
    RequestHandler::ResolvePromise("http://backend.test/x", ParseOrNull(body), promise, isAdmin);
    // The assertion prints the body and ends the test at the first promise left pending.
    ASSERT_FALSE(promise.IsPending()) << body;
    (promise.IsResolved() ? resolved : rejected)++;
  }
  // Both counters must move, or the loop would have exercised only one way of settling.
  EXPECT_GT(resolved, 0);
  EXPECT_GT(rejected, 0);
  sdk::MemberController::LogOut();
}

}  // namespace
