// How lively matches are: over seeded headless matches of three normal units a
// side, the share that end with a goal within 60 s of game time and the median
// match length.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/Debug.h"
#include "tools/matchlab/MatchLab.h"

int main(int argc, char** argv) {
  int matches = argc > 1 ? std::atoi(argv[1]) : 200;
  if (matches <= 0) {
    std::fprintf(stderr, "usage: match_report [MATCHES]\n");
    return 2;
  }
  engine::Debug::SetStderrEnabled(false);
  constexpr float kLimit = 60.0f, kCap = 600.0f;
  std::vector<float> lengths;
  int withinLimit = 0;
  for (int seed = 1; seed <= matches; ++seed) {
    MatchLab lab(static_cast<uint32_t>(seed), 3, 3);
    lab.Start();
    float seconds = lab.PlayUntilGoal(kCap);
    if (seconds >= 0 && seconds <= kLimit) ++withinLimit;
    lengths.push_back(seconds < 0 ? kCap : seconds);
  }
  std::sort(lengths.begin(), lengths.end());
  float median = lengths[lengths.size() / 2];
  if (lengths.size() % 2 == 0) median = (median + lengths[lengths.size() / 2 - 1]) / 2;
  std::printf("%d matches of 3 v 3 normal units: %.1f %% ended with a goal within %.0f s; median length %.1f s\n",
              matches, 100.0 * withinLimit / matches, static_cast<double>(kLimit), static_cast<double>(median));
  return 0;
}
