#pragma once
// The console side of quorvane-batch on Windows: Ctrl+C and the console's
// other events, inputs and output files on handles, and text on the console in
// its own characters.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "batch/byte_sink.h"
#include "batch/replacing_file.h"
#include "cli/input_file.h"

namespace quorvane::cli {

// Catches Ctrl+C, Ctrl+Break and the console's close, logoff and shutdown
// events: the first sets the stop request; a second Ctrl+C ends the process
// as usual. For the close, logoff and shutdown events, which end the process
// once the handler returns, the handler waits until finishRun() says the
// finished lines are written (a few seconds at most).
void catchConsoleEvents();
bool consoleStopRequested();
void finishRun();
// After this, reads of a pipe take only what arrives within a short while.
void drainConsoleInputs();

// The system's message for an error code, in GBK.
std::string reasonOf(DWORD error);

// A file (not a folder) open for reading, others may read it too; nullptr with the reason when it cannot be opened.
std::unique_ptr<InputFile> openFileForReading(const std::wstring& path, std::string& reason);
std::unique_ptr<InputFile> standardInputFile(std::string& reason);

// The output at path: a disk file is replaced when the run ends; anything
// else (NUL, CON, a pipe) is written straight through. nullptr with the reason.
std::unique_ptr<ReplacingFile> openOutputTarget(const std::wstring& path, std::string& reason);

// Writes bytes as they are to a handle that stays open (a file, a pipe or the
// console), and remembers why the last write failed.
class HandleSink final : public ByteSink {
 public:
  explicit HandleSink(HANDLE handle) : handle_(handle) {}
  bool write(std::string_view bytes) override;
  // GBK text on the console, in UTF-16, so it reads the same whatever the console's code page.
  bool writeConsoleText(std::string_view gbk);
  int lastError() const override { return static_cast<int>(error_); }
  // The last failed write found the pipe's reader gone.
  bool readerGone() const;

 private:
  HANDLE handle_;
  DWORD error_ = 0;
};

bool isConsole(DWORD which);
// GBK text on a console, in UTF-16, so it reads the same whatever the console's code page.
bool writeConsoleText(DWORD which, std::string_view gbk);
// Columns of the console's window; 0 when the handle is no console.
std::size_t consoleColumns(DWORD which);

}  // namespace quorvane::cli
