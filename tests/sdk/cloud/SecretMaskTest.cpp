#include "sdk/cloud/SecretMask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SecretMask, EveryNameHoldingASecretWordIsMaskedWhereverTheTextStands) {
  struct Case {
    std::string text, masked;
  };
  const std::vector<Case> cases = {
      {R"({"Token":"a","access_token":"b","androidKeystorePassword":"c","clientSecret":"d","name":"n"})",
       R"({"Token":"***","access_token":"***","androidKeystorePassword":"***","clientSecret":"***","name":"n"})"},
      {R"({"data":[{"PASSWORD":1}],"tokens used":"3"})", R"({"data":[{"PASSWORD":"***"}],"tokens used":"***"})"},
      {"device=editor&token=abc%20d&name=n", "device=editor&token=***&name=n"},
      {"posted access_token=abc to /login", "posted access_token=*** to /login"},
      {R"(not json {"token": "abc\"d", "secret":42, "x":"y")", R"(not json {"token": "***", "secret":"***", "x":"y")"},
      {std::string("{\"status\":1}\0{\"token\":\"t\"}", 27), std::string("{\"status\":1}\0{\"token\":\"***\"}", 29)},
      {R"({"name":"a token of esteem"})", R"({"name":"a token of esteem"})"},
      {"plain line", "plain line"},
      {R"({"token":)", R"({"token":"***")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sdk::SecretMask::MaskText(c.text), c.masked);
  }
}

}  // namespace
