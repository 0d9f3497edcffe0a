// Encrypts and decrypts texts as the game's save encryption does, for studio
// developers: savecrypt encrypt TEXT | decrypt BASE64 [--pass-file FILE].
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "sdk/data/VantorEncryption.h"

namespace {

constexpr int kBadInput = 1;
constexpr int kUsage = 2;

const char* kUsageText =
    "usage: savecrypt encrypt TEXT [--pass-file FILE]\n"
    "       savecrypt decrypt BASE64 [--pass-file FILE]\n"
    "\n"
    "  TEXT or BASE64 \"-\" reads standard input to its end (for BASE64 less one final line\n"
    "  break, as encrypt prints it). --pass-file (before or after the\n"
    "  operation) uses the pass phrase on the file's first line, 32 printable ASCII characters,\n"
    "  instead of the build's. Exit status: 0 done, 1 bad input, 2 usage error.\n";

// Returns the exit status so that main can report a problem and leave in one statement.
int Usage(const std::string& problem) {
  std::cerr << "savecrypt: " << problem << "\n" << kUsageText;
  return kUsage;
}

// The first line of the file without its CR/LF, when it is a usable pass phrase.
std::optional<std::string> ReadPassFile(const std::string& file) {
  // Binary mode keeps the bytes as they are on every platform; the CR of a CRLF line end is
  // removed by hand below.
  std::ifstream in(file, std::ios::binary);
  std::string line;
  // An unreadable file and an empty one both end here; the caller gives the same message for them
  // as for an invalid phrase.
  if (!in || !std::getline(in, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!sdk::VantorEncryption::IsValidPassPhrase(line)) return std::nullopt;
  return line;
}

}  // namespace

// Collects operands and options in any order, checks them, then runs one operation. A text that is
// itself "--pass-file" or "--help" is taken as an option, so it has to come through standard
// input.
int main(int argc, char** argv) {
  std::vector<std::string> operands;
  std::optional<std::string> passPhrase;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pass-file") {
      if (i + 1 >= argc) return Usage("--pass-file needs a file");
      if (passPhrase) return Usage("--pass-file given twice");
      passPhrase = ReadPassFile(argv[++i]);
      if (!passPhrase) {
        // The increment above has moved i on, so argv[i] is the file name here.
        return Usage(std::string("the first line of ") + argv[i] +
                     " must be a pass phrase of 32 printable ASCII characters");
      }
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsageText;
      return 0;
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 2 || (operands[0] != "encrypt" && operands[0] != "decrypt")) {
    return Usage("expected encrypt TEXT or decrypt BASE64");
  }
  std::string input = operands[1];
  if (input == "-") {
    input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    // Undoes the line break that encrypt prints: "abc\r\n" becomes "abc", and of two final breaks
    // one stays. For encrypt nothing is cut, since a final break belongs to the text.
    if (operands[0] == "decrypt" && input.ends_with('\n')) {
      input.pop_back();
      if (input.ends_with('\r')) input.pop_back();
    }
  }

  // The failure is reported here once, not also as the engine's log line.
  engine::Debug::SetStderrEnabled(false);
  try {
    using sdk::VantorEncryption;
    const bool encrypt = operands[0] == "encrypt";
    // Without a pass file the overloads that take no phrase are used, which work with the build's
    // own.
    std::string result = passPhrase ? (encrypt ? VantorEncryption::Encrypt(input, *passPhrase)
                                               : VantorEncryption::Decrypt(input, *passPhrase))
                                    : (encrypt ? VantorEncryption::Encrypt(input) : VantorEncryption::Decrypt(input));
    std::cout << result << "\n";
    return 0;
  } catch (const std::exception& e) {
    // Exceptions from either operation end here, so nothing goes to standard output and the status
    // is 1.
    std::cerr << "savecrypt: cannot " << operands[0] << ": " << e.what() << "\n";
    return kBadInput;
  }
}
