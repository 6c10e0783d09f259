#include "cli/batch_run.h"

#include "cli/json_lines.h"
#include "tracking/query_tracking.h"
#include "tracking/tracking_number.h"

namespace quorvane::cli {
namespace {

std::string numberLines(const RunSettings& settings, std::string_view number, StatusText status,
                        const HistoryEntries& history) {
  if (settings.format == OutputFormat::Json) {
    return jsonResultLine(number, status, settings.history ? &history : nullptr);
  }
  std::string lines = resultLine(number, status, settings.format);
  if (settings.history) lines += historyLines(history.headline(), history.entries(), settings.format);
  return lines;
}

// From here on, the number under way and all after it are left unqueried.
void stopEarly(RunEnd end, RunHooks& hooks, RunState& state) {
  state.end = end;
  hooks.stoppedEarly();
}

// Checks and queries one number and writes its lines, unless the run stops before they are written.
void runNumber(const RunSettings& settings, PageFetcher& fetcher, std::string_view number, ByteSink& output,
               RunHooks& hooks, RunState& state) {
  HistoryEntries history;
  StatusText status = status::kBadNumber;
  // A number that fails the form check is never sent, as in the window.
  if (isValidTrackingNumber(settings.patterns, number)) {
    if (state.queries > 0 && settings.intervalMs > 0) hooks.pause(settings.intervalMs);
    if (hooks.stopRequested()) return stopEarly(RunEnd::Stopped, hooks, state);
    const TrackingClient client{settings.patterns, settings.companyCode, fetcher, history, settings.serviceHost};
    status = queryTracking(client, number, settings.history ? Detail : Summary);
    ++state.queries;
    // The fetch may have been cut short by the stop: its number counts as not queried.
    if (hooks.stopRequested()) return stopEarly(RunEnd::Stopped, hooks, state);
    if (status == status::kAddressBarred) return stopEarly(RunEnd::Barred, hooks, state);
    if (status == status::kQueryFailed && fetcher.lastFailure() != FetchFailure::None) {
      state.lastFailure = fetcher.lastFailure();
    }
  }
  if (!output.write(numberLines(settings, number, status, history))) {
    state.end = RunEnd::WriteFailed;
    return;
  }
  state.tally.add(status);
  hooks.finished(state.tally);
}

// A number the run did not query, as its input line stood (JSON: the number, with no status).
bool listUnqueried(const RunSettings& settings, std::string_view lineText, ByteSink& output) {
  if (!settings.listUnqueried) return true;
  if (settings.format == OutputFormat::Json) return output.write(jsonResultLine(numberOfLine(lineText), {}, nullptr));
  return output.write(encodedLine(lineText, settings.format));
}

}  // namespace

RunEnd runInput(const RunSettings& settings, PageFetcher& fetcher, ImportLineReader& reader, ByteSink& output,
                RunHooks& hooks, RunState& state) {
  for (std::size_t lineNumber = 1;; ++lineNumber) {
    const ImportLine line = reader.readLine();
    // A stop that came while the line was read leaves its number unqueried.
    if (state.end == RunEnd::Running && hooks.stopRequested()) stopEarly(RunEnd::Stopped, hooks, state);
    // A line of no bytes is skipped; one that begins with a space has an empty number.
    if (!line.text.empty()) {
      if (state.end == RunEnd::Running) runNumber(settings, fetcher, numberOfLine(line.text), output, hooks, state);
      if (state.end == RunEnd::WriteFailed) return state.end;
      if (state.end != RunEnd::Running) {
        if (state.unqueried++ == 0) state.firstUnqueried = {state.input, lineNumber};
        if (!listUnqueried(settings, line.text, output)) return state.end = RunEnd::WriteFailed;
      }
    }
    // The end of the text is looked for only now, after the number's query, as in the window's import loop.
    if (line.last) return state.end;
  }
}

}  // namespace quorvane::cli
