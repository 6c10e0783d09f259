#pragma once
// The run of quorvane-batch over its inputs: each line's number is checked and
// queried as the window's import does, and its line is written before the next
// line is read. Once the run stops early (a stop request or a barred address),
// the numbers after that point are only counted, and listed after the finished
// lines when the output keeps them.

#include <cstddef>
#include <string_view>

#include "batch/byte_sink.h"
#include "batch/import_line_reader.h"
#include "cli/result_lines.h"
#include "cli/tally.h"
#include "tracking/page_fetcher.h"
#include "tracking/tracking_patterns.h"

namespace quorvane::cli {

struct RunSettings {
  const TrackingPatterns& patterns;
  std::string_view companyCode;
  std::string_view serviceHost;  // empty: the build's
  bool history = false;
  OutputFormat format = OutputFormat::Gbk;
  unsigned intervalMs = 0;
  bool listUnqueried = false;  // the numbers left unqueried follow the finished lines, each as its line stood
};

// What the run asks of its surroundings.
class RunHooks {
 public:
  virtual ~RunHooks() = default;
  // A signal or Ctrl+C asked the run to stop.
  virtual bool stopRequested() = 0;
  // Waits, returning early once a stop is requested.
  virtual void pause(unsigned ms) = 0;
  // A number was finished and its lines written.
  virtual void finished(const Tally& tally) = 0;
  // The run stopped early: from now on the inputs are read only for what they hold already.
  virtual void stoppedEarly() = 0;
};

enum class RunEnd { Running, Stopped, Barred, WriteFailed };

// Where a number stands: its input (counted from 0) and its line (from 1).
struct InputPlace {
  std::size_t input = 0;
  std::size_t line = 0;
};

// What carries from one input to the next.
struct RunState {
  Tally tally;
  RunEnd end = RunEnd::Running;
  std::size_t input = 0;                          // the input being read
  std::size_t queries = 0;                        // queries sent to the service
  FetchFailure lastFailure = FetchFailure::None;  // the last cause a failed query's fetch saw
  std::size_t unqueried = 0;                      // numbers left unqueried once the run stopped early
  InputPlace firstUnqueried;                      // where they begin
};

// Reads the lines of one input and writes their lines to output; returns the
// state's end (Running when the input was read to its end and the run goes on).
RunEnd runInput(const RunSettings& settings, PageFetcher& fetcher, ImportLineReader& reader, ByteSink& output,
                RunHooks& hooks, RunState& state);

}  // namespace quorvane::cli
