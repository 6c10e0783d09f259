/*
 * Implements InputFile and ByteSink over file descriptors. FdInput decides once, when it is built,
 * whether it holds a regular file it can rewind; any other input may end early once draining()
 * says so. FdSink loops until every byte is written. openFileForReading and readWholeFile build
 * FdInputs from paths and turn errno into GBK text through reasonOf.
 */
#include "cli/posix/fd_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "cli/posix/locale_text.h"

namespace quorvane::cli {
namespace {

// How long a drained pipe or terminal may take to give its next bytes.
constexpr int kDrainWaitMs = 100;

}  // namespace

// Falls back to "error N" when the locale's message cannot be converted to GBK.
std::string reasonOf(int error) {
  // In the locale's language and encoding; the messages are GBK.
  return localeTextToGbk(std::strerror(error)).value_or("error " + std::to_string(error));
}

FdInput::FdInput(int fd, bool owned, bool (*draining)()) : fd_(fd), owned_(owned), draining_(draining) {
  struct stat info {};
  // A file counts as regular only if its current offset can be read as well; a regular file whose
  // lseek fails is read once, like a pipe.
  regular_ = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular_) start_ = ::lseek(fd, 0, SEEK_CUR);
  regular_ = regular_ && start_ >= 0;
}

FdInput::~FdInput() {
  if (owned_) ::close(fd_);
}

std::ptrdiff_t FdInput::read(char* buffer, std::size_t size) {
  for (;;) {
    if (!regular_ && draining_()) {
      pollfd ready{fd_, POLLIN, 0};
      // Anything but one ready descriptor, whether a timeout or a poll error, ends the input as if
      // it had reached its end.
      if (::poll(&ready, 1, kDrainWaitMs) != 1) return 0;
    }
    const ssize_t count = ::read(fd_, buffer, size);
    if (count >= 0) return count;
    if (errno == EINTR) continue;  // a signal: the loop drains from now on if it asked for a stop
    error_ = errno;
    return -1;
  }
}

bool FdInput::rewind() { return regular_ && ::lseek(fd_, start_, SEEK_SET) == start_; }

std::string FdInput::failure() const { return reasonOf(error_); }

bool FdSink::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    // A write of 0 bytes ends the loop with an error of 0, so it never spins on a descriptor that
    // takes nothing.
    if (count <= 0) {
      error_ = count < 0 ? errno : 0;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

std::unique_ptr<InputFile> openFileForReading(const std::string& path, bool (*draining)(), std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reason = reasonOf(errno);
    return nullptr;
  }
  struct stat info {};
  // Open succeeds on a folder for reading, so EISDIR is set by hand. If fstat fails, info stays
  // zeroed, S_ISDIR is false, and fstat's errno is reported.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    reason = reasonOf(S_ISDIR(info.st_mode) ? EISDIR : errno);
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FdInput>(fd, true, draining);
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& reason) {
  std::unique_ptr<InputFile> file = openFileForReading(
      path, [] { return false; }, reason);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const std::ptrdiff_t count = file->read(buffer, sizeof buffer);
    if (count < 0) {
      reason = file->failure();
      return std::nullopt;
    }
    if (count == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace quorvane::cli
