// quorvane-batch.exe, a console program: arguments from the wide command line,
// the WinINet fetch of the window, the console's Ctrl+C and other events.

#include <windows.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "cli/tool.h"
#include "cli/win/console.h"
#include "text/win/code_page.h"
#include "tracking/win/wininet_fetcher.h"

namespace quorvane::cli {
namespace {

// 32768 wide characters holds the longest path Windows allows.
std::wstring directoryOfProgram() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // length equal to the buffer size means the path was cut, so no folder is given; "infor.ini" is
  // then looked for by its plain name alone.
  if (length == 0 || length == path.size()) return {};
  path.resize(length);
  // "C:\Tools\quorvane-batch.exe" gives "C:\Tools\" with its trailing separator. With no
  // separator, npos + 1 wraps to 0 and the result is empty.
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// The bytes of a file, or nullopt with the reason.
std::optional<std::string> readListFile(const std::wstring& path, std::string& reason) {
  std::unique_ptr<InputFile> file = openFileForReading(path, reason);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  // read gives 0 at the end and a negative count on failure; either ends the loop.
  for (std::ptrdiff_t count; (count = file->read(buffer, sizeof buffer)) != 0;) {
    if (count < 0) {
      reason = file->failure();
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

class WindowsPlatform final : public ToolPlatform {
 public:
  // Holds a reference: the wide arguments must outlive the platform, as they do in wmain.
  explicit WindowsPlatform(const std::vector<std::wstring>& args) : args_(args) {}

  std::unique_ptr<InputFile> openInput(const ArgPath& path, std::string& reason) override {
    return openFileForReading(pathOf(path), reason);
  }
  std::unique_ptr<InputFile> openStandardInput(std::string& reason) override { return standardInputFile(reason); }
  void drainInputs() override { drainConsoleInputs(); }
  CourierListRead readCourierList(const std::optional<ArgPath>& path) override {
    std::vector<std::wstring> places;
    // An explicit path is the only place tried. Otherwise the file beside the program comes first,
    // then the one in the current folder.
    if (path) {
      places.push_back(pathOf(*path));
    } else {
      places = {directoryOfProgram() + L"infor.ini", L"infor.ini"};
    }
    CourierListRead read;
    for (const std::wstring& place : places) {
      std::string reason;
      // read.path is always the last place tried, whether or not it could be read.
      read.bytes = readListFile(place, reason);
      read.path = wideToGbk(place);
      if (read.bytes) break;
      read.failures.push_back(read.path + ": " + reason);
      // An existing but unreadable file beside the program stops the search, so the current
      // folder's copy is not used in its place.
      if (GetFileAttributesW(place.c_str()) != INVALID_FILE_ATTRIBUTES) break;  // there, but unreadable
    }
    return read;
  }
  std::unique_ptr<ReplacingFile> openOutput(const ArgPath& path, std::string& reason) override {
    return openOutputTarget(pathOf(path), reason);
  }
  ByteSink& standardOutput() override { return standardOutput_; }
  bool outputIsTerminal() override { return isConsole(STD_OUTPUT_HANDLE); }
  bool outputClosed() override { return standardOutput_.readerGone(); }
  bool writeTerminal(std::string_view gbkLines) override { return standardOutput_.writeConsoleText(gbkLines); }

  std::string reasonOf(int error) override { return cli::reasonOf(static_cast<DWORD>(error)); }

  void writeError(std::string_view gbkLine) override {
    // A console gets UTF-16; a redirected standard error gets the GBK bytes as they are.
    if (isConsole(STD_ERROR_HANDLE)) {
      writeConsoleText(STD_ERROR_HANDLE, std::string(gbkLine) + "\r\n");
    } else {
      standardError_.write(std::string(gbkLine) + "\r\n");
    }
  }
  bool errorIsTerminal() override { return isConsole(STD_ERROR_HANDLE); }
  std::size_t terminalColumns() override { return consoleColumns(STD_ERROR_HANDLE); }
  void drawProgress(std::string_view gbkLine) override {
    // The console has no erase sequence to rely on: spaces cover what the last line had beyond this one.
    std::string line = "\r";
    line += gbkLine;
    // A 30-byte line followed by a 24-byte one gets 6 spaces to cover what is left of the old one.
    if (gbkLine.size() < progressWidth_) line.append(progressWidth_ - gbkLine.size(), ' ');
    progressWidth_ = gbkLine.size();
    writeConsoleText(STD_ERROR_HANDLE, line);
  }
  void clearProgress() override {
    std::string blank = "\r";  // appended piece by piece: "literal" + std::string trips a false -Wrestrict in GCC 12
    // Spaces over the shown line, then back to its start.
    blank.append(progressWidth_, ' ').append("\r");
    writeConsoleText(STD_ERROR_HANDLE, blank);
    progressWidth_ = 0;
  }
  void endProgress() override {
    writeConsoleText(STD_ERROR_HANDLE, "\r\n");
    progressWidth_ = 0;
  }

  PageFetcher& fetcher(const FetchLimits& limits) override {
    // Only the first call's limits count. The lambda lets the fetch poll the console's stop
    // request.
    if (!fetcher_) fetcher_.emplace(limits, [] { return consoleStopRequested(); });
    return *fetcher_;
  }
  std::string trustOnlyCertificatesIn(const ArgPath&) override {
    return "--cacert is not for Windows: there Windows' certificate store decides which servers are trusted";
  }
  // Every console event stands for Ctrl+C's SIGINT: the run ends with 130.
  int stopSignal() override { return consoleStopRequested() ? SIGINT : 0; }
  void sleepMs(unsigned ms) override { Sleep(ms); }
  // GetTickCount64 counts milliseconds since the system started and never goes back.
  std::uint64_t clockMs() override { return GetTickCount64(); }

 private:
  // Taken from the wide argument rather than its GBK copy, so characters GBK cannot hold still
  // reach the file system; the first prefixLength characters are dropped.
  std::wstring pathOf(const ArgPath& path) const { return args_[path.arg].substr(path.prefixLength); }

  const std::vector<std::wstring>& args_;
  std::optional<WinInetFetcher> fetcher_;
  // The standard handles are fetched once, when the platform is made.
  HandleSink standardOutput_{GetStdHandle(STD_OUTPUT_HANDLE)};
  HandleSink standardError_{GetStdHandle(STD_ERROR_HANDLE)};
  std::size_t progressWidth_ = 0;  // bytes of the progress line shown last, its width in columns
};

}  // namespace
}  // namespace quorvane::cli

int wmain(int argc, wchar_t** argv) {
  using namespace quorvane;
  // Installed first, so a Ctrl+C during setup already counts as a stop request.
  cli::catchConsoleEvents();
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  std::vector<std::string> gbkArgs;
  // runTool works on GBK copies; the wide originals stay for opening paths.
  for (const std::wstring& arg : args) gbkArgs.push_back(wideToGbk(arg));
  cli::WindowsPlatform platform(args);
  const int status = cli::runTool(gbkArgs, platform);
  // Lets a console handler that is waiting on a close event allow the process to end.
  cli::finishRun();
  return status;
}
