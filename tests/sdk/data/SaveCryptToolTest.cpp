// The developers' save encryption tool, run as a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "support/TempDir.h"

namespace {

#ifdef FOOTBALL_SAVECRYPT
// The path comes from a build definition, and an empty one is what marks a build without the tool.
constexpr std::string_view kSavecrypt = FOOTBALL_SAVECRYPT;
#else
constexpr std::string_view kSavecrypt;  // built without the tools
#endif

struct Outcome {
  int status;
  std::string out, err;
};

class SaveCryptToolTest : public testing::Test {
 protected:
  // Skipping here keeps the test bodies from running at all, so Savecrypt is never called with an
  // empty path.
  void SetUp() override {
    if (kSavecrypt.empty()) GTEST_SKIP() << "built without the tools (FOOTBALL_TOOLS off)";
  }
  // Runs savecrypt with `args` (shell words), feeding `input` when given.
  Outcome Savecrypt(const std::string& args, const std::string* input = nullptr) {
    // Each run reuses the same three files, so an Outcome holds copies of the text and stays valid
    // after the next run.
    const auto in = _dir.path() / "in", out = _dir.path() / "out", err = _dir.path() / "err";
    // The unnamed stream closes at the end of this statement, which flushes the input before the
    // shell opens the file.
    std::ofstream(in, std::ios::binary) << (input ? *input : "");
    // Only the paths are quoted here. `args` goes to the shell as it is, so a caller must quote
    // any word with spaces or special characters.
    const std::string command = "'" + std::string(kSavecrypt) + "' " + args + " < '" + in.string() + "' > '" +
                                out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    // A child that did not exit normally gives -1, which matches none of the expected statuses.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(out), Read(err)};
  }
  // There is one pass file per test, so a second call overwrites the first. The returned path is
  // already quoted for use in `args`.
  std::string PassFile(const std::string& content) {
    const auto file = _dir.path() / "pass";
    std::ofstream(file, std::ios::binary) << content;
    return "'" + file.string() + "'";
  }
  static std::string Read(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
  }
  // Drops the last character without looking at it, so it fits only output that ends in a single
  // newline.
  static std::string Line(const std::string& out) { return out.substr(0, out.size() - 1); }

  testing_support::TempDir _dir;
};

TEST_F(SaveCryptToolTest, RoundTripsWithTheBuildsPassPhraseAndWithAPassFile) {
  Outcome sealed = Savecrypt("encrypt '{\"coins\":120}'");
  ASSERT_EQ(sealed.status, 0) << sealed.err;
  EXPECT_EQ(sealed.out.size(), 129u) << "128 characters and a newline";
  Outcome opened = Savecrypt("decrypt " + Line(sealed.out));
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_EQ(opened.out, "{\"coins\":120}\n");

  // Standard input is read byte for byte, a final line break included.
  const std::string text = "line one\r\nline two\n";
  // The phrase is the 32 characters before the line break. Passing it in a file keeps its $, & and
  // * away from the shell.
  const std::string pass = PassFile("Xq7#vT2!mP9@kL4$wR6%nB8^cF3&zH5*\r\nignored\n");
  sealed = Savecrypt("--pass-file " + pass + " encrypt -", &text);
  ASSERT_EQ(sealed.status, 0) << sealed.err;
  const std::string base64 = Line(sealed.out);
  // The option stands after the command here and before it above, so both positions are covered.
  opened = Savecrypt("decrypt - --pass-file " + pass, &base64);
  EXPECT_EQ(opened.status, 0) << opened.err;
  // decrypt adds a newline of its own, so a text that already ends in one comes out with two.
  EXPECT_EQ(opened.out, text + "\n");
  EXPECT_EQ(Savecrypt("decrypt " + base64).status, 1) << "another pass phrase";

  // encrypt's own output piped into decrypt: its final line break is not Base64.
  for (const std::string& piped : {sealed.out, base64 + "\r\n"}) {
    opened = Savecrypt("decrypt - --pass-file " + pass, &piped);
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, text + "\n");
  }
}

// A known answer from the shared vectors, which use this pass phrase.
TEST_F(SaveCryptToolTest, DecryptsAKnownAnswer) {
  // A fixed text catches a format change made to both directions at once, which a round trip would
  // still pass.
  Outcome opened = Savecrypt("decrypt --pass-file " + PassFile("Xq7#vT2!mP9@kL4$wR6%nB8^cF3&zH5*\n") +
                             " VmB0yM+bhkPuyMv9vSE3LN5b8eg+6Luno4mfjvea5qm7Hqi+"
                             "K3aCETqdVADFXor68Zzsq43QtOCn8QnPRW8ZiAh8QdU4+nRza2V0xDgYptRJhAuOVMKXp8zzTV80syMB");
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_EQ(opened.out, "hello\n");
}

TEST_F(SaveCryptToolTest, BadInputAndUsageErrors) {
  // Status 1 stands for data that cannot be decrypted, 2 for a wrong call or an unusable pass
  // file. The decrypt cases get further step by step: QUJD is valid Base64 but only 3 bytes, 100
  // letters give 75 bytes, and 128 letters give 96.
  const struct {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {"decrypt 'not base64'", 1, "not Base64"},
      {"decrypt QUJD", 1, "too short"},
      {"decrypt " + std::string(100, 'A'), 1, "whole number"},
      {"decrypt " + std::string(128, 'A'), 1, ""},
      {"", 2, "usage"},
      {"encrypt", 2, "usage"},
      {"shuffle text", 2, "usage"},
      {"encrypt a b", 2, "usage"},
      {"encrypt a --pass-file", 2, "needs a file"},
      {"encrypt a --pass-file /nonexistent/pass", 2, "32 printable"},
      {"encrypt a --pass-file " + PassFile("too short\n"), 2, "32 printable"},
  };
  for (const auto& c : cases) {
    Outcome run = Savecrypt(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
    // A failed run must leave standard output empty, so that a script cannot take an error text
    // for a result.
    EXPECT_TRUE(run.out.empty()) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
  }
}

}  // namespace
