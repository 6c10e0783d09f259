/*
 * Windows console plumbing for the tool. A console control handler sets a shared stop flag. For
 * close, logoff and shutdown it holds the process until finishRun signals the run's event.
 * HandleInput reads a handle: it remembers a disk file's starting offset for rewind and, once
 * drainConsoleInputs has set the shared draining flag, gives up on a pipe that stays empty for a
 * moment. Output goes either to a replacing file or, for devices and pipes, straight through a
 * HandleSink. GBK text meant for a console is widened to UTF-16 and written with WriteConsoleW.
 */
#include "cli/win/console.h"

#include <atomic>
#include <string_view>

#include "batch/win/replacing_file_win.h"
#include "text/win/code_page.h"
#include "text/win/unique_handle.h"

namespace quorvane::cli {
namespace {

// Set from the handler's own thread and read by the run's thread, hence atomic; once set it is
// never cleared.
std::atomic<bool> stopRequested{false};
// Read by every HandleInput on each read, so draining applies to inputs opened before and after it
// is set.
std::atomic<bool> draining{false};
// Manual-reset and unsignalled at first: once finishRun sets it, it stays set, and any later close
// event returns without waiting.
HANDLE runFinished = CreateEventW(nullptr, TRUE, FALSE, nullptr);

// Within the five seconds Windows gives a console program to end after a close event.
constexpr DWORD kFinishWaitMs = 4500;
// waitForBytes peeks every 10 ms for waited = 0, 10, …, 100: at most 11 peeks and about 110 ms of
// sleeping.
constexpr DWORD kDrainWaitMs = 100;

// Runs on a thread of its own that the console starts.
BOOL WINAPI onConsoleEvent(DWORD event) {
  const bool ending = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  // FALSE passes any other event on to the next handler.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && !ending) return FALSE;
  // exchange returns the earlier value, so second is true when any event before this one already
  // asked to stop.
  const bool second = stopRequested.exchange(true);
  if (ending) {
    // Returns as soon as finishRun sets the event, or after 4.5 s; returning TRUE then lets
    // Windows end the process.
    WaitForSingleObject(runFinished, kFinishWaitMs);
    return TRUE;
  }
  return second ? FALSE : TRUE;  // the second time: the default handler ends the process
}

class HandleInput final : public InputFile {
 public:
  explicit HandleInput(HANDLE handle) : handle_(handle) {
    // Only a disk file counts as regular. Its current offset is kept, so rewind goes back to where
    // reading began (an already advanced redirected input, say), not to byte 0. If the offset
    // cannot be read, the input is treated as not regular.
    regular_ = GetFileType(handle) == FILE_TYPE_DISK;
    LARGE_INTEGER zero{};
    regular_ = regular_ && SetFilePointerEx(handle, zero, &start_, FILE_CURRENT);
  }
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    // Once draining, a pipe or console read ends (returns 0) unless bytes show up within the wait;
    // disk files read as usual.
    if (!regular_ && draining && !waitForBytes()) return 0;
    DWORD read = 0;
    if (ReadFile(handle_.get(), buffer, static_cast<DWORD>(size), &read, nullptr)) {
      return static_cast<std::ptrdiff_t>(read);
    }
    error_ = GetLastError();
    // A pipe whose writer has closed it has simply ended.
    return error_ == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  bool isRegularFile() const override { return regular_; }
  bool rewind() override { return regular_ && SetFilePointerEx(handle_.get(), start_, nullptr, FILE_BEGIN); }
  // Reports the error of the last failed ReadFile; 0 if none failed.
  std::string failure() const override { return reasonOf(error_); }

 private:
  // Whether a pipe holds bytes now or within a short while; anything else that is no disk file has none.
  bool waitForBytes() {
    for (DWORD waited = 0; waited <= kDrainWaitMs; waited += 10) {
      DWORD available = 0;
      if (!PeekNamedPipe(handle_.get(), nullptr, 0, nullptr, &available, nullptr)) return false;
      if (available > 0) return true;
      Sleep(10);
    }
    return false;
  }

  UniqueHandle handle_;
  bool regular_ = false;
  LARGE_INTEGER start_{};
  DWORD error_ = 0;
};

// WriteConsoleW fails on a handle that is no console; the count of characters written is not
// checked.
bool writeWideText(HANDLE console, std::string_view gbk) {
  const std::wstring wide = gbkToWide(gbk);
  DWORD written = 0;
  return WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
}

// Written as it goes; commit() only closes it.
class StraightFile final : public ReplacingFile {
 public:
  explicit StraightFile(HANDLE handle) : handle_(handle), sink_(handle) {}
  bool write(std::string_view bytes) override {
    // After one failure, the short-circuit stops further writes, so the output never goes on past
    // a gap.
    failed_ = failed_ || !sink_.write(bytes);
    return !failed_;
  }
  bool commit() override {
    const bool closed = handle_.close();
    // The close error is kept only when the writes went well, so lastError reports the first
    // failure.
    if (!closed && !failed_) closeError_ = static_cast<int>(GetLastError());
    return closed && !failed_;
  }
  int lastError() const override { return failed_ ? sink_.lastError() : closeError_; }

 private:
  UniqueHandle handle_;
  HandleSink sink_;
  bool failed_ = false;
  int closeError_ = 0;
};

}  // namespace

// TRUE adds the handler to the process's list.
void catchConsoleEvents() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }
bool consoleStopRequested() { return stopRequested.load(); }
void finishRun() { SetEvent(runFinished); }
void drainConsoleInputs() { draining = true; }

// FormatMessageW allocates the text itself. When it fails, text stays null and length is 0, so the
// reason becomes "error N". When it succeeds, "Access is denied.\r\n" is cut to "Access is
// denied".
std::string reasonOf(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text ? text : L"", length);
  LocalFree(text);
  // The reason stands inside a message of ours: drop its line break and full stop (ideographic in Chinese).
  while (!message.empty() && std::wstring_view(L"\r\n. \u3002").find(message.back()) != std::wstring_view::npos) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(error) : wideToGbk(message);
}

std::unique_ptr<InputFile> openFileForReading(const std::wstring& path, std::string& reason) {
  // The share flags let other programs keep reading, writing or deleting the file while it is
  // read.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // A folder cannot be opened this way; say so rather than "access denied".
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    reason = folder ? "Is a directory" : reasonOf(GetLastError());
    return nullptr;
  }
  return std::make_unique<HandleInput>(file);
}

std::unique_ptr<InputFile> standardInputFile(std::string& reason) {
  // A copy of the handle, so that dropping the input leaves standard input open.
  HANDLE copy = nullptr;
  const HANDLE process = GetCurrentProcess();
  // Fails when the process has no usable standard input; the reason comes from the system.
  if (!DuplicateHandle(process, GetStdHandle(STD_INPUT_HANDLE), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    reason = reasonOf(GetLastError());
    return nullptr;
  }
  return std::make_unique<HandleInput>(copy);
}

std::unique_ptr<ReplacingFile> openOutputTarget(const std::wstring& path, std::string& reason) {
  // Opening an existing target shows whether it is a device or pipe (NUL, CON, a named pipe). That
  // handle passes to StraightFile, which closes it on commit.
  HANDLE existing = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    if (GetFileType(existing) != FILE_TYPE_DISK) return std::make_unique<StraightFile>(existing);
    // A disk file's handle is closed before the replacement is made. When the open failed (no such
    // file, say), the check goes on the same way.
    CloseHandle(existing);
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    reason = "Is a directory";
    return nullptr;
  }
  std::unique_ptr<ReplacingFile> file = createReplacingFile(path);
  if (!file) reason = reasonOf(GetLastError());
  return file;
}

bool HandleSink::write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const bool wrote = WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != FALSE;
    // A write that reports success yet moves no byte ends the loop with error 0 instead of
    // spinning.
    if (!wrote || written == 0) {
      error_ = wrote ? 0 : GetLastError();
      return false;
    }
    // WriteFile may take only part (a pipe, say), so the rest is written on the next pass.
    bytes.remove_prefix(written);
  }
  return true;
}

bool HandleSink::writeConsoleText(std::string_view gbk) {
  if (writeWideText(handle_, gbk)) return true;
  // Recorded so lastError and readerGone describe a failed console write too.
  error_ = GetLastError();
  return false;
}

bool HandleSink::readerGone() const {
  // Wine gives ERROR_PIPE_NOT_CONNECTED for a Unix pipe whose reader has gone (| head -1).
  return error_ == ERROR_NO_DATA || error_ == ERROR_BROKEN_PIPE || error_ == ERROR_PIPE_NOT_CONNECTED;
}

bool isConsole(DWORD which) {
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, so a redirected file or pipe gives false.
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

bool writeConsoleText(DWORD which, std::string_view gbk) { return writeWideText(GetStdHandle(which), gbk); }

std::size_t consoleColumns(DWORD which) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(which), &info)) return 0;
  // The window's coordinates are inclusive: Left 0 and Right 119 give 120 columns, the visible
  // width rather than the buffer's.
  return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

}  // namespace quorvane::cli
