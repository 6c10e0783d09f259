#include "batch/win/replacing_file_win.h"

#include <windows.h>

#include <set>
#include <vector>

#include "text/win/unique_handle.h"

namespace quorvane {
namespace {

// The full form of a path: ReplaceFileW refuses relative ones under Wine, and
// the temporary file's folder must be known exactly. The path as given when
// it has none.
std::wstring fullPathOf(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

// The folder of a full path with its trailing separator, so that a file on a
// drive root ("D:\x.txt") gives the root ("D:\"), not "D:", which names the
// drive's current folder.
std::wstring folderOf(const std::wstring& fullPath) {
  const std::size_t separator = fullPath.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring(L".\\") : fullPath.substr(0, separator + 1);
}

bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// Copies a whole file into another, open for writing at its start.
bool copyContents(HANDLE from, HANDLE to) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) return false;
    if (read == 0) return true;
    if (!writeAll(to, std::string_view(buffer.data(), read))) return false;
  }
}

UniqueHandle openFile(const std::wstring& path, DWORD access, DWORD sharing, DWORD disposition) {
  return UniqueHandle(CreateFileW(path.c_str(), access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Wine's ReplaceFileW makes an empty temporary file "rfXXXX.tmp" of its own
// beside the target, and leaves it there when the target is in use. These are
// the names of such files in a folder, to be told apart from those it adds.
std::set<std::wstring> replaceLeftoverNames(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + L"rf*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (found.nFileSizeHigh == 0 && found.nFileSizeLow == 0) names.insert(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

void removeNewLeftovers(const std::wstring& folder, const std::set<std::wstring>& before) {
  for (const std::wstring& name : replaceLeftoverNames(folder)) {
    if (!before.contains(name)) DeleteFileW((folder + name).c_str());
  }
}

class WindowsReplacingFile final : public ReplacingFile {
 public:
  WindowsReplacingFile(HANDLE temporary, std::wstring temporaryPath, std::wstring targetPath, bool targetIsNew)
      : temporary_(temporary),
        temporaryPath_(std::move(temporaryPath)),
        targetPath_(std::move(targetPath)),
        targetIsNew_(targetIsNew) {}
  ~WindowsReplacingFile() override {
    if (committed_) return;
    temporary_.close();
    DeleteFileW(temporaryPath_.c_str());
    if (targetIsNew_) DeleteFileW(targetPath_.c_str());  // the empty file that the writability check made
  }
  WindowsReplacingFile(const WindowsReplacingFile&) = delete;
  WindowsReplacingFile& operator=(const WindowsReplacingFile&) = delete;

  bool write(std::string_view bytes) override {
    if (!failed_ && !writeAll(temporary_.get(), bytes)) {
      failed_ = true;
      error_ = GetLastError();
    }
    return !failed_;
  }

  bool commit() override {
    if (failed_ || !temporary_.valid()) return false;
    const bool flushed = FlushFileBuffers(temporary_.get()) != FALSE;
    if (!flushed) error_ = GetLastError();
    const bool closed = temporary_.close();
    if (flushed && !closed) error_ = GetLastError();
    if (!flushed || !closed) return false;
    committed_ = targetIsNew_ ? moveIntoPlace() : replaceTarget();
    if (!committed_) error_ = GetLastError();
    return committed_;
  }

  int lastError() const override { return static_cast<int>(error_); }

 private:
  bool moveIntoPlace() const {
    return MoveFileExW(temporaryPath_.c_str(), targetPath_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  }

  // ReplaceFileW keeps what the user gave the existing file: its ACL, its
  // attributes and its other streams.
  bool replaceTarget() const {
    const std::wstring folder = folderOf(targetPath_);
    const std::set<std::wstring> leftoversBefore = replaceLeftoverNames(folder);
    if (ReplaceFileW(targetPath_.c_str(), temporaryPath_.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
      return true;
    }
    const DWORD error = GetLastError();
    removeNewLeftovers(folder, leftoversBefore);
    SetLastError(error);  // the reason, unless a step below meets one of its own
    switch (error) {
      case ERROR_SHARING_VIOLATION:          // another program holds it open without delete sharing
      case ERROR_UNABLE_TO_REMOVE_REPLACED:  // it stays as it was under its name
        return writeIntoTarget();
      case ERROR_UNABLE_TO_MOVE_REPLACEMENT:  // the target is gone, the list still beside it
        return GetFileAttributesW(targetPath_.c_str()) == INVALID_FILE_ATTRIBUTES && moveIntoPlace();
      default:
        return false;
    }
  }

  // A file that another program holds open (a log viewer, an editor) may
  // still be written while it cannot be replaced: the list goes into it in
  // place, emptying it first, as an export that opens its file for writing does.
  // A failed step leaves its reason in GetLastError().
  bool writeIntoTarget() const {
    UniqueHandle list = openFile(temporaryPath_, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!list.valid()) return false;
    UniqueHandle target = openFile(targetPath_, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, TRUNCATE_EXISTING);
    if (!target.valid()) return false;
    const bool copied = copyContents(list.get(), target.get()) && FlushFileBuffers(target.get());
    const DWORD copyError = GetLastError();
    if (!target.close()) return false;
    if (!copied) {
      SetLastError(copyError);
      return false;
    }
    list.close();
    DeleteFileW(temporaryPath_.c_str());
    return true;
  }

  UniqueHandle temporary_;
  std::wstring temporaryPath_;
  std::wstring targetPath_;
  bool targetIsNew_;
  bool failed_ = false;
  bool committed_ = false;
  DWORD error_ = 0;
};

// Whether the target can be written now, as opening it for the export would
// find: a file in use without write sharing (a running import), a folder or a
// read-only file cannot. A missing target is created empty; isNew tells.
bool targetIsWritable(const std::wstring& targetPath, bool& isNew) {
  const UniqueHandle target = openFile(targetPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
  isNew = target.valid() && GetLastError() != ERROR_ALREADY_EXISTS;
  return target.valid();
}

}  // namespace

std::unique_ptr<ReplacingFile> createReplacingFile(const std::wstring& path) {
  const std::wstring targetPath = fullPathOf(path);
  bool targetIsNew = false;
  if (!targetIsWritable(targetPath, targetIsNew)) return nullptr;
  // Beside the target, so that the move stays within one volume.
  std::vector<wchar_t> temporaryPath(MAX_PATH + 1, L'\0');
  HANDLE temporary = INVALID_HANDLE_VALUE;
  if (GetTempFileNameW(folderOf(targetPath).c_str(), L"qvn", 0, temporaryPath.data()) != 0) {
    temporary =
        CreateFileW(temporaryPath.data(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (temporary == INVALID_HANDLE_VALUE) DeleteFileW(temporaryPath.data());
  }
  if (temporary == INVALID_HANDLE_VALUE) {
    if (targetIsNew) DeleteFileW(targetPath.c_str());
    return nullptr;
  }
  return std::make_unique<WindowsReplacingFile>(temporary, temporaryPath.data(), targetPath, targetIsNew);
}

}  // namespace quorvane
