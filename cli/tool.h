#pragma once
// quorvane-batch from its arguments to its exit status, against what each
// platform supplies: files, standard streams, the fetch, signals and the clock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/byte_sink.h"
#include "batch/replacing_file.h"
#include "cli/command_line.h"
#include "cli/input_file.h"
#include "tracking/fetch_request.h"
#include "tracking/page_fetcher.h"

namespace quorvane::cli {

struct CourierListRead {
  std::optional<std::string> bytes;   // nullopt when no place could be read
  std::string path;                   // the place read (GBK)
  std::vector<std::string> failures;  // each place tried in vain, with the reason: "PATH: reason" (GBK)
};

class ToolPlatform {
 public:
  virtual ~ToolPlatform() = default;

  // An input, open for reading; nullptr when it cannot be opened or is a
  // folder, with the reason (GBK) in reason.
  virtual std::unique_ptr<InputFile> openInput(const ArgPath& path, std::string& reason) = 0;
  virtual std::unique_ptr<InputFile> openStandardInput(std::string& reason) = 0;
  // From now on a read of a pipe or terminal takes only what arrives within a
  // short while, then ends: the run stopped early and only lists what is left.
  virtual void drainInputs() = 0;
  // The courier list at path, or at the default places: infor.ini beside the
  // program, else in the current folder.
  virtual CourierListRead readCourierList(const std::optional<ArgPath>& path) = 0;
  // The output at path: a regular file or a new path is written beside it and
  // put in its place by commit() (through a symlink, onto its target); any
  // other kind of file (a device, a FIFO) is written straight through.
  // nullptr, with the reason, when the target may not be written.
  virtual std::unique_ptr<ReplacingFile> openOutput(const ArgPath& path, std::string& reason) = 0;
  virtual ByteSink& standardOutput() = 0;
  virtual bool outputIsTerminal() = 0;
  // Whether the last failed write of standard output found its reader gone (a closed pipe).
  virtual bool outputClosed() = 0;
  // Result lines (GBK, CR LF) on the terminal of standard output, in the terminal's own characters.
  virtual bool writeTerminal(std::string_view gbkLines) = 0;

  // The system's reason (GBK) for the error number a sink's lastError() gave.
  virtual std::string reasonOf(int error) = 0;

  // One line of text (GBK) on standard error, shown in the terminal's encoding.
  virtual void writeError(std::string_view gbkLine) = 0;
  virtual bool errorIsTerminal() = 0;
  // Columns of standard error's terminal; 0 when unknown.
  virtual std::size_t terminalColumns() = 0;
  // Draws the progress line (GBK, fitted to the terminal) over the previous one.
  virtual void drawProgress(std::string_view gbkLine) = 0;
  // Erases the progress line, leaving the cursor at the start of its line.
  virtual void clearProgress() = 0;
  // Ends the progress line where it stands, so that what follows starts on a line of its own.
  virtual void endProgress() = 0;

  // The fetcher, made with these limits at the first call.
  virtual PageFetcher& fetcher(const FetchLimits& limits) = 0;
  // Makes the fetch trust only the certificates in the file at path (--cacert);
  // returns why it cannot, empty when it does.
  virtual std::string trustOnlyCertificatesIn(const ArgPath& path) = 0;
  // The signal that asked the run to stop (Ctrl+C and the console's events: SIGINT); 0 while none did.
  virtual int stopSignal() = 0;
  virtual void sleepMs(unsigned ms) = 0;
  // Milliseconds on a clock that only goes forward.
  virtual std::uint64_t clockMs() = 0;
};

// args: the arguments after the program name, in GBK.
int runTool(const std::vector<std::string>& args, ToolPlatform& platform);

}  // namespace quorvane::cli
