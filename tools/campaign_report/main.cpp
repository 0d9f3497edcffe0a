// How hard the campaign is: the autoplay bot plays both leagues from a fresh
// data folder once per seed; for every league and match, the share of
// attempts it won and the share of seeds that won it at the first attempt;
// and how many matches had to be given up, and where their balls were.
// With --plot FILE.png it also draws the win rates with their 95 % intervals.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "WilsonInterval.h"

#include "app/football/AutoplayBot.h"
#include "app/football/GameSession.h"
#include "app/football/MatchWatch.h"
#include "engine/core/Debug.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "platform/json/Json.h"

namespace {

constexpr int kLeagues = 2, kMatches = 10;

// Counts for one match of one league, summed over seeds. A seed that loses twice and then wins
// adds 3 attempts, 1 win, 1 seed reached and no first-try win. So wins are divided by attempts,
// but first-try wins by seeds reached.
struct Tally {
  int attempts = 0, wins = 0, firstTryWins = 0, seedsReached = 0;
};
using Table = std::array<std::array<Tally, kMatches>, kLeagues>;
constexpr int kStalls = 4;  // by MatchWatch::Stall
// What one seed's run sends back: plain numbers, through a pipe.
struct Report {
  // The bytes of a Report go through the pipe as they are, so its members must stay trivially
  // copyable: no strings, vectors or pointers. It must also stay small. With 4-byte ints it is 320
  // + 4 + 16 = 340 bytes, which one write puts into the pipe whole.
  Table table{};
  int played = 0;
  std::array<int, kStalls> givenUp{};
};

// One campaign: both leagues, or `maxMatches` matches, whichever comes first.
void PlayCampaign(uint32_t seed, int maxMatches, Report& report) {
  Table& table = report.table;
  // The seed in the name keeps the children that run side by side apart; the removal below clears
  // what an interrupted run left behind.
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("football-campaign-" + std::to_string(seed));
  std::filesystem::remove_all(data);
  {
    // The inner block destroys the runner, the watch and the session before their data folder is
    // removed.
    GameOptions options;
    options.headless = true;
    options.seed = seed;
    options.dataDir = data;
    GameSession session(options);
    session.engine().scene().CreateGameObject("Autoplay").AddComponent<AutoplayBot>(seed);
    MatchWatch watch(session);
    engine::HeadlessRunner runner(session.engine());
    std::array<std::array<int, kMatches>, kLeagues> tries{};
    int wins = 0;
    // Every finished match counts toward maxMatches, also one given up, so a match that is never
    // won cannot keep the loop going. Stopping at 20 wins relies on a won match not being played
    // again.
    for (int played = 0; played < maxMatches && wins < kLeagues * kMatches;) {
      runner.Run(1);
      std::optional<MatchWatch::Result> result = watch.AfterFrame();
      if (!result) continue;
      ++played;
      ++report.played;
      if (result->abandoned) ++report.givenUp[static_cast<size_t>(result->stall)];
      // A result outside the table counts as played but is not tallied, as it would index past the
      // arrays.
      if (result->league >= kLeagues || result->match >= kMatches) continue;
      Tally& tally = table[static_cast<size_t>(result->league)][static_cast<size_t>(result->match)];
      int& attempt = tries[static_cast<size_t>(result->league)][static_cast<size_t>(result->match)];
      // The test sees the count before the increment, so attempt is 1 for the whole of a first
      // try, as the firstTryWins check needs.
      if (attempt++ == 0) ++tally.seedsReached;
      ++tally.attempts;
      if (result->won) {
        ++wins;
        ++tally.wins;
        if (attempt == 1) ++tally.firstTryWins;
      }
    }
  }
  std::filesystem::remove_all(data);
}

// The engine is one per process, so every seed runs in a child process that
// sends its table back through a pipe; as many at once as there are cores.
void PlayAll(int seeds, int maxMatches, int jobs, Report& all) {
  Table& total = all.table;
  std::map<pid_t, int> running;  // child → read end of its pipe
  // A run of many seeds takes minutes: show how far it is, on a terminal only.
  const bool showProgress = isatty(STDERR_FILENO) == 1;
  const auto started = std::chrono::steady_clock::now();
  int done = 0;
  auto progress = [&] {
    if (!showProgress) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "\rseeds %d / %d, %.0f s", done, seeds, elapsed);
    // Assumes the average pace so far: 10 of 50 seeds in 30 s gives 30 * 40 / 10 = 120 s to go.
    // Before the first seed is done there is no pace, and the division would be by zero.
    if (done > 0 && done < seeds) std::fprintf(stderr, ", about %.0f s to go", elapsed * (seeds - done) / done);
    // Clears the rest of the line, so a shorter text leaves no tail of the longer one before it.
    std::fprintf(stderr, "\033[K");
    if (done == seeds) std::fprintf(stderr, "\n");
  };
  progress();
  // Takes in one child, whichever ends first, and blocks until one does. Waiting before reading
  // works because a Report fits in the pipe's buffer; a larger one would leave the child stuck in
  // write and the parent in wait.
  auto collect = [&] {
    int status = 0;
    pid_t child = wait(&status);
    Report report;
    int fd = running.at(child);
    // A child that died before writing leaves an end of file, which shows up as a short read.
    bool complete = read(fd, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    close(fd);
    running.erase(child);
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "campaign_report: a seed's run failed\n");
      // The rates would be skewed by a missing seed, so one failure ends the run before a table is
      // printed.
      std::exit(1);
    }
    const Table& part = report.table;
    all.played += report.played;
    for (int s = 0; s < kStalls; ++s) all.givenUp[static_cast<size_t>(s)] += report.givenUp[static_cast<size_t>(s)];
    for (int l = 0; l < kLeagues; ++l) {
      for (int m = 0; m < kMatches; ++m) {
        Tally& t = total[static_cast<size_t>(l)][static_cast<size_t>(m)];
        const Tally& p = part[static_cast<size_t>(l)][static_cast<size_t>(m)];
        t.attempts += p.attempts, t.wins += p.wins, t.firstTryWins += p.firstTryWins, t.seedsReached += p.seedsReached;
      }
    }
    ++done;
    progress();
  };
  for (int seed = 1; seed <= seeds; ++seed) {
    // Makes room first, so no more than `jobs` children are running after the fork.
    if (static_cast<int>(running.size()) >= jobs) collect();
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("no pipe");
    pid_t child = fork();
    if (child == 0) {
      close(ends[0]);
      Report report;
      PlayCampaign(static_cast<uint32_t>(seed), maxMatches, report);
      bool sent = write(ends[1], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
      // _exit skips the exit handlers and stdio buffers that the fork copied from the parent.
      _exit(sent ? 0 : 1);
    }
    // While a write end is open in the parent, or in a later child that inherited it, the read in
    // collect could not see end of file for a child that died.
    close(ends[1]);
    running[child] = ends[0];
  }
  while (!running.empty()) collect();
}

// Runs `args` (no shell); its exit code, or -1 when it could not start.
int RunProgram(const std::vector<std::string>& args) {
  pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so args[0] must be the path of the program.
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  // 127 is the child's own code for a failed execv above; a program that itself exits with 127 is
  // reported the same way.
  return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

// Debian's interpreter, the one python3-matplotlib installs into.
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kMatplotlibMissing =
    "campaign_report: --plot needs python3-matplotlib (apt-get install python3-matplotlib)\n";

// Draws the table through the analytics report's Python; false after saying why.
bool Plot(const Table& table, int seeds, int maxMatches, const std::string& png) {
  platform::Json rows = platform::Json::array();
  for (int league = 0; league < kLeagues; ++league) {
    for (int match = 0; match < kMatches; ++match) {
      const Tally& t = table[static_cast<size_t>(league)][static_cast<size_t>(match)];
      // Without attempts the band is the full 0 to 1, and the rate below is set to 0 instead of
      // dividing by zero.
      WilsonInterval band = WilsonInterval::Of(t.wins, t.attempts);
      rows.push_back({{"league", league + 1}, {"match", match + 1}, {"attempts", t.attempts}, {"wins", t.wins},
                      {"rate", t.attempts ? static_cast<double>(t.wins) / t.attempts : 0.0},
                      {"low", band.low}, {"high", band.high}});
    }
  }
  // mkdtemp replaces the X's in place, so afterwards this string holds the real folder name.
  std::string folder = (std::filesystem::temp_directory_path() / "campaign-plot-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "campaign_report: cannot make a temporary folder: %s\n", std::strerror(errno));
    return false;
  }
  const std::string data = folder + "/table.json";
  // The unnamed stream closes at the end of this statement, so the file is complete before Python
  // opens it.
  std::ofstream(data) << platform::Json{{"seeds", seeds}, {"maxMatches", maxMatches}, {"rows", rows}}.dump();
  int code = RunProgram({kPython, FOOTBALL_ANALYTICS_REPORT, "--campaign", data, "--plot", png});
  std::filesystem::remove_all(folder);
  if (code < 0) std::fputs(kMatplotlibMissing, stderr);
  return code == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string plot;
  bool badPlot = false;
  // --plot is recognised only as the first argument. It is erased with its file name, so the
  // numbers keep their positions: "--plot a.png 10" leaves "10" as SEEDS.
  if (!args.empty() && args[0] == "--plot") {
    badPlot = args.size() < 2 || args[1].empty();
    if (!badPlot) plot = args[1];
    args.erase(args.begin(), args.begin() + (badPlot ? 1 : 2));
  }
  // atoi gives 0 for text that does not start with a number, which the check below turns into the
  // usage message.
  int seeds = args.size() > 0 ? std::atoi(args[0].c_str()) : 50;
  int maxMatches = args.size() > 1 ? std::atoi(args[1].c_str()) : 80;
  // hardware_concurrency may return 0 when the count is unknown, hence at least one job.
  int jobs = args.size() > 2 ? std::atoi(args[2].c_str())
                             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (badPlot || seeds <= 0 || maxMatches <= 0 || jobs <= 0 || args.size() > 3) {
    std::fprintf(stderr,
                 "usage: campaign_report [--plot FILE.png] [SEEDS] [MAX_MATCHES_PER_SEED] [JOBS (default: the cores)]\n");
    return 2;
  }
  // Before minutes of play, not after.
  if (!plot.empty() && RunProgram({kPython, "-c", "import matplotlib"}) != 0) {
    std::fputs(kMatplotlibMissing, stderr);
    return 1;
  }
  engine::Debug::SetStderrEnabled(false);
  Report report;
  PlayAll(seeds, maxMatches, jobs, report);
  const Table& table = report.table;

  std::printf("%d seeds, up to %d matches each\n", seeds, maxMatches);
  std::printf("| league | match | seeds reached | attempts | win rate | 95 %% interval | won first try |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (int league = 0; league < kLeagues; ++league) {
    for (int match = 0; match < kMatches; ++match) {
      const Tally& t = table[static_cast<size_t>(league)][static_cast<size_t>(match)];
      double rate = t.attempts ? 100.0 * t.wins / t.attempts : 0.0;
      double first = t.seedsReached ? 100.0 * t.firstTryWins / t.seedsReached : 0.0;
      // 3 wins in 4 attempts print as a rate of 75 % with an interval of 30–95 %.
      WilsonInterval band = WilsonInterval::Of(t.wins, t.attempts);
      std::printf("| %d | %d | %d | %d | %.0f %% | %.0f–%.0f %% | %.0f %% |\n", league + 1, match + 1, t.seedsReached,
                  t.attempts, rate, 100 * band.low, 100 * band.high, first);
    }
  }
  int givenUp = 0;
  for (int count : report.givenUp) givenUp += count;
  std::printf("\n%d matches played, %d given up after %.0f s", report.played, givenUp,
              static_cast<double>(MatchWatch::kGiveUpSeconds));
  for (int s = 1; s < kStalls; ++s) {
    std::printf("%s %s: %d", s == 1 ? ":" : ",", MatchWatch::StallName(static_cast<MatchWatch::Stall>(s)),
                report.givenUp[static_cast<size_t>(s)]);
  }
  std::printf("\n");
  if (!plot.empty()) {
    // Flushed so that the table comes out ahead of anything the Python child prints to the same
    // output.
    std::fflush(stdout);
    if (!Plot(table, seeds, maxMatches, plot)) return 1;
    std::printf("drew %s\n", plot.c_str());
  }
  return 0;
}
