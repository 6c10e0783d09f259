// quorvane-batch on Linux and other POSIX systems: arguments from the locale's
// encoding, the libcurl fetch, SIGINT, SIGTERM and SIGHUP as stop requests.

#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/posix/fd_streams.h"
#include "cli/posix/locale_text.h"
#include "cli/posix/output_target.h"
#include "cli/tool.h"
#include "tracking/posix/curl_fetcher.h"

namespace quorvane::cli {
namespace {

volatile std::sig_atomic_t stopSignalNumber = 0;
volatile std::sig_atomic_t draining = 0;
// The output's temporary file, for a second signal to remove before it ends the process.
char temporaryPathForSignals[PATH_MAX] = {};

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The first signal asks the run to stop; a second ends the process at once,
// the previous output file untouched and no temporary file left.
void onStopSignal(int number) {
  if (stopSignalNumber == 0) {
    stopSignalNumber = number;
    return;
  }
  if (temporaryPathForSignals[0] != '\0') ::unlink(temporaryPathForSignals);
  std::signal(number, SIG_DFL);
  ::raise(number);
}

bool isDraining() { return draining != 0 || stopSignalNumber != 0; }

// No SA_RESTART, so a blocking read of standard input returns at once.
void catchStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int number : kStopSignals) sigaddset(&action.sa_mask, number);
  for (const int number : kStopSignals) sigaction(number, &action, nullptr);
  // A closed pipe on standard output is a failed write, which ends the run quietly.
  std::signal(SIGPIPE, SIG_IGN);
}

std::string directoryOfProgram() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) == path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

// An argument in GBK; one that the locale's encoding cannot give in GBK
// becomes "?" marks, which name no courier.
std::string argumentInGbk(const std::string& arg) {
  return localeTextToGbk(arg).value_or(std::string(arg.size(), '?'));
}

// Result lines for the terminal: its characters, and LF alone.
std::string forTerminal(std::string_view gbkLines) {
  std::string text = gbkTextForLocale(gbkLines);
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

class PosixPlatform final : public ToolPlatform {
 public:
  explicit PosixPlatform(const std::vector<std::string>& args) : args_(args) {}

  std::unique_ptr<InputFile> openInput(const ArgPath& path, std::string& reason) override {
    return openFileForReading(pathOf(path), isDraining, reason);
  }
  std::unique_ptr<InputFile> openStandardInput(std::string&) override {
    return std::make_unique<FdInput>(STDIN_FILENO, false, isDraining);
  }
  void drainInputs() override { draining = 1; }
  CourierListRead readCourierList(const std::optional<ArgPath>& path) override {
    std::vector<std::string> places;
    if (path) {
      places.push_back(pathOf(*path));
    } else {
      places = {directoryOfProgram() + "infor.ini", "infor.ini"};
    }
    CourierListRead read;
    for (const std::string& place : places) {
      std::string reason;
      read.bytes = readWholeFile(place, reason);
      read.path = argumentInGbk(place);
      if (read.bytes) break;
      read.failures.push_back(read.path + ": " + reason);
      if (::access(place.c_str(), F_OK) == 0) break;  // there, but unreadable: no other place stands in for it
    }
    return read;
  }
  std::unique_ptr<ReplacingFile> openOutput(const ArgPath& path, std::string& reason) override {
    std::string temporaryPath;
    std::unique_ptr<ReplacingFile> file = openOutputTarget(pathOf(path), reason, temporaryPath);
    if (file && temporaryPath.size() < sizeof temporaryPathForSignals) {
      std::memcpy(temporaryPathForSignals, temporaryPath.c_str(), temporaryPath.size() + 1);
    }
    return file;
  }
  ByteSink& standardOutput() override { return standardOutput_; }
  bool outputIsTerminal() override { return ::isatty(STDOUT_FILENO) == 1; }
  bool outputClosed() override { return standardOutput_.readerGone(); }
  bool writeTerminal(std::string_view gbkLines) override { return standardOutput_.write(forTerminal(gbkLines)); }

  std::string reasonOf(int error) override { return cli::reasonOf(error); }

  void writeError(std::string_view gbkLine) override { error_.write(gbkTextForLocale(gbkLine) + "\n"); }
  bool errorIsTerminal() override { return ::isatty(STDERR_FILENO) == 1; }
  std::size_t terminalColumns() override {
    winsize size{};
    return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
  }
  void drawProgress(std::string_view gbkLine) override {
    // Back to the start of the line, the new text, the rest of the old one erased.
    error_.write("\r" + gbkTextForLocale(gbkLine) + "\x1b[K");
  }
  void clearProgress() override { error_.write("\r\x1b[K"); }
  void endProgress() override { error_.write("\n"); }

  PageFetcher& fetcher(const FetchLimits& limits) override {
    if (!fetcher_) {
      fetcher_.emplace(limits, [] { return stopSignalNumber != 0; });
      if (caFile_) fetcher_->trustOnlyCertificatesIn(*caFile_);
    }
    return *fetcher_;
  }
  std::string trustOnlyCertificatesIn(const ArgPath& path) override {
    if (::access(pathOf(path).c_str(), R_OK) != 0) return "cannot read " + argumentInGbk(pathOf(path));
    caFile_ = pathOf(path);
    return {};
  }
  int stopSignal() override { return stopSignalNumber; }
  void sleepMs(unsigned ms) override {
    const timespec duration{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000};
    nanosleep(&duration, nullptr);  // a signal may end it early
  }
  std::uint64_t clockMs() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000;
  }

 private:
  std::string pathOf(const ArgPath& path) const { return args_[path.arg].substr(path.prefixLength); }

  const std::vector<std::string>& args_;  // as given, in the locale's encoding
  std::optional<CurlFetcher> fetcher_;
  std::optional<std::string> caFile_;  // --cacert, for the fetcher once it is made
  FdSink standardOutput_{STDOUT_FILENO};
  FdSink error_{STDERR_FILENO};
};

}  // namespace
}  // namespace quorvane::cli

int main(int argc, char** argv) {
  using namespace quorvane::cli;
  std::setlocale(LC_ALL, "");
  catchStopSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> gbkArgs;
  for (const std::string& arg : args) gbkArgs.push_back(argumentInGbk(arg));
  PosixPlatform platform(args);
  const int status = runTool(gbkArgs, platform);
  temporaryPathForSignals[0] = '\0';
  return status;
}
