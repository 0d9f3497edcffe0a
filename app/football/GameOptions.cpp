/*
 * Turns the command line into a GameOptions, or throws std::invalid_argument with a message that
 * names the flag at fault. Parse starts from the struct's defaults, walks the arguments once from
 * left to right and hands number, install-mode and log-level texts to small helpers that check and
 * convert them. Rules that involve several flags wait until the walk is over, so the order of the
 * flags does not matter to them.
 */
#include "GameOptions.h"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace {

// Both ends of the range are allowed. from_chars skips no spaces and takes no plus sign, so "+5",
// " 5" and an empty text are refused; a leading minus is read and left to the range check.
long Number(const std::string& flag, const std::string& text, long min, long max) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use and still reports success: "12abc" gives
  // 12 with end at the a, which the comparison with the end of the text catches. A number too
  // large for long comes back as an error, not as a wrapped value.
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    throw std::invalid_argument(flag + " takes a whole number from " + std::to_string(min) + " to " +
                                std::to_string(max) + ", not \"" + text + "\"");
  }
  return value;
}

// Names match exactly, case included, so "Store" is refused. A new mode needs an entry in the
// table and its name in the message below and in Usage.
engine::InstallMode InstallModeNamed(const std::string& name) {
  using engine::InstallMode;
  const std::pair<const char*, InstallMode> modes[] = {{"store", InstallMode::Store},
                                                       {"debug", InstallMode::DeveloperBuild},
                                                       {"adhoc", InstallMode::Adhoc},
                                                       {"enterprise", InstallMode::Enterprise},
                                                       {"editor", InstallMode::Editor}};
  for (const auto& [modeName, mode] : modes) {
    if (name == modeName) return mode;
  }
  throw std::invalid_argument("--install-mode takes store, debug, adhoc, enterprise or editor, not \"" + name + "\"");
}

// Works like InstallModeNamed, over the levels that the flag accepts.
engine::LogLevel LogLevelNamed(const std::string& name) {
  using engine::LogLevel;
  const std::pair<const char*, LogLevel> levels[] = {
      {"error", LogLevel::Error}, {"warning", LogLevel::Warning}, {"log", LogLevel::Log}};
  for (const auto& [levelName, level] : levels) {
    if (name == levelName) return level;
  }
  throw std::invalid_argument("--log-level takes error, warning or log, not \"" + name + "\"");
}

}  // namespace

// A flag given twice keeps its last value, except --console, which adds to the list. Options are
// returned only when every argument has passed.
GameOptions GameOptions::Parse(const std::vector<std::string>& args) {
  GameOptions options;
  std::string windowFlag;  // the first flag given that needs the window
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // A flag's value never starts with "--": that is the next flag, the value left out.
    auto value = [&]() -> const std::string& {
      // A value with a single dash passes, so "--matches -5" gets as far as Number and fails there
      // on the range.
      if (i + 1 >= args.size() || args[i + 1].starts_with("--")) throw std::invalid_argument(flag + " needs a value");
      // Advancing i consumes the value, so that the loop goes on with the flag after it; a second
      // call would take another argument.
      return args[++i];
    };
    if (windowFlag.empty() && (flag == "--screenshot" || flag == "--frames" || flag == "--at-result" ||
                               flag == "--window" || flag == "--frame-times")) {
      windowFlag = flag;
    }
    if (flag == "--headless") {
      options.headless = true;
    } else if (flag == "--autoplay") {
      options.autoplay = true;
    } else if (flag == "--matches") {
      options.matches = static_cast<int>(Number(flag, value(), 1, 100000));
    } else if (flag == "--seed") {
      // The top of the range is the largest uint32_t, so the cast loses nothing.
      options.seed = static_cast<uint32_t>(Number(flag, value(), 0, 4294967295L));
    } else if (flag == "--data-dir") {
      options.dataDir = value();
      // An empty dataDir means the default folder, so an empty value must not slip through as
      // that.
      if (options.dataDir.empty()) throw std::invalid_argument("--data-dir needs a folder, not an empty text");
    } else if (flag == "--resources") {
      options.resources = value();
    } else if (flag == "--window") {
      const std::string& size = value();
      size_t x = size.find('x');
      if (x == std::string::npos) throw std::invalid_argument("--window takes WIDTHxHEIGHT, not \"" + size + "\"");
      // "540x960" splits at index 3 into "540" and "960". With "540x960x2" the second part is
      // "960x2", which Number refuses for its trailing text.
      options.windowWidth = static_cast<int>(Number(flag, size.substr(0, x), 200, 8192));
      options.windowHeight = static_cast<int>(Number(flag, size.substr(x + 1), 200, 8192));
    } else if (flag == "--screenshot") {
      options.screenshot = value();
      if (options.screenshot.empty()) throw std::invalid_argument("--screenshot takes a file name");
    } else if (flag == "--frames") {
      options.frames = static_cast<int>(Number(flag, value(), 1, 10000000));
    } else if (flag == "--at-result") {
      options.atResult = true;
    } else if (flag == "--frame-times") {
      options.frameTimes = true;
    } else if (flag == "--console") {
      options.consoleCommands.push_back(value());
    } else if (flag == "--install-mode") {
      options.installMode = InstallModeNamed(value());
    } else if (flag == "--log-level") {
      options.logLevel = LogLevelNamed(value());
    } else if (flag == "--lang") {
      const std::string& code = value();
      options.language = engine::LanguageOfLocale(code);
      // No language in the options means the desktop's own, so a code that is not understood must
      // stop here or it would pass for that.
      if (!options.language) {
        throw std::invalid_argument("--lang takes a language as ll, ll_CC or ll_CC.charset (fr, pt_BR, de_DE.UTF-8), not \"" +
                                    code + "\"");
      }
    } else if (flag == "--help" || flag == "-h") {
      options.help = true;
    } else {
      throw std::invalid_argument("unknown flag \"" + flag + "\" (see --help)");
    }
  }
  // Checked after the loop, so that --headless fails alike before and after the window flag.
  if (options.headless && !windowFlag.empty()) {
    throw std::invalid_argument(windowFlag + " needs the window and cannot be used with --headless");
  }
  // frames still at 0 means that --frames was not given, as its smallest accepted value is 1.
  if (!options.screenshot.empty() && options.frames == 0 && !options.atResult) {
    throw std::invalid_argument("--screenshot needs --frames N or --at-result");
  }
  return options;
}

// The defaults in this text (10 matches, seed 1, 540x960, warning) repeat the initialisers of
// GameOptions and must change with them.
const char* GameOptions::Usage() {
  return "usage: football [--headless] [--matches N] [--seed S] [--data-dir DIR] [--resources DIR]\n"
         "                [--autoplay] [--window WxH] [--screenshot FILE (--frames N | --at-result)]\n"
         "                [--frame-times] [--install-mode MODE] [--lang CODE] [--console PATH]...\n"
         "                [--log-level LEVEL]\n"
         "\n"
         "  --headless        play with no window: the autoplay bot plays N matches and each is printed\n"
         "  --matches N       matches to play headless (default 10)\n"
         "  --seed S          seed of the run; the same seed and data give the same matches (default 1)\n"
         "  --data-dir DIR    folder of the saved progress (default $XDG_DATA_HOME/football,\n"
         "                    else ~/.local/share/football)\n"
         "  --resources DIR   the game's resource folder (default: next to the executable)\n"
         "  --autoplay        let the bot play in the window\n"
         "  --window WxH      window size in pixels (default 540x960)\n"
         "  --screenshot FILE write a PNG of the window after --frames N frames or at the first result\n"
         "                    screen (--at-result), then quit\n"
         "  --frame-times     at the end, print the median and 99th-percentile frame time of the match frames\n"
         "  --install-mode MODE  how the game was installed: store, debug, adhoc, enterprise or editor\n"
         "                    (default: store in an optimised build, else debug); debug, adhoc and\n"
         "                    editor installs are staff installs\n"
         "  --lang CODE       the language of the screens, as a locale names it: fr, pt_BR, de_DE.UTF-8\n"
         "                    (default: from LC_ALL, else LC_MESSAGES, else LANG; English when unknown)\n"
         "  --console PATH    run the developer console's command PATH (\"Cheats/UnlimitedCoins\"), one a\n"
         "                    frame from the second frame on; repeatable; staff installs only\n"
         "  --log-level LEVEL the engine log lines shown on stderr: error, warning (errors and warnings,\n"
         "                    the default) or log (everything)\n"
         "\n"
         "Without a display, run with --headless. Ctrl+Q, closing the window, SIGINT or SIGTERM save and quit.\n"
         "\n"
         "exit codes: 0 done, 1 start-up or load error (no display, a missing or bad resource, a data\n"
         "            folder that cannot keep the progress; a headless job that stops before its matches),\n"
         "            2 command-line error\n";
}
