/*
 * Runs one batch from a parsed command line: it finds the courier code, opens every input and the
 * output, then feeds each input's lines through runInput while the Tool, as RunHooks, answers stop
 * requests, paces the pauses and redraws progress. ResultOutput sends result lines to the
 * replacing output file, to standard output, or to the terminal, where the progress line is
 * cleared and redrawn around each write. The output file is committed only after every input has
 * been read. The exit status tells apart a stop by signal, a barred address, failed queries or an
 * input cut short, and full success.
 */
#include "cli/tool.h"

#include <algorithm>

#include "batch/import_line_reader.h"
#include "cli/batch_run.h"
#include "cli/exit_status.h"
#include "cli/input_encoding.h"
#include "cli/progress.h"
#include "couriers/courier_list.h"
#include "couriers/ini_file.h"
#include "text/utf8.h"
#include "tracking/tracking_patterns.h"

namespace quorvane::cli {
namespace {

// Prefix of every message written to standard error.
constexpr std::string_view kProgram = "quorvane-batch: ";
constexpr std::uint64_t kProgressRedrawMs = 100;

struct Input {
  std::string name;  // as the user gave it, GBK
  std::unique_ptr<InputFile> file;
};

// Only a count of exactly one takes the singular: 1 gives "1 number", and 0 gives "0 numbers".
std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// None yields empty text; summaryText checks for None before it asks.
std::string_view failureText(FetchFailure failure) {
  switch (failure) {
    case FetchFailure::Refused:
      return "connection refused";
    case FetchFailure::TimedOut:
      return "timed out";
    case FetchFailure::Tls:
      return "TLS failure";
    case FetchFailure::NameNotFound:
      return "host name not found";
    case FetchFailure::Cancelled:
      return "cancelled";
    case FetchFailure::Other:
      return "connection failed";
    case FetchFailure::None:
      break;
  }
  return {};
}

// ReadFailed gets no text here because warnIfCutShort reports it with the file's own failure text
// instead.
std::string_view readStopText(ReadStop stop) {
  switch (stop) {
    case ReadStop::NulByte:
      return "a NUL byte";
    case ReadStop::SubByte:
      return "a SUB byte (Ctrl+Z) with more text after it";
    case ReadStop::LongLine:
      return "a line longer than 1 MiB";
    case ReadStop::ReadFailed:
    case ReadStop::EndOfFile:
      break;
  }
  return {};
}

// A courier list that is UTF-8 or UTF-16 rather than GBK: a byte order mark, or valid UTF-8 beyond ASCII.
bool looksLikeUnicode(std::string_view list) {
  if (list.starts_with("\xEF\xBB\xBF") || list.starts_with("\xFF\xFE") || list.starts_with("\xFE\xFF")) return true;
  bool beyondAscii = false;
  for (std::size_t pos = 0; pos < list.size();) {
    const std::size_t length = utf8CharacterLength(list, pos);
    // Any invalid UTF-8 sequence answers false, so a typical GBK list fails here; a list that is
    // all ASCII also answers false, because it reads the same in GBK.
    if (length == 0) return false;
    beyondAscii = beyondAscii || length > 1;
    pos += length;
  }
  return beyondAscii;
}

// "NAME: reason" for a sink whose write or commit failed.
std::string writeFailureText(std::string_view name, const ByteSink& sink, ToolPlatform& platform) {
  // An error number of zero falls back to a plain "cannot write".
  const int error = sink.lastError();
  return std::string(name) + ": " + (error != 0 ? platform.reasonOf(error) : std::string("cannot write"));
}

// The progress line on standard error's terminal, drawn at most every 100 ms.
class Progress {
 public:
  Progress(ToolPlatform& platform, bool shown, bool showTimeLeft)
      : platform_(platform), shown_(shown), showTimeLeft_(showTimeLeft), startMs_(platform.clockMs()) {}

  // With now set, a draw happens whatever the spacing. The first call always draws because
  // lastDrawnMs_ starts empty. Elapsed time counts from this object's construction.
  void draw(const Tally& tally, bool now) {
    if (!shown_) return;
    const std::uint64_t clock = platform_.clockMs();
    if (!now && lastDrawnMs_ && clock - *lastDrawnMs_ < kProgressRedrawMs) return;
    lastDrawnMs_ = clock;
    text_ = progressText(tally, clock - startMs_, showTimeLeft_);
    redraw();
  }
  // Before other text on the same terminal, and again after it.
  void clear() {
    if (drawn_) platform_.clearProgress();
    drawn_ = false;
  }
  void redraw() {
    // Reuses the last text without recomputing it, so that message and ResultOutput can restore
    // the line after clearing it; nothing appears before the first draw.
    if (!shown_ || text_.empty()) return;
    // One column short of the width, so that the terminal never wraps the line.
    const std::size_t columns = platform_.terminalColumns();
    // A width of 0, which is what a failed size query gives, or a width of 1 leaves the text
    // uncut; 80 columns cuts it to 79.
    platform_.drawProgress(columns > 1 ? fitToColumns(text_, columns - 1) : std::string_view(text_));
    drawn_ = true;
  }
  void end() {
    // Moves on to a new line so the last counts stay on screen. Once this has run, clear and end
    // do nothing until the next redraw.
    if (drawn_) platform_.endProgress();
    drawn_ = false;
  }
  bool shown() const { return shown_; }

 private:
  ToolPlatform& platform_;
  const bool shown_;
  const bool showTimeLeft_;
  const std::uint64_t startMs_;
  std::optional<std::uint64_t> lastDrawnMs_;
  std::string text_;
  bool drawn_ = false;
};

// Where the result lines go: the output file, standard output, or the terminal
// there, which shares its lines with the progress line. Lines for a terminal
// are GBK and shown in its own characters; JSON lines stay UTF-8.
class ResultOutput final : public ByteSink {
 public:
  ResultOutput(ToolPlatform& platform, ByteSink* file, bool terminal, bool gbkLines, Progress& progress)
      : platform_(platform), file_(file), terminal_(terminal), gbkLines_(gbkLines), progress_(progress) {}
  bool write(std::string_view bytes) override {
    // A file takes the bytes unchanged in any format; only the terminal path converts GBK lines to
    // the terminal's characters.
    if (file_) return file_->write(bytes);
    if (!terminal_) return platform_.standardOutput().write(bytes);
    progress_.clear();
    // JSON lines are already UTF-8 and go straight to standard output.
    const bool written = gbkLines_ ? platform_.writeTerminal(bytes) : platform_.standardOutput().write(bytes);
    progress_.redraw();
    return written;
  }
  int lastError() const override { return file_ ? file_->lastError() : platform_.standardOutput().lastError(); }

 private:
  ToolPlatform& platform_;
  ByteSink* file_;
  bool terminal_;
  bool gbkLines_;
  Progress& progress_;
};

class Tool final : public RunHooks {
 public:
  // The progress line is shown only when the run is not quiet and standard error is a terminal;
  // the time left is shown only with a non-zero interval.
  Tool(const std::vector<std::string>& args, const CommandLine& line, ToolPlatform& platform)
      : args_(args),
        line_(line),
        platform_(platform),
        progress_(platform, !line.quiet && platform.errorIsTerminal(), line.intervalMs > 0) {}

  int run();

  bool stopRequested() override { return platform_.stopSignal() != 0; }
  void pause(unsigned ms) override;
  void finished(const Tally& tally) override { progress_.draw(tally, false); }
  // The platform is told to drain its inputs once the run stops early.
  void stoppedEarly() override { platform_.drainInputs(); }

 private:
  void message(std::string_view text) {
    progress_.clear();
    platform_.writeError(std::string(kProgram) + std::string(text));
    progress_.redraw();
  }
  // Ends the progress line before the error so the message stands on its own line, then gives the
  // cannot-run status.
  int fail(std::string_view text) {
    progress_.end();
    platform_.writeError(std::string(kProgram) + std::string(text));
    return kCannotRun;
  }
  // The argument text after its first prefixLength bytes, as the user typed it.
  std::string shown(const ArgPath& path) const { return args_[path.arg].substr(path.prefixLength); }

  std::optional<std::string> companyCode(std::string& error);
  bool openInputs(std::string& error);
  std::optional<std::size_t> countNumbers();
  // Warns when an input's text was cut short; true when it was.
  bool warnIfCutShort(const Input& input, const ReadEnd& end);
  std::string unqueriedText(const RunState& state, const std::string& outputName) const;
  std::string summaryText(const RunState& state, bool cutShort) const;

  const std::vector<std::string>& args_;
  const CommandLine& line_;
  ToolPlatform& platform_;
  Progress progress_;
  std::vector<Input> inputs_;
};

void Tool::pause(unsigned ms) {
  // In short steps, so that a stop ends the wait soon.
  constexpr std::uint64_t kStepMs = 20;
  const std::uint64_t until = platform_.clockMs() + ms;
  // A 1,000 ms pause sleeps in steps of at most 20 ms, about 50 of them, so a stop seen between
  // steps ends the wait within one step.
  for (std::uint64_t now = platform_.clockMs(); now < until && !stopRequested(); now = platform_.clockMs()) {
    platform_.sleepMs(static_cast<unsigned>(std::min(until - now, kStepMs)));
  }
}

std::optional<std::string> Tool::companyCode(std::string& error) {
  // A company code given directly skips the courier list, so a missing or broken list does not
  // matter in that case.
  if (line_.companyCode) return line_.companyCode;
  const CourierListRead list = platform_.readCourierList(line_.list);
  if (!list.bytes) {
    error = "cannot read the courier list";
    // Every place that was tried is listed: the first after ": ", the others after "; ".
    for (std::size_t i = 0; i < list.failures.size(); ++i) error += (i == 0 ? ": " : "; ") + list.failures[i];
    return std::nullopt;
  }
  // One pass over the file, however many keys the list has.
  const ProfileSection section(*list.bytes, kCourierListSection);
  const auto readValue = [&section](const std::string& key) {
    return section.readString(key, kCourierListDefault, kCourierValueBufferSize);
  };
  const std::vector<CourierEntry> entries = readCourierEntries(readValue);
  std::string names;
  for (const CourierEntry& entry : entries) {
    // The first exact name match wins. When no company code was given, the courier name is
    // dereferenced here, so the parsed line must carry one.
    if (entry.name == *line_.courierName) return entry.code;
    names += (names.empty() ? "" : ", ") + entry.name;
  }
  error = "no courier named \"" + *line_.courierName + "\" in " + list.path +
          (names.empty() ? std::string(", which lists none") : "; it lists: " + names);
  // The encoding hint is added only after the name has failed to match.
  if (looksLikeUnicode(*list.bytes)) {
    error += " (the list seems to be UTF-8 or UTF-16, but it must be GBK: iconv -f UTF-8 -t GBK)";
  }
  return std::nullopt;
}

bool Tool::openInputs(std::string& error) {
  std::vector<std::optional<ArgPath>> paths = line_.inputs;
  // One empty optional stands for standard input when no input path was given.
  if (paths.empty()) paths.emplace_back();
  for (const std::optional<ArgPath>& path : paths) {
    std::string reason;
    Input input{path ? shown(*path) : "standard input", nullptr};
    input.file = path ? platform_.openInput(*path, reason) : platform_.openStandardInput(reason);
    // The first input that fails to open stops the opening of the rest.
    if (!input.file) {
      error = input.name + ": " + reason;
      return false;
    }
    inputs_.push_back(std::move(input));
  }
  return true;
}

std::optional<std::size_t> Tool::countNumbers() {
  // Counting takes a second pass over each file, so it happens only when the progress line is
  // shown and every input is a regular file; a pipe or standard input leaves the total unknown.
  if (!progress_.shown() ||
      !std::all_of(inputs_.begin(), inputs_.end(), [](const Input& input) { return input.file->isRegularFile(); })) {
    return std::nullopt;
  }
  std::size_t count = 0;
  for (const Input& input : inputs_) {
    {
      // The inner scope destroys the decoder and reader before the rewind below.
      DecodedInput text(*input.file, line_.utf8);
      ImportLineReader reader(text);
      for (ImportLine numberLine; !numberLine.last;) {
        numberLine = reader.readLine();
        // Only lines with text are counted: three lines with one of them blank count 2. The loop
        // also counts the line marked last when it has text.
        count += numberLine.text.empty() ? 0 : 1;
      }
    }
    // A failed rewind gives up the total rather than let the run read from the middle of the file.
    if (!input.file->rewind()) return std::nullopt;
  }
  return count;
}

bool Tool::warnIfCutShort(const Input& input, const ReadEnd& end) {
  // Only EndOfFile means a full read; any other stop is reported and marks the input as cut short.
  if (end.stop == ReadStop::EndOfFile) return false;
  if (end.stop == ReadStop::ReadFailed) {
    message(input.name + ": " + input.file->failure() + "; reading stopped at line " + std::to_string(end.line));
  } else {
    message(input.name + ": line " + std::to_string(end.line) + ", byte " + std::to_string(end.byte) + ": " +
            std::string(readStopText(end.stop)) + "; reading stopped there");
  }
  return true;
}

std::string Tool::unqueriedText(const RunState& state, const std::string& outputName) const {
  if (state.unqueried == 0) return "no number was left unqueried";
  std::string text = plural(state.unqueried, "number", "numbers") + " not queried, from " +
                     inputs_[state.firstUnqueried.input].name + " line " + std::to_string(state.firstUnqueried.line) +
                     " on";
  if (!outputName.empty()) text += "; they follow the finished lines in " + outputName;
  return text;
}

std::string Tool::summaryText(const RunState& state, bool cutShort) const {
  std::size_t failed = 0;
  for (const auto& [status, count] : state.tally.perStatus) {
    // Only query failures count as failed; every other status is an answer.
    if (status == status::kQueryFailed) failed += count;
  }
  std::string text = plural(state.tally.done, "number", "numbers") + " done, " + std::to_string(failed) + " of " +
                     plural(state.queries, "query", "queries") + " failed";
  if (failed > 0 && state.lastFailure != FetchFailure::None) {
    text += " (last cause: " + std::string(failureText(state.lastFailure)) + ")";
  }
  if (cutShort) text += "; an input was cut short";
  return text;
}

int Tool::run() {
  std::string error;
  const std::optional<std::string> code = companyCode(error);
  if (!code) return fail(error);
  if (!openInputs(error)) return fail(error);

  // The output is checked before any query, so a refused target costs no query.
  const bool toStandardOutput = !line_.output || shown(*line_.output) == "-";
  std::unique_ptr<ReplacingFile> outputFile;
  if (!toStandardOutput) {
    std::string reason;
    outputFile = platform_.openOutput(*line_.output, reason);
    if (!outputFile) return fail(shown(*line_.output) + ": " + reason);
  }
  const std::string outputName = toStandardOutput ? std::string() : shown(*line_.output);
  // Only standard output can be a terminal here; an output file never takes the terminal path.
  const bool terminal = toStandardOutput && platform_.outputIsTerminal();
  ResultOutput output(platform_, outputFile.get(), terminal, !line_.json, progress_);

  RunState state;
  // An unknown total drops the "/total" and the time left from the progress line.
  state.tally.total = countNumbers();

  TrackingPatterns patterns;
  compilePatterns(patterns);
  // A terminal shows its own characters; the lines are made in GBK and converted on the way.
  const OutputFormat format = line_.json                ? OutputFormat::Json
                              : terminal || !line_.utf8 ? OutputFormat::Gbk
                                                        : OutputFormat::Utf8;
  const RunSettings settings{
      patterns, *code, line_.host, line_.history, format, line_.intervalMs, outputFile != nullptr};
  FetchLimits limits;
  limits.totalDeadlineMs = line_.timeoutMs;
  PageFetcher& fetcher = platform_.fetcher(limits);

  bool cutShort = false;
  // A write failure ends the loop before the next input; after a stop or a bar, runInput is still
  // called for each later input with the same state.
  for (std::size_t i = 0; i < inputs_.size() && state.end != RunEnd::WriteFailed; ++i) {
    state.input = i;
    DecodedInput text(*inputs_[i].file, line_.utf8);
    ImportLineReader reader(text, ImportLineReader::kDefaultBufferSize, ImportLineReader::kDefaultMaxLineBytes,
                            LookAhead::No);
    runInput(settings, fetcher, reader, output, *this, state);
    // The warning is called before the || so every cut-short input is reported, not just the
    // first; after a write failure no reader stop is reported.
    if (state.end != RunEnd::WriteFailed) cutShort = warnIfCutShort(inputs_[i], reader.stopped()) || cutShort;
  }
  if (state.end == RunEnd::WriteFailed) {
    // A reader that went away (| head -1) ends the run quietly, as the pipe's other end asked.
    if (toStandardOutput && platform_.outputClosed()) return kOutputClosed;
    return fail(writeFailureText(toStandardOutput ? "standard output" : outputName, output, platform_));
  }
  // A forced final draw shows the last counts before the commit and the closing messages.
  progress_.draw(state.tally, true);
  // The output file is committed only here, after every input has been read.
  if (outputFile && !outputFile->commit()) return fail(writeFailureText(outputName, *outputFile, platform_));
  progress_.end();

  switch (state.end) {
    case RunEnd::Stopped:
      platform_.writeError(std::string(kProgram) + "stopped; " + unqueriedText(state, outputName));
      // For example SIGINT (2) gives 130, the status a shell reports for a process ended by that
      // signal.
      return 128 + platform_.stopSignal();
    case RunEnd::Barred:
      // The query that met the bar counts among the unqueried numbers.
      platform_.writeError(std::string(kProgram) + "the service barred this address after " +
                           plural(state.queries - 1, "answered query", "answered queries") + "; " +
                           unqueriedText(state, outputName) + "; a longer --interval may keep it from barring");
      return kSomeQueryFailed;
    case RunEnd::Running:
    case RunEnd::WriteFailed:
      break;
  }
  // Success needs every number answered and every input read in full; anything else is reported
  // with a summary and a non-zero status.
  if (!state.tally.anyUnanswered() && !cutShort) return kEveryNumberAnswered;
  platform_.writeError(std::string(kProgram) + summaryText(state, cutShort));
  return kSomeQueryFailed;
}

}  // namespace

// Parse errors, help, version and an unreadable certificate file are all handled before a Tool
// exists, so none of them reads the courier list or opens an input.
int runTool(const std::vector<std::string>& args, ToolPlatform& platform) {
  const ParsedCommandLine parsed = parseCommandLine(args);
  if (!parsed.error.empty()) {
    platform.writeError(std::string(kProgram) + parsed.error + " (see quorvane-batch --help)");
    return kCannotRun;
  }
  const CommandLine& line = parsed.commandLine;
  if (line.action == CommandLine::Action::Help || line.action == CommandLine::Action::Version) {
    const std::string text =
        line.action == CommandLine::Action::Help ? usageText() : "quorvane-batch " QUORVANE_VERSION "\n";
    // A reader that went away from standard output ends the run quietly here, as in a batch run.
    if (platform.standardOutput().write(text)) return kEveryNumberAnswered;
    if (platform.outputClosed()) return kOutputClosed;
    platform.writeError(std::string(kProgram) +
                        writeFailureText("standard output", platform.standardOutput(), platform));
    return kCannotRun;
  }
  if (line.caFile) {
    // Non-empty text names the problem, and the run never starts.
    if (const std::string problem = platform.trustOnlyCertificatesIn(*line.caFile); !problem.empty()) {
      platform.writeError(std::string(kProgram) + problem + " (see quorvane-batch --help)");
      return kCannotRun;
    }
  }
  return Tool(args, line, platform).run();
}

}  // namespace quorvane::cli
