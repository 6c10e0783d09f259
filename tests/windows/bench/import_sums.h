#pragma once
// What one timed import reports, and the sums that a series of import blocks,
// and all series together, make of them beside their bare fetch loops.

#include <algorithm>

namespace quorvane::test {

struct ImportFigures {
  double seconds = 0;
  double fetchSeconds = 0;  // of which in its fetches
  int catchUpGaps = 0;
  double catchingUpSeconds = 0;  // the time those gaps span
  double longestWaitSeconds = 0;
};

struct ImportSums {
  int numbers = 0;
  double importSeconds = 0, ownFetchSeconds = 0, bareSeconds = 0;
  int catchUpGaps = 0;
  double catchingUpSeconds = 0, longestWaitSeconds = 0;

  // One import block of that many numbers, and the bare fetch loop over the same URLs.
  void add(const ImportFigures& block, int blockNumbers, double blockBareSeconds) {
    add({blockNumbers, block.seconds, block.fetchSeconds, blockBareSeconds, block.catchUpGaps, block.catchingUpSeconds,
         block.longestWaitSeconds});
  }
  void add(const ImportSums& other) {
    numbers += other.numbers;
    importSeconds += other.importSeconds;
    ownFetchSeconds += other.ownFetchSeconds;
    bareSeconds += other.bareSeconds;
    catchUpGaps += other.catchUpGaps;
    catchingUpSeconds += other.catchingUpSeconds;
    longestWaitSeconds = std::max(longestWaitSeconds, other.longestWaitSeconds);
  }

  double msPerNumber(double seconds) const { return numbers > 0 ? seconds * 1000.0 / numbers : 0; }
  double catchUpsPerSecond() const { return catchingUpSeconds > 0 ? catchUpGaps / catchingUpSeconds : 0; }
};

}  // namespace quorvane::test
