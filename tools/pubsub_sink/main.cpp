// pubsub_sink: a loopback token endpoint and publish server for watching the
// events a game sends. See README.md.
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/pubsub_sink/PubSubSink.h"

namespace {

// Set by the signal handlers and polled by main; volatile sig_atomic_t is a type the standard lets
// a handler write.
volatile std::sig_atomic_t g_stop = 0;

// Returns the exit status so that main can write "return Usage()".
int Usage() {
  std::cerr << "usage: pubsub_sink [--plain] [--port N] [--out FILE]\n"
               "                   [--service-account EMAIL --certificate PEM_FILE]\n"
               "  --plain            plain HTTP, as an emulator (PUBSUB_EMULATOR_HOST=127.0.0.1:N)\n"
               "  --port N           listen on 127.0.0.1:N (default: any free port)\n"
               "  --out FILE         append each message as a JSON line to FILE instead of printing it\n"
               "  --service-account  the JWT issuer to accept (HTTPS mode)\n"
               "  --certificate      the service account's certificate, PEM (HTTPS mode)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tools::PubSubSinkOptions options;
  // Takes effect only without --out, since the sink prefers the file.
  options.print = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Consumes the next argument by advancing i, or returns null at the end of the list. It must
    // be called once per option.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--plain") {
      options.tls = false;
    } else if (arg == "--port") {
      const char* v = value();
      // atoi gives 0 for text that is not a number, so that and an explicit 0 both end in the
      // usage text; leave the option out for a free port.
      if (!v || !(options.port = std::atoi(v)) || options.port < 0 || options.port > 65535) return Usage();
    } else if (arg == "--out") {
      const char* v = value();
      if (!v) return Usage();
      options.jsonLinesFile = v;
    } else if (arg == "--service-account") {
      const char* v = value();
      if (!v) return Usage();
      options.serviceAccount = v;
    } else if (arg == "--certificate") {
      const char* v = value();
      // A missing value opens the empty name, which fails, so both cases share one error message.
      std::ifstream in(v ? v : "");
      if (!in) {
        std::cerr << "pubsub_sink: cannot read the certificate " << (v ? v : "") << "\n";
        return 2;
      }
      std::ostringstream text;
      text << in.rdbuf();
      options.certificatePem = text.str();
    } else {
      return Usage();
    }
  }
  // An empty certificate file also ends here, as its text is empty.
  if (options.tls && (options.serviceAccount.empty() || options.certificatePem.empty())) {
    std::cerr << "pubsub_sink: HTTPS mode needs --service-account and --certificate (or use --plain)\n";
    return 2;
  }
  try {
    tools::PubSubSink sink(options);
    // The handlers only set the flag. The loop below notices it within about 100 ms and leaves the
    // block, so the sink's destructor stops the server and deletes its folder.
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    // Addresses go to stderr, which leaves stdout to the printed messages alone.
    std::cerr << "pubsub_sink listening on " << sink.BaseUrl() << "\n";
    if (options.tls) {
      std::cerr << "  pubSubEndpoint " << sink.BaseUrl() << "\n  tokenEndpoint  " << sink.TokenUrl()
                << "\n  caBundle       " << sink.CaFile() << "\n";
    } else {
      std::cerr << "  PUBSUB_EMULATOR_HOST=" << sink.HostAndPort() << "\n";
    }
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } catch (const std::exception& e) {
    // Reached when, for example, the port is already taken and the sink's constructor throws.
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
