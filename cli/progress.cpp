/*
 * Builds the GBK progress line that the tool draws on standard error's terminal from a Tally and
 * the elapsed time, and cuts that line to the terminal's width without splitting a double-byte
 * character.
 */
#include "cli/progress.h"

#include <cstdio>

#include "text/gbk_text.h"

namespace quorvane::cli {
namespace {

// Whole seconds only, and the minutes are not capped at an hour: 75,500 ms gives "1:15" and
// 3,725,000 ms gives "62:05".
std::string minutesAndSeconds(std::uint64_t ms) {
  const unsigned long long seconds = ms / 1000;
  char clock[64];
  std::snprintf(clock, sizeof clock, "%llu:%02llu", seconds / 60, seconds % 60);
  return clock;
}

}  // namespace

std::string progressText(const Tally& tally, std::uint64_t elapsedMs, bool showTimeLeft) {
  std::string text = std::to_string(tally.done);
  // Appended piece by piece: "literal" + std::string trips a false -Wrestrict in GCC 12.
  if (tally.total) text.append("/").append(std::to_string(*tally.total));
  for (const auto& [status, count] : tally.perStatus) {
    text += "  ";
    text += status;
    text.append(" ").append(std::to_string(count));
  }
  text.append("  ").append(minutesAndSeconds(elapsedMs));
  if (elapsedMs > 0) {
    char rate[64];
    std::snprintf(rate, sizeof rate, "  %.1f/s",
                  static_cast<double>(tally.done) * 1000.0 / static_cast<double>(elapsedMs));
    text += rate;
  }
  // The two guards keep the division off zero and the unsigned subtraction off a negative result.
  if (showTimeLeft && tally.total && tally.done > 0 && *tally.total >= tally.done) {
    // Elapsed time scaled by the numbers still to do per number done: 7,000 ms with 12 of 40 done
    // gives 7000 × 28 / 12 = 16,333 ms, shown as "0:16".
    const std::uint64_t left = elapsedMs * (*tally.total - tally.done) / tally.done;
    text.append("  ").append(minutesAndSeconds(left)).append(" left");
  }
  return text;
}

std::string_view fitToColumns(std::string_view gbk, std::size_t columns) {
  std::size_t used = 0;
  std::size_t pos = 0;
  while (pos < gbk.size()) {
    const std::size_t next = gbk::nextCharacter(gbk, pos);
    used += next - pos;  // one column per byte: a double-byte character is two columns wide
    // A character that would pass the width stops the cut before it, so a double-byte character at
    // the edge is dropped whole.
    if (used > columns) break;
    pos = next;
  }
  return gbk.substr(0, pos);
}

}  // namespace quorvane::cli
